#include "content/home_feeds.h"

#include <gtest/gtest.h>

#include <chrono>

#include "content_fixtures.h"

namespace xh {
namespace {

TEST(Banner, RecordsKeepCaptionAndLink) {
  const std::vector<BannerEntry> entries =
      banner_entries("春节活动丨http://img.example/1.jpg丨http://a.example/1\r\n第二丨http://img.example/2.jpg丨http://a.example/2\r\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].picture_address, "http://img.example/1.jpg");
  EXPECT_EQ(entries[0].link_record, "春节活动丨http://a.example/1");
  EXPECT_EQ(banner_caption(entries[1].link_record), "第二");
  EXPECT_EQ(banner_link(entries[1].link_record), "http://a.example/2");
  EXPECT_TRUE(banner_entries("").empty());
  const std::vector<BannerEntry> bare = banner_entries("no separators");
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].picture_address, "");
}

TEST(FreeHeroes, SevenOrNone) {
  EXPECT_TRUE(parse_free_heroes(fixtures::guide_page_html(fixtures::sample_heroes(6))).empty());
  const std::vector<FreeHero> seven = parse_free_heroes(fixtures::guide_page_html(fixtures::sample_heroes(9)));
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_EQ(seven[0].name, "英雄1");
  EXPECT_EQ(seven[6].name, "英雄7");
  EXPECT_EQ(seven[6].picture_address, "img.game-guide.example/heroes/7.png");
  EXPECT_TRUE(parse_free_heroes("").empty());
}

TEST(FreeHeroes, MissingPicturesReadAsEmpty) {
  std::string page = fixtures::guide_page_html(fixtures::sample_heroes(7));
  // The sixth picture's address is blank: the extraction of pictures ends there.
  const std::string sixth = "img.game-guide.example/heroes/6.png";
  page.replace(page.find(sixth), sixth.size(), " ");
  const std::vector<FreeHero> heroes = parse_free_heroes(page);
  ASSERT_EQ(heroes.size(), 7u);
  EXPECT_EQ(heroes[4].picture_address, "img.game-guide.example/heroes/5.png");
  EXPECT_EQ(heroes[5].picture_address, "");
  EXPECT_EQ(heroes[6].picture_address, "");
  EXPECT_EQ(heroes[6].name, "英雄7");
}

TEST(LeadingNumber, Table) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"1.1.0820", 1.1f}, {"1.2", 1.2f}, {"2", 2.0f},   {"-3.5x", -3.5f}, {"+4", 4.0f},
      {"1.", 1.0f},       {".5", 0.5f},  {"abc", 0.0f}, {"", 0.0f},       {" 1.2", 0.0f},
      {"-", 0.0f},        {"1.2\r\nhttp://x", 1.2f},
  };
  for (const Case& c : cases) EXPECT_EQ(leading_number(c.text), c.value) << c.text;
}

TEST(UpdateOffer, OnlyANewerFirstLine) {
  const auto offer = update_offer("1.2 新增直播分类\r\nhttp://www.xinghe-helper.example/download");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->message, "发现新版本是否更新?\r\n版本:1.2 新增直播分类\r\nhttp://www.xinghe-helper.example/download");
  EXPECT_EQ(offer->address, "http://www.xinghe-helper.example/download");
  for (const char* feed : {"", "1.1\r\nhttp://x.example", "1.1.0900\r\nhttp://x.example", "abc\r\nhttp://x.example",
                           "1.0\r\nhttp://x.example"}) {
    EXPECT_FALSE(update_offer(feed)) << feed;
  }
}

TEST(UpdateOffer, AddressThatIsNotAWebAddressIsNotOpened) {
  for (const char* feed : {"9.9\r\nC:\\Windows\\System32\\cmd.exe", "9.9\r\nfile:///c:/x.bat", "9.9"}) {
    const auto offer = update_offer(feed);
    ASSERT_TRUE(offer) << feed;
    EXPECT_EQ(offer->address, "") << feed;
  }
}

TEST(Beacon, TimeInMillisecondsAndReferer) {
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string t = script_time_ms();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_GE(std::stoll(t), before);
  EXPECT_EQ(beacon_header(), std::string("Referer:") + STATS_PAGE_ADDRESS);
}

}  // namespace
}  // namespace xh
