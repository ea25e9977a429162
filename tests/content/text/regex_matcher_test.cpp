#include "content/text/regex_matcher.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

TEST(RegexMatcher, MatchesWithBytePositions) {
  RegexMatcher m;
  ASSERT_TRUE(m.compile_and_match("(\\d+)-(\\d+)", "星 12-34 x 5-6"));
  EXPECT_EQ(m.match_count(), 2);
  EXPECT_EQ(m.submatch_count(), 2);
  int position = 0;
  EXPECT_EQ(m.match_text(1, &position), "12-34");
  EXPECT_EQ(position, 3);  // the Chinese character is two bytes
  EXPECT_EQ(m.submatch_text(2, 2, &position), "6");
  EXPECT_EQ(position, 13);
  EXPECT_EQ(m.match_text(3, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(m.submatch_text(1, 3), "");
  EXPECT_EQ(m.pattern(), "(\\d+)-(\\d+)");
}

TEST(RegexMatcher, FlagsAndReplace) {
  RegexMatcher m;
  ASSERT_TRUE(m.compile_and_match("a", "AaA"));
  EXPECT_EQ(m.replace("x"), "xxx");
  ASSERT_TRUE(m.compile_and_match("a", "AaA", true));
  EXPECT_EQ(m.match_count(), 1);
  ASSERT_TRUE(m.compile_and_match("a", "aaa", false, true, false));
  EXPECT_EQ(m.match_count(), 1);
  EXPECT_EQ(m.replace("[$&]"), "[a]aa");
  ASSERT_TRUE(m.compile_and_match("^b", "a\nb"));
  EXPECT_EQ(m.match_count(), 1);
  ASSERT_TRUE(m.compile_and_match("^b", "a\nb", false, false));
  EXPECT_EQ(m.match_count(), 0);
  ASSERT_TRUE(m.compile_and_match("=#引号(.*)#引号", "k=\"v\"", false, true, true, true));
  EXPECT_EQ(m.submatch_text(1, 1), "v");
}

TEST(RegexMatcher, NoMatchIsStillSuccess) {
  RegexMatcher m;
  ASSERT_TRUE(m.compile_and_match("z", "abc"));
  EXPECT_EQ(m.match_count(), 0);
  EXPECT_EQ(m.submatch_count(), 0);
  EXPECT_EQ(m.replace("y"), "abc");
}

TEST(RegexMatcher, RejectedPatternLeavesNothing) {
  RegexMatcher m;
  ASSERT_TRUE(m.compile_and_match("a", "a"));
  EXPECT_FALSE(m.compile_and_match("(a", "a"));
  EXPECT_EQ(m.match_count(), 0);
  EXPECT_EQ(m.pattern(), "");
  EXPECT_EQ(m.match_text(1), "");
  EXPECT_EQ(m.replace("x"), "");
}

TEST(RegexMatcher, CopiesKeepTheirOwnSubject) {
  auto make = [] {
    RegexMatcher m;
    m.compile_and_match("b+", "abbbc");
    return m;
  };
  RegexMatcher copy = make();
  RegexMatcher second = copy;
  copy.compile_and_match("x", "y");
  EXPECT_EQ(second.match_text(1), "bbb");
  EXPECT_EQ(second.replace("-"), "a-c");
}

struct MatchCase {
  const char* pattern;
  const char* subject;
  bool case_sensitive;
  std::vector<std::string> matches;
};

void expect_matches(const MatchCase& c, bool multiline = true) {
  RegexMatcher m;
  ASSERT_TRUE(m.compile_and_match(c.pattern, c.subject, c.case_sensitive, multiline))
      << testing::PrintToString(std::string(c.pattern));
  std::vector<std::string> found;
  for (int k = 1; k <= m.match_count(); ++k) found.push_back(m.match_text(k));
  EXPECT_EQ(found, c.matches) << testing::PrintToString(std::string(c.pattern)) << " on "
                              << testing::PrintToString(std::string(c.subject));
}

TEST(RegexMatcher, MatchesGbkCharactersNotBytes) {
  const MatchCase cases[] = {
      {"星+", "星星星", false, {"星星星"}},
      {"t", "門", false, {}},                   // 門 is E9 54: its second byte is "T"
      {"T", "門T", true, {"T"}},
      {"\\x54", "門", true, {}},
      {".", "星a", false, {"星", "a"}},
      {"[^a]", "星a河", false, {"星", "河"}},
      {"[\xB0\xA1-\xF7\xFE]+", "ab星河cd", false, {"星河"}},  // a range of GB2312 characters
      {"\\uD0C7", "星", false, {"星"}},         // escapes give GBK codes
      {"ａ", "Ａａ", false, {"Ａ", "ａ"}},      // full-width letters fold like ASCII ones
      {"ａ", "Ａａ", true, {"ａ"}},
      {"[α-γ]+", "ΑΒΓ", false, {"ΑΒΓ"}},
      {"\\w+", "ab星cd", false, {"ab", "cd"}},  // \w knows only ASCII word characters
      {"\\s", "a　b", false, {"　"}},           // the full-width space is white space
      {"</i>", "\xD6</i>", false, {"</i>"}},   // a lone lead byte does not take the "<"
      {"(星)\\1", "星星河", false, {"星星"}},
      {"(a)\\1", "aA", false, {"aA"}},
      {"(a)\\1", "aA", true, {}},
      {"a+?", "aaa", false, {"a", "a", "a"}},
      {"a(?=b)", "ab ac", false, {"a"}},
      {"a(?!b)c", "ab ac", false, {"ac"}},
      {"\\bab\\b", "ab xab ab", false, {"ab", "ab"}},
      {"^b$", "a\r\nb\r\nc", false, {"b"}},
      {"x*", "ab", false, {"", "", ""}},        // empty matches move on by one character
      {"(a*)*b", "aab", false, {"aab"}},        // a loop whose body can match empty ends
      {"a{2,3}", "aaaaaaa", false, {"aaa", "aaa"}},
      {"a{2,}?", "aaaa", false, {"aa", "aa"}},
      {"a{,2}", "a{,2}", false, {"a{,2}"}},     // not a count: literal characters
      {"]}", "]}", false, {"]}"}},
      {"[]a]", "]a", false, {}},                // [] is an empty class, then "a]"
      {"[^]", "星", false, {"星"}},
      {"\\d-\\D", "1-x", false, {"1-x"}},
      {"[\\d-z]+", "1-z", false, {"1-z"}},     // a set at a range's end makes "-" a member
      {"\\101\\x41", "AA", false, {"AA"}},  // octal and hexadecimal escapes
      {"a|星|", "星", false, {"星", ""}},
  };
  for (const MatchCase& c : cases) expect_matches(c);
}

TEST(RegexMatcher, RefusesWhatTheExpressionObjectRejects) {
  const std::string deep = std::string(300, '(') + "a" + std::string(300, ')');
  const std::string cases[] = {".?+", "a**", "a+*", "a{2}{3}", "*a", "+", "?", "{2}", "a|*",
                               "(a", "a)", "(?:a", "[a", "[^", "a{2,1}", "[z-a]", "a\\",
                               "(?<n>a)", "(?x)", "^*", "$+", "\\b*", deep,
                               "a{40000}", "(a{200}){200}"};  // too large to compile
  for (const std::string& pattern : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.compile_and_match("a", "a"));
    EXPECT_FALSE(m.compile_and_match(pattern, "aaa")) << testing::PrintToString(pattern);
    EXPECT_EQ(m.match_count(), 0);
    EXPECT_EQ(m.pattern(), "");
  }
}

TEST(RegexMatcher, LongDigitRunIsNotABackReference) {
  // Twenty digits after a backslash name no group: the first digits form an octal escape
  // (\123 is "S") and the rest are digits to match.
  RegexMatcher m;
  ASSERT_TRUE(m.compile_and_match("(a)\\12345678901234567890", "aS45678901234567890"));
  EXPECT_EQ(m.match_count(), 1);
  ASSERT_TRUE(m.compile_and_match("\\99999999999999999999", "99999999999999999999"));
  EXPECT_EQ(m.match_count(), 1);
}

TEST(RegexMatcher, GivesUpOnRunawayBacktracking) {
  const std::string as(40, 'a');
  const std::string patterns[] = {"(a|a)*b", "(a*)*b", "(a+)+b", "^(a?){40}a{40}$", "(.*a){20}x",
                                  "(?=(a|a)*b)"};
  for (const std::string& pattern : patterns) {
    RegexMatcher m;
    EXPECT_FALSE(m.compile_and_match(pattern, as)) << pattern;
    EXPECT_EQ(m.match_count(), 0);
    EXPECT_EQ(m.replace("x"), "");
  }
}

TEST(RegexMatcher, LongSubjectsStayWithinTheBudget) {
  // Work grows with the subject, so ordinary patterns still run over a large page, and deep
  // loops never exhaust the machine's stack.
  std::string page;
  for (int k = 0; k < 20000; ++k) page += "<li>星河" + std::to_string(k) + "</li>\r\n";
  RegexMatcher m;
  ASSERT_TRUE(m.compile_and_match("<li>星河(\\d+)</li>", page));
  EXPECT_EQ(m.match_count(), 20000);
  EXPECT_EQ(m.submatch_text(20000, 1), "19999");
  ASSERT_TRUE(m.compile_and_match("(?:.|\\n)*", std::string(300000, 'x')));
  EXPECT_EQ(m.match_text(1).size(), 300000u);
}

TEST(RegexMatcher, ReplacementReferences) {
  struct Case {
    const char* pattern;
    const char* subject;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"(\\w+) (\\w+)", "ab cd", "$2-$1", "cd-ab"},
      {"b", "abc", "[$`|$&|$']", "a[a|b|c]c"},
      {"b", "abc", "$$", "a$c"},
      {"b", "abc", "$0$9$x$", "a$0$9$x$c"},  // no such group: written as it stands
      {"(a)", "a", "$10", "a0"},             // one group: $1 then "0"
      {"星", "星河星", "[$&]", "[星]河[星]"},
      {"x*", "ab", "-", "-a-b-"},
  };
  for (const Case& c : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.compile_and_match(c.pattern, c.subject, true));
    EXPECT_EQ(m.replace(c.replacement), c.expected) << c.pattern << " / " << c.replacement;
  }
}

}  // namespace
}  // namespace xh
