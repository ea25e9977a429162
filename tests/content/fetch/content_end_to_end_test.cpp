// Every source fetched from tools/content_server.py through the real HTTP client and cut by the
// real parsers, then the server's fault modes: each must give empty results, not a crash or a
// wait that never ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <future>
#include <memory>
#include <set>

#include "content/endpoints.h"
#include "content/fetch/feed_fetch.h"
#include "content/fetch/home_fetch.h"
#include "content/fetch/live_fetch.h"
#include "content/fetch/news_fetch.h"
#include "content/http/url_parts.h"
#include "content/news.h"
#include "content/picture_check.h"
#include "content/text/text.h"
#include "support/content_server_process.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

using test::ContentServer;

// Upper bound on how long run_live_search waits for pictures_done; a search that has not finished
// by then counts as unfinished, so the test fails instead of blocking the test run forever.
constexpr auto kHangGuard = std::chrono::seconds(180);

// The four hosts all take the server's base address. The guide page keeps the path that url_path
// takes from GUIDE_PAGE, placed under that base. The change lasts until
// reset_endpoints_for_testing, which the suite teardown and the unreachable-host test call.
void point_sources_at(const ContentServer& server) {
  Endpoints e;
  e.feed_host = e.search_site = e.official_site = e.stats_host = server.base();
  e.guide_page = server.base() + url_path(GUIDE_PAGE);
  set_endpoints_for_testing(e);
}

// Width and height of decodable picture bytes; {0, 0} when they do not decode.
std::pair<int, int> picture_size(const std::string& bytes) {
  // Tests compare with {0, 0} for empty strings and for bytes that arrived but are broken; a
  // separate empty() check tells these two cases apart.
  OwnedImage image = imageFromBytes(bytes);
  if (!image) return {0, 0};
  return {imageWidth(image.get()), imageHeight(image.get())};
}

// finished is set only when pictures_done fired within kHangGuard. results and pictures are filled
// only then, so an unfinished search leaves them empty. parsed_before_done holds whether
// pages_parsed had already run when pictures_done fired.
struct LiveOutcome {
  bool finished = false;
  bool parsed_before_done = false;
  LiveResults results;
  std::vector<std::string> pictures;
};

// A search that never finished is left to its threads rather than freed under them.
LiveOutcome run_live_search(std::unique_ptr<LiveFetch>& search) {
  LiveOutcome outcome;
  // Both flags are shared_ptrs captured by value in the hooks, so a released search whose threads
  // call the hooks later still finds them alive after this function has returned.
  auto parsed = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::promise<bool>>();
  LiveSearchHooks hooks;
  hooks.pages_parsed = [parsed] { *parsed = true; };
  hooks.pictures_done = [parsed, done] { done->set_value(parsed->load()); };
  // A refused start returns finished == false at once, so callers that assert finished fail
  // without waiting.
  if (!search->start_live_fetch(hooks)) return outcome;
  std::future<bool> finished = done->get_future();
  if (finished.wait_for(kHangGuard) != std::future_status::ready) {
    (void)search.release();
    return outcome;
  }
  outcome.finished = true;
  // Yields the value pictures_done stored: whether pages_parsed had run by then.
  outcome.parsed_before_done = finished.get();
  outcome.results = search->live_results();
  // live_picture is indexed from 1 up to the number of titles; index 0 and count + 1 give empty
  // strings, as the first live test checks.
  for (int k = 1; k <= static_cast<int>(outcome.results.titles.size()); ++k) {
    outcome.pictures.push_back(search->live_picture(k));
  }
  return outcome;
}

// For callers that need nothing from the search afterwards. The LiveFetch is freed here only when
// the search finished; on a hang the pointer was already released.
LiveOutcome run_live_search() {
  auto search = std::make_unique<LiveFetch>();
  return run_live_search(search);
}

// rows_before_pictures starts true and stays false once any picture callback runs before rows.
// rows_given separates "rows called with an empty list" from "rows never called", which the fault
// tests need.
struct ActivityOutcome {
  std::vector<std::string> records;
  bool rows_before_pictures = true;
  bool rows_given = false;
  std::vector<std::pair<int, int>> picture_order;
  std::vector<std::string> pictures;
};

