#include "content/live_search.h"

#include <gtest/gtest.h>

#include "content/live_card_text.h"
#include "content_fixtures.h"

namespace xh {
namespace {

TEST(LiveSearch, SixColumnsFromResultPages) {
  const std::string html = fixtures::live_page_html(1, 3) + fixtures::live_page_html(2, 2);
  const LiveResults r = parse_live_results(html);
  ASSERT_EQ(r.picture_urls.size(), 5u);
  for (const auto* list : {&r.titles, &r.links, &r.sources, &r.anchors, &r.audiences}) {
    EXPECT_EQ(list->size(), 5u);
  }
  const fixtures::LiveResult fourth = fixtures::sample_live_result(2, 1);
  EXPECT_EQ(r.picture_urls[3], fourth.picture);
  EXPECT_EQ(r.links[3], fourth.link);
  EXPECT_EQ(r.sources[3], fourth.source);
  EXPECT_EQ(r.anchors[3], fourth.anchor);
  EXPECT_EQ(r.audiences[3], fourth.audience);
  EXPECT_EQ(card_caption(r.titles[3]), "主播21的团战直播间 ");  // 11 characters
}

TEST(LiveSearch, PictureMarkerNeedsTheExactLayout) {
  // The picture column depends on the tabs and CRLFs around the image; a page that moved the
  // image one tab deeper yields no pictures while the other columns survive.
  std::string html = fixtures::live_page_html(1, 2);
  const std::string exact = "\r\n" + fixtures::tabs(10) + "<img src=";
  for (std::size_t at; (at = html.find(exact)) != std::string::npos;) html.insert(at + 2, "\t");
  const LiveResults r = parse_live_results(html);
  EXPECT_TRUE(r.picture_urls.empty());
  EXPECT_EQ(r.titles.size(), 2u);
}

TEST(LiveSearch, MarkersInOtherLetterCase) {
  std::string html = fixtures::live_page_html(1, 2);
  const std::pair<const char*, const char*> upper[] = {
      {"<img src=", "<IMG SRC="}, {"title=", "TITLE="}, {"</a>", "</A>"}, {"class=\"img\"", "CLASS=\"IMG\""},
      {"<span class=\"source2\">", "<SPAN CLASS=\"Source2\">"}, {"<i class=\"zbm\">", "<I class=\"ZBM\">"},
      {"<span><em></em>", "<SPAN><EM></EM>"}, {"</span>", "</SPAN>"}};
  for (const auto& [from, to] : upper) {
    for (std::size_t at; (at = html.find(from)) != std::string::npos;) html.replace(at, std::string(from).size(), to);
  }
  const LiveResults r = parse_live_results(html);
  const fixtures::LiveResult second = fixtures::sample_live_result(1, 2);
  ASSERT_EQ(r.picture_urls.size(), 2u);
  EXPECT_EQ(r.picture_urls[1], second.picture);
  EXPECT_EQ(r.links[1], second.link);
  EXPECT_EQ(r.sources[1], second.source);
  EXPECT_EQ(r.anchors[1], second.anchor);
  EXPECT_EQ(r.audiences[1], second.audience);
  EXPECT_EQ(card_caption(r.titles[1]), "主播2的团战直播间 巅");
}

TEST(LiveSearch, NameCutInsideACharacterKeepsEveryResultInPlace) {
  // The second anchor's name ends with the first byte of a Chinese character, right before
  // "</i>". Each result must keep its own anchor, audience and source.
  std::vector<fixtures::LiveResult> results;
  for (int k = 1; k <= 4; ++k) results.push_back(fixtures::sample_live_result(1, k));
  results[1].anchor = "\xD6\xF7\xB2";  // 主 and half of 播
  results[2].source = "\xBB";          // a source cut to a lone lead byte before "</span>"
  const LiveResults r = parse_live_results(fixtures::live_page_html(results));
  ASSERT_EQ(r.anchors.size(), results.size());
  ASSERT_EQ(r.sources.size(), results.size());
  ASSERT_EQ(r.audiences.size(), results.size());
  for (std::size_t k = 0; k < results.size(); ++k) {
    EXPECT_EQ(r.anchors[k], results[k].anchor) << "result " << k + 1;
    EXPECT_EQ(r.sources[k], results[k].source) << "result " << k + 1;
    EXPECT_EQ(r.audiences[k], results[k].audience) << "result " << k + 1;
  }
  EXPECT_EQ(card_anchor_name(r.anchors[1]), "\xD6\xF7\xB2");
}

TEST(LiveSearch, EmptyOrForeignPageGivesEmptyLists) {
  for (const char* page : {"", "<html><body>没有结果</body></html>"}) {
    const LiveResults r = parse_live_results(page);
    EXPECT_TRUE(r.picture_urls.empty() && r.titles.empty() && r.links.empty() && r.sources.empty() &&
                r.anchors.empty() && r.audiences.empty());
  }
}

TEST(PlatformOf, DomainOfTheLink) {
  struct Case {
    const char* link;
    const char* platform;
  } cases[] = {
      {"http://www.huya.com/123", "虎牙直播"},
      {"https://a.b.live.bilibili.com/5", "哔哩哔哩直播"},  // any number of leading labels
      {"http://www.douyu.com:8080/9", "斗鱼直播"},          // a port
      {"HTTP://WWW.PANDA.TV/1", "熊猫直播"},
      {"zhanqi.tv/abc", "战旗直播"},                        // no scheme
      {"http://live.other-site.example/1", ""},
      {"http://huya.com.evil.example/1", ""},
      {"http://nothuya.com/1", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform_of(c.link), c.platform) << c.link;
}

}  // namespace
}  // namespace xh
