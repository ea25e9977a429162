#include "content/activity_feed.h"

#include <gtest/gtest.h>

#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/limits.h"
#include "content/text/text.h"
#include "support/content_fixtures.h"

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

// The action is found by the same GBK-aware split as the other cells: bytes D8 AD that straddle
// two characters (the second byte of one, the first of the next) are not a separator.
TEST(ActivityFeed, ActionIsTheThirdFieldOfTheRecord) {
  const struct {
    const char* record;
    const char* action;
  } cases[] = {
      {"标题丨副标题丨http://127.0.0.1/act/1.html丨a丨b丨c丨d丨e", "http://127.0.0.1/act/1.html"},
      {"标题丨副标题丨活动说明", "活动说明"},
      {"标题丨副标题丨", ""},
      {"标题丨副标题", ""},
      {"标题", ""},
      {"", ""},
      {"a丨b丨c丨d丨e丨f丨g丨h丨i丨j", "c"},
      {"\xB0\xD8\xAD\x40丨副标题丨活动说明", "活动说明"},
  };
  for (const auto& c : cases) EXPECT_EQ(activity_row(c.record).action, c.action) << c.record;
}

TEST(LooksLikeChineseText, FirstCharacterIsAGb2312Hanzi) {
  const struct {
    const char* text;
    bool chinese;
  } cases[] = {
      {"活动说明：请在游戏内报名", true},
      {"请", true},
      {"http://127.0.0.1/act/1.html", false},
      {"", false},
      {"   ", false},
      {" 请", false},              // the bytes before the spaces are stripped decide
      {"\xB0", false},             // one byte
      {"\xB0\xA0", false},         // second byte not above 160
      {"\xB0\xFF", false},         // second byte 255
      {"\xF8\xA1", false},         // lead byte above 247
      {"\xAF\xA1", false},         // lead byte below 176
      {"\xF7\xFE", true},
      {"，逗号开头", false},        // a punctuation mark (A3 AC) is not a hanzi
  };
  for (const auto& c : cases) EXPECT_EQ(looks_like_chinese_text(c.text), c.chinese) << c.text;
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
