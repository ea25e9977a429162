#include "app/navigation.h"

#include "app/main_window.h"
#include "app/reader_names.h"
#include "assets/picture_ids.h"
#include "content/text/mouse_input_win.h"
#include "ui/primitives/display_scale.h"
#include "ui/primitives/drawing.h"

#include <vector>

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
  // A click on the canvas, posted like a real one, gives it the keyboard and wheel focus; a
  // focus the keys put somewhere stays there.
  if (!w.main_host.input().keyboardFocus()) {
    post_mouse_input(w.window, static_cast<int>(w.live_canvas.left()), static_cast<int>(w.live_canvas.top()));
  }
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

// --- Keyboard ---------------------------------------------------------------------------------

void set_tab_order(MainWindow& w) {
  std::vector<Control*> order;
  for (Button& tab : w.nav_tabs) order.push_back(&tab);
  for (Control* c : {static_cast<Control*>(&w.banner_picture), static_cast<Control*>(&w.news_lists[0]),
                     static_cast<Control*>(&w.news_lists[1]), static_cast<Control*>(&w.hero_strip),
                     static_cast<Control*>(&w.live_canvas), static_cast<Control*>(&w.activity_list),
                     static_cast<Control*>(&w.menu_button), static_cast<Control*>(&w.minimise_button),
                     static_cast<Control*>(&w.close_button)}) {
    order.push_back(c);
  }
  w.main_host.input().tabOrder(std::move(order));
}

int neighbour_tab(int tab, int step) {
  // The fourth tab is disabled: the strip cycles over the first three.
  constexpr int kEnabledTabs = kTabActivity;
  if (tab < 1 || tab > kEnabledTabs) tab = kTabHome;
  return ((tab - 1 + step) % kEnabledTabs + kEnabledTabs) % kEnabledTabs + 1;
}

namespace {

// Switches to tab `tab` as its click does.
void click_tab(MainWindow& w, int tab) {
  Button& button = w.nav_tabs[static_cast<std::size_t>(tab - 1)];
  if (button.disabled()) return;
  fireEvent(&button, kEventClick);
}

}  // namespace

void bind_tab_keys(MainWindow& w) {
  for (int k = 1; k <= kTabCount; ++k) {
    w.nav_tabs[static_cast<std::size_t>(k - 1)].bindEvent(kEventKeyDown, [&w, k](Control*, int, WPARAM key, LPARAM) {
      if (key != VK_UP && key != VK_DOWN) return;
      const int next = neighbour_tab(k, key == VK_DOWN ? 1 : -1);
      click_tab(w, next);
      w.main_host.input().focus(&w.nav_tabs[static_cast<std::size_t>(next - 1)], true);
    });
  }
}

std::optional<LRESULT> answer_window_keys(MainWindow& w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0) {
    int tab = 0;
    if (wparam == VK_TAB) {
      tab = neighbour_tab(selected_tab(w), GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    } else if (wparam >= '1' && wparam <= '3') {
      tab = static_cast<int>(wparam - '0');
    }
    if (tab == 0) return std::nullopt;
    click_tab(w, tab);
    return 0;
  }
  // Alt alone and F10 ask for the window's menu (lparam 0); the main menu stands for it. An Alt+letter no mnemonic took would ask for a system menu the window does not show.
  if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_KEYMENU) {
    if (lparam == 0) open_main_menu_by_keys(w);
    return 0;
  }
  // Shift+F10 (or the menu key) asks for a context menu from the keyboard (at -1, -1): the main
  // menu again, the window having no other.
  if (message == WM_CONTEXTMENU && lparam == -1) {
    open_main_menu_by_keys(w);
    return 0;
  }
  return std::nullopt;
}

void open_main_menu_by_keys(MainWindow& w) {
  w.main_menu.setOnPopup([](HWND popup, bool root) {
    if (root) focusFirstMenuItem(popup);
  });
  open_main_menu(w);
  w.main_menu.setOnPopup(nullptr);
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
