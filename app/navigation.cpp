#include "app/navigation.h"

#include "app/activity_page.h"
#include "app/content_on_screen.h"
#include "app/main_window.h"
#include "assets/picture_ids.h"
#include "content/text/mouse_input_win.h"
#include "ui/core/drawing.h"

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

// The activity feed is started once, on the first visit.
struct ActivityFeed {
  bool loaded = false;
};
ActivityFeed& activity_feed() {
  static ActivityFeed feed;
  return feed;
}

void show_only(std::initializer_list<Control*> shown, std::initializer_list<Control*> hidden) {
  for (Control* c : hidden) c->visible(false);
  for (Control* c : shown) c->visible(true);
}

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

void select_tab(int tab) {
  MainWindow& w = main_window();
  for (int k = 1; k <= kTabCount; ++k) show_tab_pictures(w.nav_tabs[k - 1], k, k == tab);
}

int selected_tab() {
  MainWindow& w = main_window();
  for (int k = 1; k <= kTabCount; ++k) {
    if (w.nav_tabs[k - 1].normalImage() == tab_pictures(k).selected) return k;
  }
  return 0;
}

void show_home_page() {
  MainWindow& w = main_window();
  select_tab(kTabHome);
  show_only({&w.page_panels[1]}, {&w.activity_list, &w.page_panels[0], &w.live_canvas});
}

void show_live_page() {
  MainWindow& w = main_window();
  select_tab(kTabLive);
  show_only({&w.live_canvas}, {&w.activity_list, &w.page_panels[1], &w.page_panels[0]});
  w.live_canvas.focusable(true);
  // A click on the canvas, posted like a real one, gives it the keyboard and wheel focus.
  post_mouse_input(w.window, static_cast<int>(w.live_canvas.left()), static_cast<int>(w.live_canvas.top()));
  start_live_search();
  show_page_loading_state();
}

void refresh_live_page() {
  MainWindow& w = main_window();
  const bool liveShowing = w.nav_tabs[kTabLive - 1].normalImage() == tab_pictures(kTabLive).selected;
  if (!liveShowing || live_search_state() != 0) return;
  clear_live_search_started();
  start_live_search();
  show_page_loading_state();
}

void show_activity_page() {
  MainWindow& w = main_window();
  ActivityFeed& feed = activity_feed();
  select_tab(kTabActivity);
  show_only({&w.activity_list}, {&w.page_panels[0], &w.page_panels[1], &w.live_canvas});
  if (!feed.loaded) {
    feed.loaded = true;
    while (w.activity_list.rowCount() > 0) w.activity_list.deleteRow(1);
    w.activity_list.repaint();
    // A feed that cannot start leaves the overlay up.
    HANDLE thread = CreateThread(nullptr, 0, load_activity_feed, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);
  }
  show_page_loading_state();
}

// The overlay follows the page on screen, not whichever load finished last: the live page
// waits while its search runs, the activity page until its rows (or the word that none came)
// arrived. The item pictures that follow the rows keep nobody waiting.
void show_page_loading_state() {
  MainWindow& w = main_window();
  bool waiting = false;
  if (selected_tab() == kTabLive) {
    waiting = live_search_state() == 2;
    w.live_canvas.visible(!waiting);
  } else if (selected_tab() == kTabActivity) {
    waiting = !activity_rows_arrived();
  }
  w.page_panels[0].visible(waiting);
}

void minimise_main_window() { ShowWindow(main_window().window, SW_MINIMIZE); }

POINT main_menu_position() {
  MainWindow& w = main_window();
  RECT r{};
  GetWindowRect(w.window, &r);
  const Button& menuButton = w.title_buttons[2];
  return {r.left + static_cast<LONG>(menuButton.left()) - 5, r.top + static_cast<LONG>(menuButton.top()) + 16};
}

void open_main_menu() {
  MainWindow& w = main_window();
  refresh_cache_line();
  const POINT at = main_menu_position();
  w.menus[0].popupAt(w.window, at.x, at.y);
}

}  // namespace xh