// The sink lambdas refer to the local out, so the results are read only after fetch_activity_feed
// has returned.
ActivityOutcome run_activity_feed() {
  ActivityOutcome out;
  ActivityFeedSink sink;
  sink.rows = [&](std::vector<std::string> records) {
    out.rows_given = true;
    out.records = std::move(records);
  };
  sink.picture = [&](int row, int picture, std::string bytes) {
    out.rows_before_pictures = out.rows_before_pictures && out.rows_given;
    // Row and picture numbers arrive 1-based: the first picture of the first row is (1, 1).
    out.picture_order.emplace_back(row, picture);
    out.pictures.push_back(std::move(bytes));
  };
  fetch_activity_feed(sink);
  return out;
}

// One content server serves the whole suite. Each test first clears the fault mode and points the
// sources at the server again, so neither a fault mode nor the endpoint reset done by another test
// carries over.
class ContentEndToEnd : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<ContentServer>(); }
  static void TearDownTestSuite() {
    server_.reset();
    reset_endpoints_for_testing();
  }
  void SetUp() override {
    // Stops the test at once when the server process did not start, instead of letting every fetch
    // fail against nothing.
    ASSERT_TRUE(server_->started()) << "tools/content_server.py did not start";
    // Clears whatever fault mode the previous test left on the shared server.
    ASSERT_TRUE(server_->set_fault("none"));
    point_sources_at(*server_);
  }

  static std::string base() { return server_->base(); }
  static std::unique_ptr<ContentServer> server_;
};
std::unique_ptr<ContentServer> ContentEndToEnd::server_;

// line_at counts from 1: line_at(news, 6) is the last of the six news rows. Links come back
// absolute, under the server's base.
TEST_F(ContentEndToEnd, AnnouncementsAndNewsBecomeRows) {
  const std::string announcements = fetch_announcements();
  const std::string news = fetch_news();
  ASSERT_EQ(line_count(announcements), 5);
  ASSERT_EQ(line_count(news), 6);
  const NewsEntry first = news_entry(line_at(announcements, 1));
  EXPECT_EQ(first.title, "8月20日全服停机更新公告");
  EXPECT_EQ(first.date, "08/20");
  EXPECT_EQ(first.link, base() + "/web/notice/001.shtml");
  // A title with spaces around it on the page is trimmed.
  EXPECT_EQ(news_entry(line_at(news, 2)).title, "夏日赛季总决赛：冠军诞生");
  EXPECT_EQ(news_entry(line_at(news, 6)).link, base() + "/web/news/006.shtml");
}

TEST_F(ContentEndToEnd, LiveSearchFindsEveryPageAndPicture) {
  // The search is kept in the test's own unique_ptr so that live_result_count, live_picture and
  // empty_drawn_live_results can be called after it ends.
  auto search = std::make_unique<LiveFetch>();
  const LiveOutcome live = run_live_search(search);
  ASSERT_TRUE(live.finished);
  EXPECT_TRUE(live.parsed_before_done);
  const LiveResults& r = live.results;
  ASSERT_EQ(r.picture_urls.size(), 100u);
  // All five per-result lists must be as long as picture_urls, so index k means the same card in
  // each.
  for (const auto* list : {&r.titles, &r.links, &r.sources, &r.anchors, &r.audiences}) {
    EXPECT_EQ(list->size(), 100u);
  }
  EXPECT_EQ(search->live_result_count(), 100);
  // Pages arrive in any order, but every one of them arrives once.
  std::set<std::string> addresses(r.picture_urls.begin(), r.picture_urls.end());
  for (int n = 1; n <= 100; ++n) {
    EXPECT_EQ(addresses.count(base() + "/live/pic/" + std::to_string(n) + ".png"), 1u) << n;
  }
  std::set<std::string> platforms;
  int unknown = 0;
  // Links that platform_of does not recognise give an empty name. The sample needs eight distinct
  // platforms plus at least one unknown link.
  for (const std::string& link : r.links) {
    const std::string name = platform_of(link);
    if (name.empty()) {
      ++unknown;
    } else {
      platforms.insert(name);
    }
  }
  EXPECT_EQ(platforms.size(), 8u);
  EXPECT_GT(unknown, 0);
  // Every picture the server sends for a result decodes to 227 by 130; the message names the
  // failing result by its 1-based number.
  for (std::size_t k = 0; k < live.pictures.size(); ++k) {
    EXPECT_EQ(picture_size(live.pictures[k]), std::make_pair(227, 130)) << k + 1;
  }
  EXPECT_TRUE(search->live_picture(0).empty());
  EXPECT_TRUE(search->live_picture(101).empty());
  // Once the cards are drawn, pictures, their addresses and the titles go; what the cards'
  // details need stays.
  search->empty_drawn_live_results();
  // picture_urls and titles keep all 100 slots but every slot is emptied, so indices still line up
  // with links and anchors, which stay unchanged.
  const LiveResults& kept = search->live_results();
  for (int k = 1; k <= 100; ++k) EXPECT_TRUE(search->live_picture(k).empty()) << k;
  for (const auto* list : {&kept.picture_urls, &kept.titles}) {
    EXPECT_EQ(list->size(), 100u);
    EXPECT_TRUE(std::all_of(list->begin(), list->end(), [](const std::string& e) { return e.empty(); }));
  }
  EXPECT_EQ(kept.links, r.links);
  EXPECT_EQ(kept.anchors, r.anchors);
  EXPECT_EQ(search->live_result_count(), 100);
}

