#include "content/text/encoding.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(ToUtf16, EmptyTextIsTheTerminatorAlone) {
  EXPECT_EQ(to_utf16(""), bytes({0, 0}));
  EXPECT_EQ(gbk_to_utf16(""), "");
  EXPECT_EQ(gbk_to_utf16("", true), "");
}

TEST(ToUtf16, GbkCharacters) {
  struct Case {
    const char* gbk;
    std::string utf16;
  } cases[] = {
      {"丨", bytes({0x28, 0x4E})},
      {"a…", bytes({'a', 0, 0x26, 0x20})},
      {"　", bytes({0x00, 0x30})},
      {"星河ms", bytes({0x1F, 0x66, 0xB3, 0x6C, 'm', 0, 's', 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gbk_to_utf16(c.gbk, true), c.utf16) << c.gbk;
    EXPECT_EQ(gbk_to_utf16(c.gbk), c.utf16 + bytes({0, 0})) << c.gbk;
    EXPECT_EQ(to_utf16(c.gbk), c.utf16 + bytes({0, 0})) << c.gbk;
    EXPECT_EQ(utf16_to_gbk(c.utf16), c.gbk);
  }
}

TEST(Utf16ToGbk, StopsAtTheZeroCharacterAndMarksWhatGbkLacks) {
  EXPECT_EQ(utf16_to_gbk(bytes({'a', 0, 0, 0, 'b', 0})), "a");
  EXPECT_EQ(utf16_to_gbk(bytes({'a', 0, 'b'})), "a");  // odd last byte ignored
  EXPECT_EQ(utf16_to_gbk(bytes({0x00, 0xAC, 'x', 0})), "?x");  // a Hangul syllable
  EXPECT_EQ(utf16_to_gbk(""), "");
}

}  // namespace
}  // namespace xh
