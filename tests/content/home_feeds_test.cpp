/*
 * Unit tests for the home-feed parsers. Banner records split on the separator into a picture
 * address and a link_record of caption and link. Free heroes are parsed from guide pages built by
 * the fixture helpers. leading_number reads a version, update_offer decides from the first line,
 * and the beacon helpers give a time and a Referer header. The tests check bounds (kMaxBanners,
 * kMaxFieldChars, kMaxLinkLength) and one-line captions.
 */
#include "content/home_feeds.h"

#include <gtest/gtest.h>

#include <chrono>

#include "content/limits.h"
#include "support/content_fixtures.h"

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
  // Empty text gives no entries. Text without a separator still gives one entry, with an empty
  // picture address.
  EXPECT_TRUE(banner_entries("").empty());
  const std::vector<BannerEntry> bare = banner_entries("no separators");
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].picture_address, "");
}

TEST(FreeHeroes, SevenOrNone) {
  // Six heroes are too few and give none; nine give only the first seven.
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
  // The sixth picture's address is blank: that hero alone has no picture.
  const std::string sixth = "img.game-guide.example/heroes/6.png";
  // Replacing the address with a single space leaves it blank, so it reads as an empty address.
  page.replace(page.find(sixth), sixth.size(), " ");
  const std::vector<FreeHero> heroes = parse_free_heroes(page);
  ASSERT_EQ(heroes.size(), 7u);
  EXPECT_EQ(heroes[4].picture_address, "img.game-guide.example/heroes/5.png");
  EXPECT_EQ(heroes[5].picture_address, "");
  EXPECT_EQ(heroes[6].picture_address, "img.game-guide.example/heroes/7.png");
  EXPECT_EQ(heroes[6].name, "英雄7");
}

// A hero is one record: one without a picture does not move the later pictures onto other names.
TEST(FreeHeroes, HeroWithoutPictureKeepsTheOthersInPlace) {
  std::string page = fixtures::guide_page_html(fixtures::sample_heroes(8));
  const std::string second = "<img src=\"//img.game-guide.example/heroes/2.png\" alt=\"英雄2\">";
  // Removes the second hero's whole img tag, name attribute included; the name still comes through
  // from elsewhere in that hero's record.
  page.erase(page.find(second), second.size());
  const std::vector<FreeHero> heroes = parse_free_heroes(page);
  ASSERT_EQ(heroes.size(), 7u);
  EXPECT_EQ(heroes[1].name, "英雄2");
  EXPECT_EQ(heroes[1].picture_address, "");
  for (std::size_t k : {0u, 2u, 3u, 4u, 5u, 6u}) {
    EXPECT_EQ(heroes[k].picture_address, "img.game-guide.example/heroes/" + std::to_string(k + 1) + ".png");
    EXPECT_EQ(heroes[k].name, "英雄" + std::to_string(k + 1));
  }
}

TEST(FreeHeroes, NamesAreOnOneLineAndBounded) {
  std::vector<fixtures::HeroItem> items = fixtures::sample_heroes(7);
  items[0].name = "银河\r\n守望者";
  items[1].name = std::string(3000, 'n');
  const std::vector<FreeHero> heroes = parse_free_heroes(fixtures::guide_page_html(items));
  ASSERT_EQ(heroes.size(), 7u);
  // A CR LF pair becomes one space, and a name longer than kMaxFieldChars is cut to that length.
  EXPECT_EQ(heroes[0].name, "银河 守望者");
  EXPECT_EQ(heroes[1].name, std::string(kMaxFieldChars, 'n'));
}

TEST(Banner, BoundedCountCaptionsOnOneLineLongLinksEmpty) {
  std::string plain;
  for (int k = 1; k <= 100; ++k) plain += "横幅" + std::to_string(k) + "丨http://p.example/" + std::to_string(k) + ".png丨http://l.example/" + std::to_string(k) + "\r\n";
  // One hundred records are cut to kMaxBanners entries.
  EXPECT_EQ(banner_entries(plain).size(), kMaxBanners);
  const std::vector<BannerEntry> odd = banner_entries("第一行\n第二行\r第三行丨http://p.example/1.png丨http://l.example/" +
                                                      std::string(kMaxLinkLength, 'l'));
  ASSERT_EQ(odd.size(), 1u);
  // A lone LF and a lone CR each become one space. A link longer than kMaxLinkLength, here the
  // prefix plus kMaxLinkLength characters, is emptied while the picture address stays.
  EXPECT_EQ(banner_caption(odd[0].link_record), "第一行 第二行 第三行");
  EXPECT_EQ(banner_link(odd[0].link_record), "");
  EXPECT_EQ(odd[0].picture_address, "http://p.example/1.png");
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
  // A sign and one dot are read and the number stops at the next non-digit, so 1.1.0820 reads as
  // 1.1. A leading space, a lone sign or text with no digits gives 0.
  for (const Case& c : cases) EXPECT_EQ(leading_number(c.text), c.value) << c.text;
}

TEST(UpdateOffer, OnlyANewerFirstLine) {
  const auto offer = update_offer("1.2 新增直播分类\r\nhttp://www.xinghe-helper.example/download");
  ASSERT_TRUE(offer);
  // The message is UPDATE_MESSAGE_PREFIX followed by the whole feed, and the address is the second
  // line.
  EXPECT_EQ(offer->message, "发现新版本是否更新?\r\n版本:1.2 新增直播分类\r\nhttp://www.xinghe-helper.example/download");
  EXPECT_EQ(offer->address, "http://www.xinghe-helper.example/download");
  // 1.2 is offered while 1.1, 1.1.0900 (which reads as 1.1), 1.0 and text with no number are not.
  for (const char* feed : {"", "1.1\r\nhttp://x.example", "1.1.0900\r\nhttp://x.example", "abc\r\nhttp://x.example",
                           "1.0\r\nhttp://x.example"}) {
    EXPECT_FALSE(update_offer(feed)) << feed;
  }
}

TEST(UpdateOffer, AddressThatIsNotAWebAddressIsNotOpened) {
  // Non-web addresses and a feed with no second line still give an offer, but with an empty
  // address.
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
  // beacon_header has no space after the colon; the end-to-end beacon check sees the space that
  // WinINet adds.
  EXPECT_EQ(beacon_header(), std::string("Referer:") + STATS_PAGE_ADDRESS);
}

}  // namespace
}  // namespace xh
