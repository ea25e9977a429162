/*
 * Checks conversion between narrow text and UTF-16 in both directions, for ASCII, Chinese and
 * punctuation text. It checks that embedded zero characters survive and that GBK output writes '?'
 * for a character GBK lacks. It also checks that the loss flag passed to fromUtf16 is set on loss
 * but never reset.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

TEST(Utf16, NarrowTextBothWays) {
  struct Case {
    const char* text;
    unsigned codePage;
    std::u16string utf16;
    bool backToGbk;  // the text is GBK, so it comes back the same
  };
  const Case cases[] = {
      {"", 0, u"", true},
      {"ms", 0, u"ms", true},
      {"星河助手", 0, u"\u661F\u6CB3\u52A9\u624B", true},
      {"星河", kGbkCodePage, u"\u661F\u6CB3", true},
      {"a…　", 0, u"a\u2026\u3000", true},
      {"\xE6\x98\x9F!", kUtf8CodePage, u"\u661F!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // backToGbk is false only for the UTF-8 case, whose narrow bytes are not GBK text.
    EXPECT_EQ(toUtf16(c.text, c.codePage), c.utf16);
    if (c.backToGbk) {
      EXPECT_EQ(utf16ToGbk(c.utf16), c.text);
    }
  }
}

TEST(Utf16, ZeroCharactersAreKeptAndWhatGbkLacksIsMarked) {
  // Explicit lengths keep the zero inside the views; a plain literal would end at it.
  EXPECT_EQ(toUtf16(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
  EXPECT_EQ(utf16ToGbk(std::u16string_view(u"a\0b", 3)), std::string("a\0b", 3));
  // The Hangul syllable has no GBK form, so it becomes '?' while the 'x' after it is kept.
  EXPECT_EQ(utf16ToGbk(u"\uAC00x"), "?x");  // a Hangul syllable
}

TEST(Utf16, LossIsReportedAndNeverCleared) {
  struct Case {
    std::u16string utf16;
    unsigned codePage;
    bool lossyBefore;
    std::string narrow;
    bool lossyAfter;
  };
  const Case cases[] = {
      {u"\u661F\u6CB3", kGbkCodePage, false, "星河", false},
      {u"\uAC00x", 0, false, "?x", true},
      {u"ms", 0, true, "ms", true},
      {u"", 0, false, "", false},
      {u"\uAC00", kUtf8CodePage, false, "\xEA\xB0\x80", false},
  };
  for (const Case& c : cases) {
    // The flag starts at lossyBefore. The "ms" case starts true and stays true although nothing
    // was lost, while the Hangul-to-GBK case sets it.
    bool lossy = c.lossyBefore;
    EXPECT_EQ(fromUtf16(c.utf16, c.codePage, &lossy), c.narrow);
    EXPECT_EQ(lossy, c.lossyAfter);
  }
}

}  // namespace
}  // namespace xh
