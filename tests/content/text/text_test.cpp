#include "content/text/text.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace xh {
namespace {

using Strings = std::vector<std::string>;

TEST(TextBetween, QuoteMarkerStandsForADoubleQuote) {
  EXPECT_EQ(text_between("a\"b\"c", "a#引号", "#引号c"), "b");
}

TEST(TextBetween, MarkersAndPositions) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    int start;
    bool case_sensitive;
    const char* expected;
  } cases[] = {
      {"<b>x</b>", "<b>", "</b>", 1, false, "x"},
      {"<B>x</b>", "<b>", "</B>", 1, false, "x"},           // case ignored by default
      {"<B>x</b>", "<b>", "</b>", 1, true, ""},             // unless asked
      {"[a]..[b]", "[", "]", 2, false, "b"},                // start position skips the first
      {"x[a]", "[", "]", 3, false, ""},                     // start beyond the only left marker
      {"[a]", "[", "]", -5, false, "a"},                    // positions below 1 count as 1
      {"[a", "[", "]", 1, false, ""},                       // right marker missing
      {"a]", "[", "]", 1, false, ""},                       // left marker missing
      {"[]", "[", "]", 1, false, ""},
      {"[a]", "[", "]", 99, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_between(c.text, c.left, c.right, c.start, c.case_sensitive), c.expected)
        << c.text << " " << c.left << " " << c.right << " from " << c.start;
  }
}

// B0 D8 and AD 40 are two characters; the bytes D8 AD between them are not "丨".
constexpr char kSeparatorBytesAcrossTwoChars[] = "\xB0\xD8\xAD\x40";
// 81 41 is one character whose second byte is the letter A.
constexpr char kCharWithLetterTrail[] = "\x81\x41";

TEST(TextSearch, MarkersOnlyMatchWhereACharacterStarts) {
  EXPECT_EQ(split_text(kSeparatorBytesAcrossTwoChars, FIELD_SEPARATOR), Strings{kSeparatorBytesAcrossTwoChars});
  EXPECT_EQ(text_before(std::string(kCharWithLetterTrail) + "xAy", "A"), std::string(kCharWithLetterTrail) + "x");
  EXPECT_EQ(text_before(std::string(kCharWithLetterTrail) + "xay", "A", 1, true), std::string(kCharWithLetterTrail) + "x");
  EXPECT_EQ(text_after_last(std::string("za") + kCharWithLetterTrail, "a", true), kCharWithLetterTrail);
  EXPECT_EQ(text_between(std::string(kCharWithLetterTrail) + "[a]", "\x41", "]"), "");
}

// A plain reference: walk the text character by character and compare at each start, folding
// only the single-byte letters of the marker.
std::size_t reference_find(const std::string& text, const std::string& marker, std::size_t from, bool case_sensitive) {
  auto lower = [](unsigned char b) { return b >= 'A' && b <= 'Z' ? b + 32 : b; };
  std::vector<bool> foldable(marker.size(), false);
  for (std::size_t k = 0; k < marker.size(); k = next_char(marker, k)) {
    foldable[k] = !case_sensitive && static_cast<unsigned char>(marker[k]) < 0x80;
  }
  for (std::size_t i = from; i + marker.size() <= text.size(); i = next_char(text, i)) {
    bool same = true;
    for (std::size_t k = 0; k < marker.size() && same; ++k) {
      auto a = static_cast<unsigned char>(text[i + k]), b = static_cast<unsigned char>(marker[k]);
      same = foldable[k] ? lower(a) == lower(b) : a == b;
    }
    if (same) return i;
    if (i == text.size()) break;
  }
  return std::string::npos;
}

TEST(GbkCharacters, ALeadByteBeforeAByteThatCannotEndACharacterStandsAlone) {
  // A page may cut a name in the middle of a character: the lone lead byte must not take the
  // next byte (the start of a marker, a line break) as its second half.
  struct Case {
    const char* text;
    std::size_t at;
    std::size_t next;
  } cases[] = {
      {"\xD6</i>", 0, 1},      // '<' is below 0x40
      {"\xD6\x7F", 0, 1},     // 0x7F never ends a character
      {"\xD6\xFF", 0, 1},     // nor does 0xFF
      {"\xD6\r\n", 0, 1},
      {"\xD6\x40", 0, 2},     // the lowest second byte
      {"\xD6\x7E", 0, 2},
      {"\xD6\x80", 0, 2},
      {"\xD6\xFE", 0, 2},
      {"\xD6", 0, 1},          // the last byte of the text
      {"\xFF\xB0\xA1", 0, 1}, // 0xFF starts nothing
      {"\x80\xB0", 0, 1},     // nor does 0x80
  };
  for (const Case& c : cases) {
    EXPECT_EQ(next_char(c.text, c.at), c.next) << testing::PrintToString(std::string(c.text));
  }
}

