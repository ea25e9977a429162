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

}  // namespace
}  // namespace xh
