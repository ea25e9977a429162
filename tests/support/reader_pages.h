#pragma once
// The composed main window as a screen reader finds it: sample content put into its pages
// through the same UI-thread halves the content threads hand their results to, and the trees
// of each page, of the main menu with its skin submenu, and of the about dialog. For the
// reader tests and the tree dump.
#include <windows.h>

#include <string>
#include <vector>

#include "app/activity_page.h"
#include "app/content_pictures.h"
#include "app/home_content.h"
#include "app/live_page.h"
#include "app/main_window.h"
#include "app/navigation.h"
#include "app/skins_about.h"
#include "assets/picture_ids.h"
#include "content/home_feeds.h"
#include "content/live_search.h"
#include "content/picture_check.h"
#include "support/accessible_walk.h"
#include "support/menu_script.h"
#include "support/ui_driver.h"
#include "ui/primitives/drawing.h"

namespace xh::test {

inline const char kSampleAnnouncements[] =
    "停服维护公告丨12-10丨http://127.0.0.1:1/a1\r\n新赛季开启丨12-08丨http://127.0.0.1:1/a2";
inline const char kSampleNews[] = "新英雄上线丨12-09丨http://127.0.0.1:1/n1\r\n冬季活动预告丨12-07丨http://127.0.0.1:1/n2";
inline const std::vector<std::string> kSampleActivities = {"公会争霸赛丨报名中丨请在游戏内公会界面报名。",
                                                           "每日签到丨领取钻石丨http://127.0.0.1:1/sign"};

inline void fillPagesWithSamples(MainWindow& w) {
  std::vector<ShownBanner> banners;
  banners.push_back({ready_for_box(std::string(resourceBytes(IDR_HERO_PLACEHOLDER)), kBannerPicture, false),
                     "冬季盛典丨http://127.0.0.1:1/b1"});
  w.home.show_banners(std::move(banners));
  w.home.rotate_banner();
  w.home.show_news(kSampleAnnouncements, kSampleNews);
  std::vector<ShownHero> heroes;
  for (int k = 1; k <= FREE_HERO_COUNT; ++k) {
    heroes.push_back({ready_for_box(std::string(resourceBytes(IDR_HERO_PLACEHOLDER)), kHeroPicture, true),
                      "英雄" + std::to_string(k)});
  }
  w.home.show_free_heroes(std::move(heroes));
  w.activity.show_activity_rows(kSampleActivities);
  LiveResults results;
  results.anchors = {"小明", "阿花"};
  results.audiences = {"1.2万", "865"};
  results.sources = {"斗鱼", "虎牙"};
  results.links = {"http://127.0.0.1:1/l1", "http://127.0.0.1:1/l2"};
  std::vector<TileItem> cards = {{"", L"巅峰赛冲分", 0}, {"", L"新手教学", 0}};
  w.live.hand_over_cards(std::move(cards), std::move(results), 2);
}

// The main window's tree with `page` shown and its tab selected, without starting the page's
// loading (which would replace the samples).
inline ReadNode readPage(MainWindow& w, UiDriver& ui, Page page) {
  select_tab(w, page == Page::kHome ? kTabHome : page == Page::kLive ? kTabLive : kTabActivity);
  w.show_page(page);
  ui.pump();
  return readTree(w.window);
}

// Opens the main menu by its button (its own loop runs the steps), reads it, opens the skin
// submenu by hovering its item, reads that, and closes the cascade.
struct MenuTrees {
  ReadNode main, skins;
  bool read = false;
};
inline MenuTrees readMainMenus(MainWindow& w, UiDriver& ui) {
  MenuTrees trees;
  MenuScript script;
  script.waitFor([&] { return menuShown(w.main_menu.window()); });
  script.then([&] { trees.main = readTree(w.main_menu.window()); });
  script.then([&] { hoverMenuItem(w.main_menu.window(), 3); });
  script.waitFor([&] { return menuShown(w.skin_menu.window()); });
  script.then([&] {
    trees.skins = readTree(w.skin_menu.window());
    trees.read = true;
    PostMessageW(w.main_menu.window(), WM_CLOSE, 0, 0);
  });
  POINT p{672, 18};
  ClientToScreen(w.window, &p);
  SetCursorPos(p.x, p.y);
  PostMessageW(w.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(672, 18));
  PostMessageW(w.window, WM_LBUTTONUP, 0, MAKELPARAM(672, 18));
  ui.pumpUntil([&] { return script.finished() || script.timedOut(); }, 15000);
  ui.pumpUntil([] { return menuWindows().empty(); }, 5000);
  return trees;
}

// Opens the about dialog, reads it and closes it again.
inline ReadNode readAboutDialog(MainWindow& w, UiDriver& ui) {
  w.about.open_about_dialog();
  ui.pumpUntil([&] {
    AboutDialog* d = w.about.about_dialog();
    return d && IsWindowVisible(d->window) && !d->about_host.chrome().animating();
  }, 5000);
  ReadNode tree = w.about.about_dialog() ? readTree(w.about.about_dialog()->window) : ReadNode{};
  w.about.close_about_dialog();
  ui.pumpUntil([&] { return IsWindowEnabled(w.window) != 0; }, 5000);
  return tree;
}

}  // namespace xh::test
