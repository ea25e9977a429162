#include "content/live_card_text.h"

#include <gtest/gtest.h>

#include "content/endpoints.h"

namespace xh {
namespace {

TEST(CardCaption, LinkTextCutToElevenCharacters) {
  struct Case {
    const char* title_entry;
    const char* caption;
  } cases[] = {
      {"\"t\" target=\"_blank\">短标题", "短标题"},
      {"\"t\" target=\"_blank\">一二三四五六七八九十甲乙丙", "一二三四五六七八九十甲"},
      {"\"t\" target=\"_blank\">abcdefghijklmn", "abcdefghijk"},
      {"\"t\" x=\"y\">a\">b", "b"},  // after the last "\">"
      {"no closing quote", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(card_caption(c.title_entry), c.caption) << c.title_entry;
}

TEST(CardAnchorName, ShortNamesWholeLongNamesCut) {
  struct Case {
    const char* anchor;
    const char* shown;
  } cases[] = {
      {"一二三四五", "一二三四五"},            // 10 bytes: whole
      {"一二三四五六", "一二三四五…"},         // 12 bytes: five and the mark
      {"abcdefghijk", "abcdef"},               // 11 letters: six, no mark
      {"abcdefghijkl", "abcde…"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(card_anchor_name(c.anchor), c.shown) << c.anchor;
  EXPECT_EQ(std::string(ELLIPSIS), "\xA1\xAD");
}

TEST(PlatformShortName, EveryPlatformAndNone) {
  for (const Platform& p : PLATFORMS) EXPECT_EQ(platform_short_name(p.name), p.short_name);
  EXPECT_EQ(platform_short_name("哔哩哔哩直播"), "哔哩");
  EXPECT_EQ(platform_short_name(""), "");
  EXPECT_EQ(platform_short_name("其他直播"), "");
}

}  // namespace
}  // namespace xh

namespace xh {
namespace {

// A name cut in the middle of a character leaves a lead byte before a byte that cannot end a
// character: the lead byte counts alone and never swallows the next character.
TEST(CardTexts, LoneLeadByteCountsAsOneCharacter) {
  EXPECT_EQ(card_caption("\"t\">\xD6" "0123456789abc"), "\xD6" "0123456789");
  EXPECT_EQ(card_anchor_name("\xB0" "1234567"), "\xB0" "12345");
  EXPECT_EQ(card_anchor_name("\xB0\xFF" "abcdefghij"), "\xB0\xFF" "abc…");
}

}  // namespace
}  // namespace xh
