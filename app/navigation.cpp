#include "app/navigation.h"

#include "app/main_window.h"
#include "app/reader_names.h"
#include "assets/picture_ids.h"
#include "content/text/mouse_input_win.h"
#include "ui/primitives/display_scale.h"
#include "ui/primitives/drawing.h"

namespace xh {

namespace {

struct TabPictureIds {
  int normal, hover, selected;
};
constexpr TabPictureIds kTabPictureIds[kTabCount] = {
    {IDR_TAB_HOME_NORMAL, IDR_TAB_HOME_HOVER, IDR_TAB_HOME_SELECTED},
    {IDR_TAB_LIVE_NORMAL, IDR_TAB_LIVE_HOVER, IDR_TAB_LIVE_SELECTED},
    {IDR_TAB_ACTIVITY_NORMAL, IDR_TAB_ACTIVITY_HOVER, IDR_TAB_ACTIVITY_SELECTED},
    {IDR_TAB_MORE_NORMAL, IDR_TAB_MORE_HOVER, IDR_TAB_MORE_SELECTED},
};

}  // namespace

TabPictures tab_pictures(int tab) {
  if (tab < 1 || tab > kTabCount) return {};
  const TabPictureIds& ids = kTabPictureIds[tab - 1];
  return {resourceBytes(ids.normal), resourceBytes(ids.hover), resourceBytes(ids.selected)};
}

void show_tab_pictures(Button& button, int tab, bool selected) {
  const TabPictures p = tab_pictures(tab);
  if (selected) {
    button.stateImages(std::string(p.selected), std::string(p.selected), std::string(p.selected));
  } else {
    button.stateImages(std::string(p.normal), std::string(p.hover), std::string(p.selected));
  }
}

void select_tab(MainWindow& w, int tab) {
  for (int k = 1; k <= kTabCount; ++k) show_tab_pictures(w.nav_tabs[k - 1], k, k == tab);
  mark_selected_tab_for_readers(w, tab);
}

int selected_tab(const MainWindow& w) {
  for (int k = 1; k <= kTabCount; ++k) {
    if (w.nav_tabs[k - 1].normalImage() == tab_pictures(k).selected) return k;
  }
  return 0;
}

void show_home_page(MainWindow& w) {
  select_tab(w, kTabHome);
  w.show_page(Page::kHome);
}

void show_live_page(MainWindow& w) {
  select_tab(w, kTabLive);
  w.show_page(Page::kLive);
  w.live_canvas.focusable(true);
  // A click on the canvas, posted like a real one, gives it the keyboard and wheel focus.
  post_mouse_input(w.window, static_cast<int>(w.live_canvas.left()), static_cast<int>(w.live_canvas.top()));
  w.live.start_live_search();
  show_page_loading_state(w);
}

void refresh_live_page(MainWindow& w) {
  if (w.shown_page() != Page::kLive || w.live.live_search_state() != 0) return;
  w.live.clear_live_search_started();
  w.live.start_live_search();
  show_page_loading_state(w);
}

void show_activity_page(MainWindow& w) {
  select_tab(w, kTabActivity);
  w.show_page(Page::kActivity);
  w.activity.load_feed_once();
  show_page_loading_state(w);
}

// The overlay follows the page on screen, not whichever load finished last: the live page
// waits while its search runs, the activity page until its rows (or the word that none came)
// arrived. The item pictures that follow the rows keep nobody waiting.
void show_page_loading_state(MainWindow& w) {
  bool waiting = false;
  if (w.shown_page() == Page::kLive) {
    waiting = w.live.live_search_state() == 2;
    w.live_canvas.visible(!waiting);
  } else if (w.shown_page() == Page::kActivity) {
    waiting = !w.activity.activity_rows_arrived();
  }
  w.loading_overlay.visible(waiting);
}

void minimise_main_window(MainWindow& w) { ShowWindow(w.window, SW_MINIMIZE); }

POINT main_menu_position(const MainWindow& w) {
  RECT r{};
  GetWindowRect(w.window, &r);
  const Button& menuButton = w.menu_button;
  const float scale = w.main_host.scale();
  return {r.left + toDevicePixels(menuButton.left() - 5, scale), r.top + toDevicePixels(menuButton.top() + 16, scale)};
}

void open_main_menu(MainWindow& w) {
  refresh_cache_line(w);
  const POINT at = main_menu_position(w);
  w.main_menu.popupAt(w.window, at.x, at.y);
}

}  // namespace xh
