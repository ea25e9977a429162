// The committed sample pages and feeds, which show the layout a local content server must
// serve, parse as the program expects.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/activity_feed.h"
#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/home_feeds.h"
#include "content/live_card_text.h"
#include "content/live_search.h"
#include "content/news.h"
#include "content/text/text.h"

namespace xh {
namespace {

// Reads the whole file as raw bytes from the source tree; a file that cannot be opened gives an
// empty string, and the counts checked against it then fail.
std::string fixture(const char* name) {
  std::ifstream in(std::string(XH_SOURCE_DIR) + "/tests/fixtures/content/" + name, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

TEST(FixtureFiles, LiveSearchPage) {
  const LiveResults r = parse_live_results(fixture("live_search_page.html"));
  ASSERT_EQ(r.picture_urls.size(), 3u);
  EXPECT_EQ(r.audiences.size(), 3u);
  EXPECT_EQ(platform_of(r.links[0]), "哔哩哔哩直播");
  EXPECT_EQ(card_caption(r.titles[0]), "主播1的团战直播间 巅");
  EXPECT_EQ(r.sources[2], "全民直播");
}

TEST(FixtureFiles, OfficialHome) {
  const std::string page = fixture("official_home.html");
  EXPECT_EQ(line_count(parse_announcements(page)), 5);
  EXPECT_EQ(line_count(parse_news(page)), 6);
  // Links in the sample page resolve against OFFICIAL_SITE, not the local server.
  EXPECT_EQ(news_entry(line_at(parse_news(page), 1)).link, std::string(OFFICIAL_SITE) + "/news/20261.html");
}

TEST(FixtureFiles, FreeHeroes) {
  EXPECT_EQ(parse_free_heroes(fixture("free_heroes.html")).size(), 7u);
}

TEST(FixtureFiles, Feeds) {
  // The activity and banner samples go through decode_feed with FEED_KEY, while the version sample
  // is read as plain text.
  const std::vector<ActivityRow> rows = activity_rows_of(decode_feed(fixture("activity_feed.txt"), FEED_KEY));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].picture_addresses[4], "http://img.game-official.example/item/2_5.png");
  const std::vector<BannerEntry> banners = banner_entries(decode_feed(fixture("banner_feed.txt"), FEED_KEY));
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banner_caption(banners[1].link_record), "夏日赛季总决赛");
  const auto offer = update_offer(fixture("version_feed.txt"));
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->address, "http://www.xinghe-helper.example/download/xinghe-1.2.0901.zip");
}

TEST(FixtureFiles, MissingMarkerNamesWhatTheLayoutLost) {
  using Check = std::string (*)(std::string_view);
  struct Case {
    const char* file;
    Check check;
    // Each case expects the checker to return the marker it could not find. This is sometimes
    // wider than the removed text: renaming source2 reports the whole span tag.
    const char* removed;  // every occurrence is renamed; empty: the page as it is
    const char* expected;
  } cases[] = {
      {"live_search_page.html", missing_live_marker, "", ""},
      {"live_search_page.html", missing_live_marker, "<i class=\"zbm\">", "<i class=\"zbm\">"},
      {"live_search_page.html", missing_live_marker, "source2", "<span class=\"source2\">"},
      {"official_home.html", missing_news_marker, "", ""},
      {"official_home.html", missing_news_marker, "newsList4", "newsList4"},
      {"official_home.html", missing_news_marker, "fr news-time", "fr news-time\">"},
      {"free_heroes.html", missing_free_hero_marker, "", ""},
      {"free_heroes.html", missing_free_hero_marker, "本周限免", "本周限免"},
      {"free_heroes.html", missing_free_hero_marker, "span_txt", "\"span_txt\">"},
  };
  for (const Case& c : cases) {
    std::string page = fixture(c.file);
    const std::string removed = c.removed;
    // The empty() test comes first because find("") matches at position 0, which would make the
    // loop run forever on an unchanged page.
    for (std::size_t at; !removed.empty() && (at = page.find(removed)) != std::string::npos;) {
      page.replace(at, removed.size(), "renamed");
    }
    EXPECT_EQ(c.check(page), c.expected) << c.file << " without " << c.removed;
  }
  // An empty input and a bare html page report the same missing marker.
  EXPECT_EQ(missing_live_marker(""), missing_live_marker("<html></html>"));
}

}  // namespace
}  // namespace xh