TEST(GbkCharacters, CutNameDoesNotHideTheMarkerAfterIt) {
  const std::string cut_name = "\xD6\xF7\xB2";  // 主 and the first byte of 播
  EXPECT_EQ(text_between("<i>" + cut_name + "</i>", "<i>", "</i>"), cut_name);
  EXPECT_EQ(find_marker(cut_name + "</i>", "</i>", 0, true), 3u);
  EXPECT_EQ(all_between("<i>" + cut_name + "</i><i>b</i>", "<i>", "</i>"), (Strings{cut_name, "b"}));
  EXPECT_EQ(text_before(cut_name + "\xD8\xAD" "x", FIELD_SEPARATOR), "");  // B2 D8 is a pair here
  EXPECT_EQ(split_text(cut_name + "\r\nx", CRLF), (Strings{cut_name, "x"}));
  // Counting: the lone byte is one character, and the characters after it keep their count.
  EXPECT_EQ(first_chars(cut_name + "<b", 3), cut_name + "<");
  EXPECT_EQ(first_chars("\xB2" "\x7F" "\xD0\xC7", 2), "\xB2" "\x7F");
  EXPECT_EQ(trim(cut_name + " "), cut_name);
}

TEST(TextSearch, SameAsACharacterByCharacterWalk) {
  // Bytes chosen so that lead bytes, letter trail bytes and markers straddling characters
  // all occur often.
  const unsigned char alphabet[] = {0x81, 0xB0, 0xD8, 0xAD, 0x41, 0x61, 0x5A, 'z', '<', '\r', '\n', 0xA1};
  std::mt19937 random(7);
  auto random_text = [&](std::size_t max_length) {
    std::string text;
    const std::size_t length = random() % (max_length + 1);
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(alphabet[random() % sizeof alphabet]);
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = random_text(24);
    const std::string marker = random_text(3);
    if (marker.empty()) continue;
    const bool case_sensitive = random() % 2 == 0;
    const std::size_t from = random() % (text.size() + 1);  // taken as a character start
    ASSERT_EQ(find_marker(text, marker, from, case_sensitive), reference_find(text, marker, from, case_sensitive))
        << testing::PrintToString(text) << " / " << testing::PrintToString(marker) << " from " << from
        << " case " << case_sensitive;
  }
}

TEST(AllBetween, ExtractionEndsAtTheFirstBlankItem) {
  EXPECT_EQ(all_between("x[1]y[2]z[ ]w[3]", "[", "]"), (Strings{"1", "2"}));
}

TEST(AllBetween, EqualMarkersShareTheSeparator) {
  EXPECT_EQ(all_between("丨a丨b丨", FIELD_SEPARATOR, FIELD_SEPARATOR), (Strings{"a", "b"}));
}

TEST(AllBetween, Options) {
  AllBetweenOptions wrap;
  wrap.prefix = "<";
  wrap.suffix = ">";
  wrap.keep_left = true;
  wrap.keep_right = true;
  EXPECT_EQ(all_between("[ a ][b]", "[", "]", wrap), (Strings{"[<a>]", "[<b>]"}));

  AllBetweenOptions limited;
  limited.max_length = 2;
  EXPECT_EQ(all_between("[ab][abc][d]", "[", "]", limited), Strings{"ab"});

  AllBetweenOptions exact_case;
  exact_case.case_sensitive = true;
  EXPECT_EQ(all_between("<I>1</i><i>2</i>", "<i>", "</i>", exact_case), Strings{"2"});
  EXPECT_EQ(all_between("<I>1</i><i>2</I>", "<i>", "</i>"), (Strings{"1", "2"}));

  AllBetweenOptions later;
  later.start = 4;
  EXPECT_EQ(all_between("[1][2]", "[", "]", later), Strings{"2"});

  EXPECT_TRUE(all_between("", "[", "]").empty());
  EXPECT_TRUE(all_between("[1", "[", "]").empty());
}

TEST(AllBetween, EmptyMarkersStillEnd) {
  EXPECT_EQ(all_between("abc", "", ""), Strings{});
  EXPECT_EQ(all_between("a]b]", "", "]"), Strings{"a"});
}

TEST(TextBeforeAndAfterLast, Table) {
  EXPECT_EQ(text_before("a丨b丨c", FIELD_SEPARATOR), "a");
  EXPECT_EQ(text_before("a丨b丨c", FIELD_SEPARATOR, 3), "a丨b");
  EXPECT_EQ(text_before("abc", "x"), "");
  EXPECT_EQ(text_before("aXb", "x"), "");
  EXPECT_EQ(text_before("aXb", "x", 1, true), "a");
  EXPECT_EQ(text_after_last("a丨b丨c", FIELD_SEPARATOR), "c");
  EXPECT_EQ(text_after_last("a丨b丨", FIELD_SEPARATOR), "");
  EXPECT_EQ(text_after_last("abc", FIELD_SEPARATOR), "");
  EXPECT_EQ(text_after_last("t=\"x\">y\">z", "\">"), "z");
  EXPECT_EQ(text_after_last("aaa", "aa"), "");  // overlapping occurrences: the last starts at 2
  EXPECT_EQ(text_after_last("abc", ""), "");
}

