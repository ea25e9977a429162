#pragma once
// The live page: the search's overlay and state on the UI thread, the cards drawn on a pool
// thread and handed to `live_canvas` in one call, the card details in the status line and the
// double click that opens a channel.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/fetch/live_fetch.h"
#include "content/live_search.h"
#include "ui/core/tile_grid.h"

namespace xh {

class MainWindow;

inline constexpr int kCardWidth = 130, kCardHeight = 70;
inline constexpr char kStatusTimerName[] = "xhzl";
inline constexpr UINT kStatusShownMs = 3000;

// Draws one card per result on the calling thread (a pool thread in the program) with the
// given font family: picture or a neutral placeholder, the dark strips, audience, anchor and
// the platform's tag and icon. pictures[k] belongs to result k + 1. With `tiles` (the live
// grid's drawer, made on the UI thread), each card's tile is drawn too, so that the grid only
// copies it when the list arrives. `scale` is the display's factor: the cards are drawn at
// device size (text at the scaled size, the picture resampled once) and shown pixel for pixel.
std::vector<TileItem> draw_live_cards(const LiveResults& results, const std::vector<std::string>& pictures,
                                      std::string_view font_family, const TileDrawer* tiles = nullptr,
                                      float scale = 1);

// The live grid as the live page shows it, made on `window` at its place: the tiles' size and
// layout, the page's background, white captions outlined in black. The program, its tests and
// its benchmarks all make the grid here.
void create_live_grid(TileGrid& grid, HWND window);

// The live search as the UI thread sees it, and what the cards' details need.
class LivePage {
 public:
  explicit LivePage(MainWindow& window) : w_(window) {}
  // Waits for a search still running: its pool threads work for this page.
  ~LivePage();
  LivePage(const LivePage&) = delete;
  LivePage& operator=(const LivePage&) = delete;

  // Live search: 0 idle, 2 running; started clears only through refresh.
  int live_search_state() const { return state_; }
  bool live_search_started() const { return started_; }
  void clear_live_search_started() { started_ = false; }
  void start_live_search();

  // The UI thread's half of a finished search: the results the details need, then the cards.
  void hand_over_cards(std::vector<TileItem> cards, LiveResults results, int result_count);
  // The search as its threads left it (what the cards were drawn from).
  const LiveFetch& search() const { return search_; }

  // Handlers bound by the composition.
  void show_live_card_details(int card);  // 1-based
  // A card as screen readers hear it: "anchor, title, audience, platform".
  std::string card_name_for_readers(int card) const;
  void open_live_link();

  // For tests: the link the last card click chose.
  const std::string& hovered_live_link() const { return hovered_link_; }

 private:
  MainWindow& w_;
  int state_ = 0;  // 0 idle, 2 running
  bool started_ = false;
  int result_count_ = 0;
  std::vector<std::string> links_, sources_, anchors_, audiences_;
  std::string hovered_link_;
  std::string font_family_;
  // Searches whose pool has not yet handed its cards to the queue.
  std::shared_ptr<std::atomic<int>> searches_running_ = std::make_shared<std::atomic<int>>(0);
  LiveFetch search_;  // read by the pool threads while searches_running_ is above 0
};

}  // namespace xh
