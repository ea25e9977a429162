#include "content/activity_feed.h"

#include <gtest/gtest.h>

#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content_fixtures.h"

namespace xh {
namespace {

TEST(ActivityFeed, RecordsOfEightFields) {
  const std::string plain = fixtures::activity_feed_plain(3);
  const std::vector<ActivityRow> rows = activity_rows_of(decode_feed(encode_feed(plain, FEED_KEY), FEED_KEY));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].title, "活动2");
  EXPECT_EQ(rows[1].subtitle, "每日登录领取");
  EXPECT_EQ(rows[1].action, "http://www.game-official.example/act/2.html");
  EXPECT_EQ(rows[1].picture_addresses[0], "http://img.game-official.example/item/2_1.png");
  EXPECT_EQ(rows[1].picture_addresses[4], "http://img.game-official.example/item/2_5.png");
}

TEST(ActivityFeed, MissingFieldsReadAsEmpty) {
  const ActivityRow row = activity_row("标题丨丨提示：活动已结束丨http://p.example/1");
  EXPECT_EQ(row.title, "标题");
  EXPECT_EQ(row.subtitle, "");
  EXPECT_EQ(row.action, "提示：活动已结束");
  EXPECT_EQ(row.picture_addresses[0], "http://p.example/1");
  EXPECT_EQ(row.picture_addresses[1], "");
  EXPECT_EQ(activity_row("").title, "");
}

TEST(ActivityFeed, RecordSplitting) {
  EXPECT_EQ(feed_records("").size(), 0u);
  EXPECT_EQ(feed_records("a\r\n").size(), 1u);
  EXPECT_EQ(feed_records("a\r\n\r\nb").size(), 3u);
  EXPECT_EQ(feed_records("a\nb").size(), 1u);
}

}  // namespace
}  // namespace xh