TEST_F(ContentEndToEnd, ActivityFeedGivesRowsThenPicturesInOrder) {
  const ActivityOutcome out = run_activity_feed();
  // Six records. Record 1 has eight fields; field 2 of record 0 is a link under the server, while
  // in record 1 it is text.
  ASSERT_EQ(out.records.size(), 6u);
  EXPECT_TRUE(out.rows_before_pictures);
  const std::vector<std::string> fields = split_text(out.records[1], FIELD_SEPARATOR);
  ASSERT_EQ(fields.size(), 8u);
  EXPECT_EQ(fields[0], "新英雄限时体验");
  EXPECT_EQ(fields[2].substr(0, 8), "活动说明");  // a notice text, not a link
  EXPECT_EQ(split_text(out.records[0], FIELD_SEPARATOR)[2], base() + "/act/1.html");
  ASSERT_EQ(out.picture_order.size(), 30u);
  for (std::size_t i = 0; i < out.picture_order.size(); ++i) {
    // Thirty callbacks are six rows of five pictures, in row order and then picture order. For
    // example i = 7 gives row 7 / 5 + 1 = 2 and picture 7 % 5 + 1 = 3.
    EXPECT_EQ(out.picture_order[i], std::make_pair(static_cast<int>(i / 5 + 1), static_cast<int>(i % 5 + 1)));
  }
  // The last callback is left out: it is still made for the fifth slot of the last row, but with
  // empty bytes.
  for (std::size_t i = 0; i + 1 < out.pictures.size(); ++i) {
    EXPECT_EQ(picture_size(out.pictures[i]), std::make_pair(38, 38)) << i;
  }
  EXPECT_TRUE(out.pictures.back().empty());  // the last row names only four pictures
}

TEST_F(ContentEndToEnd, BannersVersionHeroesAndBeacon) {
  const std::vector<Banner> banners = fetch_banners();
  ASSERT_EQ(banners.size(), 3u);
  // A banner's link_record keeps the caption and the link joined by the feed's separator, without
  // the picture address.
  EXPECT_EQ(banners[0].link_record, "星河之约版本上线丨http://www.game-official.example/act/galaxy/");
  for (const Banner& b : banners) EXPECT_EQ(picture_size(b.picture), std::make_pair(598, 250));

  const std::optional<UpdateOffer> offer = fetch_update_offer();
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(offer->address, base() + "/download/xinghe-1.2.0901.zip");
  // The message starts with UPDATE_MESSAGE_PREFIX followed by the eight characters of the version,
  // 1.2.0901.
  EXPECT_EQ(offer->message.substr(0, std::string(UPDATE_MESSAGE_PREFIX).size() + 8),
            std::string(UPDATE_MESSAGE_PREFIX) + "1.2.0901");

  const std::vector<FreeHeroPicture> heroes = fetch_free_heroes();
  ASSERT_EQ(heroes.size(), 7u);
  EXPECT_EQ(heroes[0].name, "银河守望者");
  EXPECT_EQ(heroes[6].name, "Titan");
  for (const FreeHeroPicture& h : heroes) EXPECT_EQ(picture_size(h.picture), std::make_pair(70, 70));

  // The hit log only grows, so cutting off the length read before send_beacon leaves just the
  // lines that the beacon request added.
  const std::string before = server_->control("/__hits?format=text");
  send_beacon();
  const std::string hits = server_->control("/__hits?format=text").substr(before.size());
  ASSERT_EQ(line_count(hits) > 0, true);
  const std::string target = line_at(hits, 1);
  const std::string expected_start = "/stat.htm?id=" + std::string(STATS_SITE_NUMBER) +
                                     "&r=&iw=1&showp=0x0&lg=undefined&cnzz_eid=none&p=" +
                                     STATS_PAGE_ADDRESS + "&rnd=";
  ASSERT_EQ(target.substr(0, expected_start.size()), expected_start);
  const std::string stamp = target.substr(expected_start.size());
  // The rnd value must be at least 13 characters long and contain only digits: the millisecond
  // count from script_time_ms.
  EXPECT_GE(stamp.size(), 13u);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
  // One Referer line, the fixed page address (WinINet puts a space after the colon).
  EXPECT_NE(hits.find(std::string("\r\nReferer: ") + STATS_PAGE_ADDRESS + "\r\n"), std::string::npos);
  // A second search, starting just past the first Referer:, finds nothing, so the request carried
  // exactly one such header.
  EXPECT_EQ(hits.find("Referer:", hits.find("Referer:") + 1), std::string::npos);
}