TEST(Trim, OnlySpacesAndFullWidthSpaces) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  a b  ", "a b"},
      {"　a　", "a"},                    // full-width spaces
      {" 　\ta\r\n 　", "\ta\r\n"},      // tabs and line breaks survive
      {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},  // a character and a full-width space
      {"\xB0\xA1\xA1", "\xB0\xA1\xA1"},  // A1 A1 across a character boundary is no space
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trim(c.text), c.expected) << c.text;
}

TEST(SplitText, RowTextRules) {
  struct Case {
    const char* text;
    Strings expected;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a丨b", {"a", "b"}},
      {"a丨丨b", {"a", "", "b"}},
      {"丨a", {"", "a"}},
      {"a丨", {"a"}},
      {"a丨丨", {"a", ""}},
      {"丨", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_text(c.text, FIELD_SEPARATOR), c.expected) << c.text;
}

TEST(Lines, CountAndLineAt) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {
      {"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\nb", 2}, {"a\r\n\r\nb", 3}, {"\r\n", 1}, {"a\nb", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(line_count(c.text), c.count) << c.text;

  const char* text = "one\r\n\r\nthree\r\n";
  EXPECT_EQ(line_at(text, 0), "");
  EXPECT_EQ(line_at(text, 1), "one");
  EXPECT_EQ(line_at(text, 2), "");
  EXPECT_EQ(line_at(text, 3), "three");
  EXPECT_EQ(line_at(text, 4), "");
  EXPECT_EQ(line_at(text, -1), "");
}

TEST(FirstChars, CountsCharactersNotBytes) {
  const std::string five = "星河助手啊";
  EXPECT_EQ(first_chars(five, 3), "星河助");
  EXPECT_EQ(first_chars(five, 3).size(), 6u);
  EXPECT_EQ(first_chars(five, 11), five);
  EXPECT_EQ(first_chars("ab星c", 3), "ab星");
  EXPECT_EQ(first_chars("a\r\nbc", 3), "a\r\nb");  // CRLF is one character
  EXPECT_EQ(first_chars("ab\xB0", 3), "ab\xB0");   // a lone lead byte at the end stands alone
  EXPECT_EQ(first_chars("abc", 0), "");
  EXPECT_EQ(first_chars("abc", -2), "");
  EXPECT_EQ(first_chars("\r\nab", 2), "a");        // then blank lines go
}

TEST(RemoveBlankLines, DropsEmptyAndBlankLines) {
  EXPECT_EQ(remove_blank_lines("a\r\n\r\n   \r\nb"), "a\r\nb");
  EXPECT_EQ(remove_blank_lines("\r\na\r\n"), "a");
  EXPECT_EQ(remove_blank_lines("\r\n\r\na\r\n\r\n"), "\r\na\r\n");  // only one CRLF each end
  EXPECT_EQ(remove_blank_lines("a\nb"), "a\nb");
  EXPECT_EQ(remove_blank_lines(""), "");
}

// The hand-written pass must give what the regular expression gives, over many small texts
// made of the characters that matter to it.
TEST(RemoveBlankLines, SameAsTheRegularExpression) {
  const std::regex blank("\n\\s*\r");
  const char alphabet[] = {'\r', '\n', ' ', '\t', '\f', '\v', 'a', 'b'};
  std::mt19937 random(20261212);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 16);
    for (int i = 0; i < length; ++i) text += alphabet[random() % sizeof alphabet];
    std::string stripped = text;
    if (stripped.starts_with("\r\n")) stripped.erase(0, 2);
    if (stripped.ends_with("\r\n")) stripped.resize(stripped.size() - 2);
    ASSERT_EQ(remove_blank_lines(text), std::regex_replace(stripped, blank, "")) << testing::PrintToString(text);
  }
}

TEST(WebAddress, OnlyHttpAndHttps) {
  EXPECT_TRUE(is_web_address("http://a.example/x"));
  EXPECT_TRUE(is_web_address("HTTPS://a.example"));
  EXPECT_FALSE(is_web_address("http://"));
  EXPECT_FALSE(is_web_address("file:///c:/windows/system32/cmd.exe"));
  EXPECT_FALSE(is_web_address("C:\\Windows\\notepad.exe"));
  EXPECT_FALSE(is_web_address(" http://a.example"));
  EXPECT_FALSE(is_web_address(""));
}

TEST(OneLine, RunsOfControlCharactersBecomeOneSpace) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"a\r\nb", "a b"}, {"a\nb\rc", "a b c"}, {"\r\n标题\t\t", "标题"}, {"a \r\n b", "a   b"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(one_line(c.text), c.line) << c.text;
}

TEST(CutChars, WholeCharactersAndTheMarkWithinTheCount) {
  const struct {
    const char* text;
    int max;
    const char* mark;
    const char* cut;
  } cases[] = {
      {"abcdef", 6, "…", "abcdef"},   // fits: no mark
      {"abcdefg", 6, "…", "abcde…"},  // the mark is one of the six
      {"一二三四五", 3, "", "一二三"},
      {"一二三四五", 3, "…", "一二…"},
      {"ab一二", 3, "", "ab一"},
      {"", 3, "…", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_chars(c.text, c.max, c.mark), c.cut) << c.text;
}

}  // namespace
}  // namespace xh
