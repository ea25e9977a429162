// The live page on a composed main window: what a click on a card tells in the status line, and
// what the search keeps once its cards are on the screen.
#include "app/live_page.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/navigation.h"
#include "content/endpoints.h"
#include "content/fetch/live_fetch.h"
#include "support/content_server_process.h"
#include "tests/support/ui_driver.h"

namespace xh {
namespace {

using test::UiDriver;

// Where nothing answers: the sources a test does not serve fail at once.
constexpr char kNowhere[] = "http://127.0.0.1:1";

// Fixture that composes a real main window against endpoints chosen per test and drives it through
// UiDriver. compose must run before any helper, since w and ui are empty until then.
class LivePageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The driver was built on w->window, so it goes before the window.
    ui.reset();
    w.reset();
    // Puts back the endpoints that compose replaced, after the window that used them is gone.
    reset_endpoints_for_testing();
  }

  // The window, composed once the sources point where the test wants them.
  void compose(const std::string& search_site = kNowhere) {
    // Every source except the search points at kNowhere, so only the search can get an answer. The
    // endpoints are set before the window is made, as the comment above requires.
    Endpoints e;
    e.feed_host = e.official_site = e.stats_host = kNowhere;
    e.search_site = search_site;
    set_endpoints_for_testing(e);
    w = std::make_unique<MainWindow>();
    compose_main_window(*w, create_main_window(), {"xh-test-live-page"});
    ui = std::make_unique<UiDriver>(w->window);
    // Moves the window to its usual place without resizing or reordering it, and brings it forward
    // so synthetic input reaches it.
    SetWindowPos(w->window, nullptr, kMainWindowX, kMainWindowY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(w->window);
    ui->pump();
  }

  void showLivePageAndWaitForItsSearch() {
    show_live_page(*w);
    // Waits up to 60 seconds for the search state to reach 0, which these tests treat as finished.
    // The extra pump handles whatever the finish posted.
    ASSERT_TRUE(ui->pumpUntil([&] { return w->live.live_search_state() == 0; }, 60000));
    ui->pump();
  }

  // Card numbers start at 1, as links[card - 1] in the tests shows. The tile rectangle is relative
  // to the grid, so the grid's left and top are added, and the click lands at the tile's middle
  // column, a third of the way down.
  void clickCard(int card) {
    const TileGrid& grid = w->live_canvas;
    const TileCell cell = grid.cellOf(card);
    const RectF r = grid.tileRect(cell.column, cell.row);
    ui->click(static_cast<int>(grid.left() + r.x + r.width / 2), static_cast<int>(grid.top() + r.y + r.height / 3));
    ui->pump();
  }

  std::unique_ptr<MainWindow> w;
  std::unique_ptr<UiDriver> ui;
};

// Three cards with empty picture URLs, so drawing needs no fetch. Each title begins with the same
// leading markup the card tests use.
LiveResults fixtureResults() {
  LiveResults r;
  const struct {
    const char* anchor;
    const char* audience;
    const char* platform;
    const char* link;
  } cards[] = {
      {"小明", "1.2万", "虎牙直播", "https://www.huya.com/1"},
      {"阿花", "800", "斗鱼直播", "https://www.douyu.com/2"},
      {"大壮", "3.4万", "战旗直播", "https://www.zhanqi.tv/3"},
  };
  for (const auto& c : cards) {
    r.picture_urls.push_back("");
    r.titles.push_back(std::string("\"t\" target=\"_blank\">") + c.anchor);
    r.links.push_back(c.link);
    r.sources.push_back(c.platform);
    r.anchors.push_back(c.anchor);
    r.audiences.push_back(c.audience);
  }
  return r;
}

TEST_F(LivePageTest, ClickingACardShowsItsAnchorAudienceAndPlatformInTheStatusLine) {
  compose();
  showLivePageAndWaitForItsSearch();
  const LiveResults results = fixtureResults();
  // Hands drawn cards and their results to the page directly with a count of 3. The live search
  // has already ended with nothing, since no source answers.
  w->live.hand_over_cards(draw_live_cards(results, {}, ""), results, 3);
  ui->pump();
  ASSERT_EQ(w->live_canvas.items().size(), 3u);
  // Cards are clicked out of order, so each status line must come from the card clicked and not
  // from the last one drawn or clicked.
  const struct {
    int card;
    const char* status;
  } cases[] = {
      {2, "主播:[阿花] 观众:[800] 平台:[斗鱼直播]"},
      {3, "主播:[大壮] 观众:[3.4万] 平台:[战旗直播]"},
      {1, "主播:[小明] 观众:[1.2万] 平台:[虎牙直播]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    clickCard(c.card);
    EXPECT_EQ(w->status_label.labelText(), c.status);
    EXPECT_EQ(w->live.hovered_live_link(), results.links[static_cast<std::size_t>(c.card - 1)]);
  }
}

// Needs the local content server, which answers the search with 100 cards. Once they are drawn,
// the kept results hold no picture URLs, titles or pictures, but every link stays, so a click can
// still report the card's link.
TEST_F(LivePageTest, OnceTheCardsAreDrawnTheSearchKeepsOnlyWhatTheirDetailsNeed) {
  test::ContentServer server;
  ASSERT_TRUE(server.started()) << "tools/content_server.py did not start";
  compose(server.base());
  showLivePageAndWaitForItsSearch();
  ASSERT_EQ(w->live_canvas.items().size(), 100u);
  const LiveFetch& search = w->live.search();
  const LiveResults& kept = search.live_results();
  ASSERT_EQ(kept.picture_urls.size(), 100u);
  ASSERT_EQ(kept.titles.size(), 100u);
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(k);
    const auto at = static_cast<std::size_t>(k - 1);
    EXPECT_TRUE(kept.picture_urls[at].empty());
    EXPECT_TRUE(kept.titles[at].empty());
    EXPECT_TRUE(search.live_picture(k).empty());
    EXPECT_FALSE(kept.links[at].empty());
  }
  // The details of a card still come whole.
  clickCard(5);
  EXPECT_EQ(w->live.hovered_live_link(), kept.links[4]);
}

}  // namespace
}  // namespace xh
