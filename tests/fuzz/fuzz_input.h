#pragma once
// Cutting one fuzz input into the parts a target needs: the first byte holds option bits, the
// rest is split at zero bytes. Missing parts read as empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xh::fuzz {

struct FuzzInput {
  unsigned options = 0;
  std::vector<std::string> parts;

  FuzzInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    if (!rest.empty()) {
      options = static_cast<unsigned char>(rest.front());
      rest.remove_prefix(1);
    }
    for (;;) {
      const std::size_t zero = rest.find('\0');
      parts.emplace_back(rest.substr(0, zero));
      if (zero == std::string_view::npos) break;
      rest.remove_prefix(zero + 1);
    }
  }

  const std::string& part(std::size_t k) const {
    static const std::string empty;
    return k < parts.size() ? parts[k] : empty;
  }
  bool option(int bit) const { return (options >> bit) & 1u; }
};

// Whole inputs (pages, feeds) are used as they are.
inline std::string_view whole(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A fault the sanitizers cannot see: an invariant of the code under test is broken.
[[noreturn]] void invariant_broken(const char* what);

}  // namespace xh::fuzz

#define XH_FUZZ_CHECK(condition) \
  do {                           \
    if (!(condition)) ::xh::fuzz::invariant_broken(#condition); \
  } while (0)
