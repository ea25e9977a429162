#pragma once
// Reads files committed under tests/fixtures. Under Wine the Unix path resolves through the
// current drive (the build folder sits on Z:, the root of the Unix tree).
#include <fstream>
#include <iterator>
#include <string>

namespace xh::test {

inline std::string fixturePath(const std::string& relative) {
  return std::string(XH_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

inline std::string readFixture(const std::string& relative) {
  std::ifstream in(fixturePath(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace xh::test
