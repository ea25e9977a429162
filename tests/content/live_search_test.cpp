/*
 * Tests parse_live_results and append_live_results, which scan result-page HTML for text markers.
 * They fill six parallel lists (picture URLs, titles, links, sources, anchors and audiences) with
 * one entry per result, so index k in every list belongs to the same result. Pages come from the
 * fixture helpers, and each test alters one thing: field values, marker spacing or letter case,
 * lone GBK lead bytes, or the number of results. The tests check that every list keeps the same
 * length and that per-page and total caps hold. platform_of is also checked, mapping a link's
 * domain to a platform name.
 */
#include "content/live_search.h"

#include <gtest/gtest.h>

#include "content/limits.h"
#include "content/live_card_text.h"
#include "support/content_fixtures.h"

namespace xh {
namespace {

TEST(LiveSearch, SixColumnsFromResultPages) {
  // Two pages joined into one text: page 1 has 3 results and page 2 has 2, so page 2's first
  // result lands at index 3.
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
  // titles hold the raw title entry; card_caption cuts it to eleven characters.
  EXPECT_EQ(card_caption(r.titles[3]), "主播21的团战直播间 ");  // 11 characters
}

TEST(LiveSearch, PictureMarkerNeedsTheExactLayout) {
  // The picture field depends on the tabs and CRLFs around the image; a page that moved the
  // image one tab deeper yields results without pictures while the other fields survive.
  std::string html = fixtures::live_page_html(1, 2);
  const std::string exact = "\r\n" + fixtures::tabs(10) + "<img src=";
  // Inserts a tab after the CRLF at each exact match. The spot then has eleven tabs and no longer
  // matches, so the loop ends after every image has moved.
  for (std::size_t at; (at = html.find(exact)) != std::string::npos;) html.insert(at + 2, "\t");
  const LiveResults r = parse_live_results(html);
  // A missing picture still yields an empty entry, so the lists stay aligned.
  EXPECT_EQ(r.picture_urls, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(r.titles.size(), 2u);
  EXPECT_EQ(r.links[1], fixtures::sample_live_result(1, 2).link);
}

// Each result is one record: an empty or blank field is that result's alone.
TEST(LiveSearch, ABadFieldAffectsOnlyItsOwnResult) {
  std::vector<fixtures::LiveResult> results;
  for (int k = 1; k <= 8; ++k) results.push_back(fixtures::sample_live_result(1, k));
  results[1].picture = "";
  results[2].link = "";
  results[3].anchor = " ";
  results[4].audience = "";
  results[5].title = "";
  results[5].link_text = "";
  const LiveResults r = parse_live_results(fixtures::live_page_html(results));
  ASSERT_EQ(r.picture_urls.size(), results.size());
  for (const auto* list : {&r.titles, &r.links, &r.sources, &r.anchors, &r.audiences}) {
    EXPECT_EQ(list->size(), results.size());
  }
  for (std::size_t k = 0; k < results.size(); ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(r.picture_urls[k], results[k].picture);
    EXPECT_EQ(r.links[k], results[k].link);
    // An anchor of one space comes back empty.
    EXPECT_EQ(r.anchors[k], k == 3 ? "" : results[k].anchor);
    EXPECT_EQ(r.audiences[k], results[k].audience);
    EXPECT_EQ(r.sources[k], results[k].source);
  }
  EXPECT_EQ(card_caption(r.titles[5]), "");
  // The result after the empty title is read from its own link text, not shifted onto the blank
  // one.
  EXPECT_EQ(card_caption(r.titles[6]), card_caption("\">" + results[6].link_text));
}

TEST(LiveSearch, ResultsAreBoundedPerPageAndInAll) {
  // 200 results on one page give only kMaxResultsPerPage entries. Ten pages of 100 appended give
  // kMaxLiveResults in total, checked on the first and last list.
  EXPECT_EQ(parse_live_results(fixtures::live_page_html(1, 200)).picture_urls.size(), kMaxResultsPerPage);
  LiveResults all;
  for (int page = 1; page <= 10; ++page) append_live_results(fixtures::live_page_html(page, 100), all);
  EXPECT_EQ(all.picture_urls.size(), kMaxLiveResults);
  EXPECT_EQ(all.audiences.size(), kMaxLiveResults);
}

TEST(LiveSearch, FieldsAreOnOneLineAndBounded) {
  std::vector<fixtures::LiveResult> results = {fixtures::sample_live_result(1, 1), fixtures::sample_live_result(1, 2)};
  // The CRLF inside the link text becomes a single space in the caption.
  results[0].link_text = "第一行\r\n第二行";
  results[0].anchor = std::string(5000, 'x');
  results[0].link = "http://www.huya.com/" + std::string(kMaxLinkLength, 'a');
  results[0].picture = "http://img.example/" + std::string(kMaxLinkLength, 'p');
  const LiveResults r = parse_live_results(fixtures::live_page_html(results));
  ASSERT_EQ(r.titles.size(), 2u);
  EXPECT_EQ(card_caption(r.titles[0]), "第一行 第二行");
  // An overlong anchor is cut to kMaxFieldChars, while links and pictures longer than
  // kMaxLinkLength come back empty. The second result is read unchanged.
  EXPECT_EQ(r.anchors[0], std::string(kMaxFieldChars, 'x'));
  EXPECT_EQ(r.links[0], "");
  EXPECT_EQ(r.picture_urls[0], "");
  EXPECT_EQ(r.links[1], results[1].link);
}

TEST(LiveSearch, MarkersInOtherLetterCase) {
  std::string html = fixtures::live_page_html(1, 2);
  const std::pair<const char*, const char*> upper[] = {
      {"<img src=", "<IMG SRC="}, {"title=", "TITLE="}, {"</a>", "</A>"}, {"class=\"img\"", "CLASS=\"IMG\""},
      {"<span class=\"source2\">", "<SPAN CLASS=\"Source2\">"}, {"<i class=\"zbm\">", "<I class=\"ZBM\">"},
      {"<span><em></em>", "<SPAN><EM></EM>"}, {"</span>", "</SPAN>"}};
  for (const auto& [from, to] : upper) {
    // Each replacement has the same length as its marker, and the marker no longer occurs once
    // replaced, so the inner loop ends.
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
  // card_anchor_name returns the three bytes unchanged.
  EXPECT_EQ(card_anchor_name(r.anchors[1]), "\xD6\xF7\xB2");
}

TEST(LiveSearch, EmptyOrForeignPageGivesEmptyLists) {
  // An empty string and a page with none of the markers both give six empty lists.
  for (const char* page : {"", "<html><body>没有结果</body></html>"}) {
    const LiveResults r = parse_live_results(page);
    EXPECT_TRUE(r.picture_urls.empty() && r.titles.empty() && r.links.empty() && r.sources.empty() &&
                r.anchors.empty() && r.audiences.empty());
  }
}

// A host matches when it equals a platform domain or ends with "." plus that domain. Scheme case,
// a port and a missing scheme do not matter, while "nothuya.com" and a domain followed by more
// labels give "".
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
