/*
 * Checks first_feed_problem, which takes decoded feed text and a feed kind and returns either
 * nullopt or a message naming the first faulty row, field or byte, counted from 1. It also checks
 * feed_kind_of, which gives a kind for an eight-field activity row or a three-field banner row,
 * and nullopt for a two-field or empty text.
 */
#include "content/feed_check.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

// An activity row has eight fields split by 丨 (title, subtitle, action, then picture fields); a
// banner row has three (name, picture, link).
const std::string kActivity = "活动丨副标题丨http://a.example/1丨http://a.example/i1.png丨丨丨丨";
const std::string kBanner = "星河丨http://a.example/b.png丨https://a.example/x";

TEST(FeedCheck, SoundFeedsPass) {
  // Rows are split by CRLF, and a CRLF after the last row is accepted.
  EXPECT_EQ(first_feed_problem(kActivity + "\r\n" + kActivity + "\r\n", FeedKind::activity), std::nullopt);
  // The action field may hold a notice instead of an address.
  EXPECT_EQ(first_feed_problem("活动丨丨请在游戏内报名。丨丨丨丨丨", FeedKind::activity), std::nullopt);  // a notice
  EXPECT_EQ(first_feed_problem(kBanner + "\r\n丨http://a.example/c.png丨http://a.example/y", FeedKind::banner),
            std::nullopt);
  EXPECT_EQ(feed_kind_of(kActivity), FeedKind::activity);
  EXPECT_EQ(feed_kind_of(kBanner), FeedKind::banner);
  EXPECT_EQ(feed_kind_of("a丨b"), std::nullopt);
  EXPECT_EQ(feed_kind_of(""), std::nullopt);
}

// Each case pairs a feed and kind with the exact message expected; in "星\xFF…", for example, 星
// takes two bytes, so 0xFF is byte 3.
TEST(FeedCheck, NamesTheFirstBadRow) {
  struct Case {
    std::string plain;
    FeedKind kind;
    std::string problem;
  } cases[] = {
      {"", FeedKind::activity, "the feed has no rows"},
      {kActivity + "\r\n\r\n" + kActivity, FeedKind::activity, "row 2: the row is empty"},
      {kActivity + "\r\n活动丨副标题丨http://a.example/1", FeedKind::activity, "row 2: 3 fields, an activity has 8"},
      {kActivity + "丨", FeedKind::activity, "row 1: 9 fields, an activity has 8"},
      {"活动丨副标题丨javascript:alert(1)丨丨丨丨丨", FeedKind::activity,
       "row 1: field 3 (action) is not an http:// or https:// address: javascript:alert(1)"},
      {"活动丨副标题丨丨丨丨丨丨", FeedKind::activity, "row 1: field 3 (action) is empty"},
      // The program shows a notice only when it starts with a Chinese character.
      {"活动丨副标题丨，请在游戏内报名丨丨丨丨丨", FeedKind::activity,
       "row 1: field 3 (action) is not an http:// or https:// address: ，请在游戏内报名"},
      {"活动丨副标题丨http://a.example/1丨丨file:///c:/p.png丨丨丨", FeedKind::activity,
       "row 1: field 5 (item picture 2) is not an http:// or https:// address: file:///c:/p.png"},
      {"星河丨b.png丨https://a.example/x", FeedKind::banner,
       "row 1: field 2 (picture) is not an http:// or https:// address: b.png"},
      {"星河丨http://a.example/b.png丨", FeedKind::banner, "row 1: field 3 (link) is empty"},
      {kBanner + "\r\n星\xFF丨http://a.example/b.png丨http://a.example/x", FeedKind::banner,
       "row 2: byte 3 (0xFF) is not GBK text"},
      {"星河\xB2 丨http://a.example/b.png丨http://a.example/x", FeedKind::banner,
       "row 1: byte 5 (0xB2) is not GBK text"},  // a name cut inside a character
      {"星\n河丨http://a.example/b.png丨http://a.example/x", FeedKind::banner,
       "row 1: byte 3 (0x0A) is not GBK text"},
      {"\xE6\x98\x9F\xE4\xB8\xA8http://a.example/b.png", FeedKind::banner, "row 1: the text is UTF-8, not GBK"},
  };
  // PrintToString shows the raw bytes of a failing feed.
  for (const Case& c : cases) {
    EXPECT_EQ(first_feed_problem(c.plain, c.kind), c.problem) << testing::PrintToString(c.plain);
  }
}

}  // namespace
}  // namespace xh