// What every fetcher gives under one fault mode.
struct Everything {
  std::string announcements;
  std::string news;
  LiveOutcome live;
  ActivityOutcome activity;
  std::vector<Banner> banners;
  std::optional<UpdateOffer> offer;
  std::vector<FreeHeroPicture> heroes;
};

// Runs every fetcher in turn under the current fault mode. send_beacon's request is not checked;
// it only has to return.
Everything fetch_everything() {
  Everything e;
  e.announcements = fetch_announcements();
  e.news = fetch_news();
  e.live = run_live_search();
  e.activity = run_activity_feed();
  e.banners = fetch_banners();
  e.offer = fetch_update_offer();
  e.heroes = fetch_free_heroes();
  send_beacon();
  return e;
}

// The update offer is left to the callers, because under truncation an offer may still appear.
// Even with nothing found, the live search must reach pictures_done and the activity feed must
// call rows with an empty list.
void expect_nothing(const Everything& e) {
  EXPECT_EQ(e.announcements, "");
  EXPECT_EQ(e.news, "");
  EXPECT_TRUE(e.live.finished) << "the live search never finished";
  EXPECT_TRUE(e.live.results.picture_urls.empty());
  EXPECT_TRUE(e.live.results.titles.empty());
  EXPECT_TRUE(e.activity.rows_given);
  EXPECT_TRUE(e.activity.records.empty());
  EXPECT_TRUE(e.activity.pictures.empty());
  EXPECT_TRUE(e.banners.empty());
  EXPECT_TRUE(e.heroes.empty());
}

TEST_F(ContentEndToEnd, EmptyAndGarbageBodiesGiveNothing) {
  for (const char* mode : {"empty", "garbage"}) {
    // Names the mode in any failure message. An ASSERT failure inside the loop ends the whole
    // test, including any modes not yet run.
    SCOPED_TRACE(mode);
    ASSERT_TRUE(server_->set_fault(mode));
    const Everything e = fetch_everything();
    expect_nothing(e);
    EXPECT_FALSE(e.offer.has_value());
  }
}

// Only the two feeds that decode_feed reads are rejected. The announcements page and the plain
// version feed still parse as usual.
TEST_F(ContentEndToEnd, WrongTagRejectsBothFeedsOnly) {
  ASSERT_TRUE(server_->set_fault("wrong-tag"));
  const ActivityOutcome activity = run_activity_feed();
  EXPECT_TRUE(activity.rows_given);
  EXPECT_TRUE(activity.records.empty());
  EXPECT_TRUE(fetch_banners().empty());
  EXPECT_EQ(line_count(fetch_announcements()), 5);
  EXPECT_TRUE(fetch_update_offer().has_value());
}

