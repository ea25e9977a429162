#include "content/activity_feed.h"

#include <gtest/gtest.h>

#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/limits.h"
#include "content/text/text.h"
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

TEST(ActivityFeed, KeptRecordsAreBoundedOneLineAndWhole) {
  EXPECT_EQ(bounded_activity_records(fixtures::activity_feed_plain(200)).size(), kMaxActivityRows);
  const std::string long_link = "http://x.example/" + std::string(kMaxLinkLength, 'a');
  const std::string plain = std::string(30000, 'T') + "丨第一行\n第二行丨" + "活动说明：" + std::string(5000, 'n') +
                            "\r\n标题丨副标题丨" + long_link + "丨" + long_link + "丨http://p.example/2\r\n" +
                            "短丨短丨http://x.example/ok丨丨丨丨丨";
  const std::vector<std::string> records = bounded_activity_records(plain);
  ASSERT_EQ(records.size(), 3u);
  const ActivityRow first = activity_row(records[0]);
  EXPECT_EQ(first.title, std::string(kMaxFieldChars, 'T'));
  EXPECT_EQ(first.subtitle, "第一行 第二行");
  // The mark counts among the characters kept.
  EXPECT_EQ(first.action, "活动说明：" + std::string(kMaxNoticeChars - 6, 'n') + ELLIPSIS);
  const ActivityRow second = activity_row(records[1]);
  EXPECT_EQ(second.action, "");
  EXPECT_EQ(second.picture_addresses[0], "");
  EXPECT_EQ(second.picture_addresses[1], "http://p.example/2");
  EXPECT_EQ(records[2], "短丨短丨http://x.example/ok丨丨丨丨丨");
}

}  // namespace
}  // namespace xh