TEST_F(ContentEndToEnd, TruncatedResponsesGiveOnlyWhatIsComplete) {
  ASSERT_TRUE(server_->set_fault("truncated"));
  const Everything e = fetch_everything();
  // The feeds lose their tags, the home and guide pages their section ends.
  EXPECT_EQ(e.announcements, "");
  EXPECT_EQ(e.news, "");
  EXPECT_TRUE(e.activity.records.empty());
  EXPECT_TRUE(e.banners.empty());
  EXPECT_TRUE(e.heroes.empty());
  // The version feed loses its address line: an offer may be made, but nothing is opened.
  if (e.offer) {
    EXPECT_EQ(e.offer->address, "");
  }
  // Each result page keeps the entries before its cut.
  ASSERT_TRUE(e.live.finished);
  // At least one result survives the cut and fewer than all 100 do; none of the truncated pictures
  // decodes.
  EXPECT_GT(e.live.results.picture_urls.size(), 0u);
  EXPECT_LT(e.live.results.picture_urls.size(), 100u);
  for (const std::string& picture : e.live.pictures) EXPECT_EQ(picture_size(picture), std::make_pair(0, 0));
}

TEST_F(ContentEndToEnd, BrokenPicturesLeaveTheTextsIntact) {
  ASSERT_TRUE(server_->set_fault("broken-pictures"));
  const LiveOutcome live = run_live_search();
  ASSERT_TRUE(live.finished);
  EXPECT_EQ(live.results.titles.size(), 100u);
  for (const std::string& picture : live.pictures) {
    // Each picture arrives with non-empty bytes that do not decode. Empty bytes here would mean
    // the picture had been dropped, which is a different outcome.
    EXPECT_FALSE(picture.empty());
    EXPECT_EQ(picture_size(picture), std::make_pair(0, 0));
  }
  const std::vector<Banner> banners = fetch_banners();
  ASSERT_EQ(banners.size(), 3u);
  EXPECT_EQ(picture_size(banners[0].picture), std::make_pair(0, 0));
}

// Pictures that declare 30000 x 30000 pixels (each kind in every format) are dropped as they
// arrive; GIFs of 4000 frames arrive cut to the frames a picture may play.
TEST_F(ContentEndToEnd, OversizedPicturesAreDroppedAndLongAnimationsCut) {
  ASSERT_TRUE(server_->set_fault("huge-dimensions"));
  const LiveOutcome huge = run_live_search();
  ASSERT_TRUE(huge.finished);
  EXPECT_EQ(huge.results.titles.size(), 100u) << "the texts are as usual";
  // Empty rather than undecodable: an oversized picture is discarded outright, not kept as bytes.
  for (const std::string& picture : huge.pictures) EXPECT_TRUE(picture.empty());
  const std::vector<Banner> banners = fetch_banners();
  ASSERT_EQ(banners.size(), 3u);
  for (const Banner& b : banners) EXPECT_TRUE(b.picture.empty());
  for (const FreeHeroPicture& h : fetch_free_heroes()) EXPECT_TRUE(h.picture.empty());
  for (const std::string& item : run_activity_feed().pictures) EXPECT_TRUE(item.empty());

  ASSERT_TRUE(server_->set_fault("many-frames"));
  const std::vector<FreeHeroPicture> heroes = fetch_free_heroes();
  ASSERT_EQ(heroes.size(), 7u);
  for (const FreeHeroPicture& h : heroes) {
    OwnedImage gif = imageFromBytes(h.picture, false, true);
    ASSERT_TRUE(gif);
    // Each GIF still decodes after the cut and has exactly kMostGifFrames frames.
    EXPECT_EQ(frameCount(gif.get()), static_cast<int>(kMostGifFrames));
  }
}

TEST_F(ContentEndToEnd, SlowResponsesAreWaitedFor) {
  // Even under the slow mode, the full counts arrive: all five announcements, all seven heroes and
  // all 100 results.
  ASSERT_TRUE(server_->set_fault("slow", 300));
  EXPECT_EQ(line_count(fetch_announcements()), 5);
  EXPECT_EQ(fetch_free_heroes().size(), 7u);
  const LiveOutcome live = run_live_search();
  ASSERT_TRUE(live.finished);
  EXPECT_EQ(live.results.titles.size(), 100u);
}

TEST(ContentEndToEndDown, UnreachableHostGivesNothingAndTheSearchStillEnds) {
  // A plain TEST with its own server started in the down mode; the suite's shared server is not
  // involved.
  ContentServer down("down");
  ASSERT_TRUE(down.started());
  point_sources_at(down);
  const Everything e = fetch_everything();
  // This test has no fixture teardown, so it restores the endpoints itself, right after fetching
  // and before any check.
  reset_endpoints_for_testing();
  expect_nothing(e);
  EXPECT_FALSE(e.offer.has_value());
}

}  // namespace
}  // namespace xh
