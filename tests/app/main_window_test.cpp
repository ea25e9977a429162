// The composed main window, built in this process exactly as the program builds it (under an
// instance name of its own), driven with real messages: its tree of controls, the pages each
// tab shows, the title bar, the menus, the skins, the about dialog and the cache command.
#include "app/main_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/activity_page.h"
#include "app/cache.h"
#include "app/content_on_screen.h"
#include "app/home_content.h"
#include "app/navigation.h"
#include "app/skins_about.h"
#include "content/endpoints.h"
#include "support/content_server_process.h"
#include "support/menu_script.h"
#include "support/ui_driver.h"
#include "assets/picture_ids.h"
#include "ui/primitives/drawing.h"
#include "ui/controls/menu_item_control.h"

namespace xh {
namespace {

using test::MenuScript;
using test::UiDriver;

// A main window of its own for each test, composed as the program composes it.
std::unique_ptr<MainWindow> composed() {
  // create_main_window makes the window and compose_main_window builds every control into *w,
  // under an instance name of its own.
  auto w = std::make_unique<MainWindow>();
  HWND window = create_main_window();
  compose_main_window(*w, window, {"xh-test-main-window"});
  return w;
}

// A fresh window for each test. SetUp moves it to kMainWindowX and kMainWindowY and brings it
// forward, so the fixed client coordinates used by clicks and probes land on the same controls
// every time.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(w->window, nullptr);
    SetWindowPos(w->window, nullptr, kMainWindowX, kMainWindowY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(w->window);
    ui.pump();
  }
  // The menu button's click runs the menu's own loop, where the script's steps run; the
  // script ticks until it is gone, so the queue is never quiet meanwhile.
  void clickMenuButton(MenuScript& script) {
    // (672, 18) is a client point inside the menu button, whose bounds run 657 to 687 across and 5
    // to 32 down. The cursor is put there too, so the button sees the mouse over it when the
    // posted press arrives.
    POINT p{672, 18};
    ClientToScreen(w->window, &p);
    SetCursorPos(p.x, p.y);
    // Posted rather than sent: the press opens the menu's own loop, which must run inside
    // pumpUntil so the script's steps can act on it.
    PostMessageW(w->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(672, 18));
    PostMessageW(w->window, WM_LBUTTONUP, 0, MAKELPARAM(672, 18));
    ui.pumpUntil([&] { return script.finished() || script.timedOut(); }, 15000);
    // Waits until every menu window is gone, so the next step starts with no popup left over.
    ui.pumpUntil([] { return test::menuWindows().empty(); }, 5000);
  }
  // Clicks the middle of the control's bounds, which are in the window's client coordinates.
  void clickCentre(const Control& c) {
    ui.click(static_cast<int>(c.left() + c.width() / 2), static_cast<int>(c.top() + c.height() / 2));
  }

  // Members initialise in declaration order: owned first, then w from it, then ui from w->window.
  // Moving them around would read an empty pointer.
  std::unique_ptr<MainWindow> owned = composed();
  MainWindow* w = owned.get();
  UiDriver ui{w->window};
};

// --- The composed tree -----------------------------------------------------------------------

struct Expected {
  const char* name;
  const Control* control;
  int kind;
  RectF rect;
  const Control* parent;
  bool visible;
};

// Each control is checked for its kind, bounds, parent (top is nullptr, meaning the top level),
// visibility and host window. The activity list, the loading overlay and the live canvas exist
// from the start but are hidden. The title buttons are ordinary controls: the host has no caption
// buttons or title label of its own, and it is not layered.
TEST_F(MainWindowTest, EveryControlHasItsKindPlaceParentAndVisibility) {
  const Control* top = nullptr;
  std::vector<Expected> table = {
      {"logo_picture", &w->logo_picture, kKindImageBox, rectF(2, 5, 149, 32), top, true},
      {"nav_panel", &w->nav_panel, kKindImageBox, rectF(1, 41, 142, 471), top, true},
      {"latency_label", &w->latency_label, kKindLabel, rectF(26, 521, 100, 20), top, true},
      {"latency_icon", &w->latency_icon, kKindImageBox, rectF(10, 521, 16, 16), top, true},
      {"activity_list", &w->activity_list, kKindCellList, rectF(143, 41, 598, 471), top, false},
      {"loading_overlay", &w->loading_overlay, kKindImageBox, rectF(143, 41, 598, 472), top, false},
      {"home_panel", &w->home_panel, kKindImageBox, rectF(143, 41, 598, 472), top, true},
      {"banner_picture", &w->banner_picture, kKindImageBox, rectF(143, 41, 598, 250), &w->home_panel, true},
      {"hero_strip", &w->hero_strip, kKindImageBox, rectF(143, 436, 598, 76), &w->home_panel, true},
      {"hero_pictures[0]", &w->hero_pictures[0], kKindImageBox, rectF(156, 439, 28, 70), &w->hero_strip, true},
      {"status_label", &w->status_label, kKindLabel, rectF(300, 515, 438, 30), top, true},
      {"live_canvas", &w->live_canvas, kKindTileGrid, rectF(144, 42, 597, 470), top, false},
      {"news_lists[0]", &w->news_lists[0], kKindListControl, rectF(144, 292, 298, 143), &w->home_panel, true},
      {"news_lists[1]", &w->news_lists[1], kKindListControl, rectF(443, 292, 298, 143), &w->home_panel, true},
      {"skin_background", &w->skin_background, kKindImageBox, rectF(1, 1, 742, 547), top, true},
      {"close_button", &w->close_button, kKindButtonCreated, rectF(707, 5, 30, 27), top, true},
      {"minimise_button", &w->minimise_button, kKindButtonCreated, rectF(682, 5, 30, 27), top, true},
      {"menu_button", &w->menu_button, kKindButtonCreated, rectF(657, 5, 30, 27), top, true},
  };
  // The seven remaining hero slots, indexes 1 to 7, are 70 pixels square at these x positions.
  // Slot 0 is the narrow 28 by 70 one in the table.
  const int heroX[7] = {194, 272, 350, 427, 504, 582, 660};
  for (int i = 0; i < 7; ++i)
    table.push_back({"hero picture", &w->hero_pictures[i + 1], kKindImageBox, rectF(heroX[i], 439, 70, 70), &w->hero_strip, true});
  // Tabs are 44 pixels apart: tab k starts at y = 83 + 44k, so the fourth (k = 3) spans 215 to
  // 259.
  for (int k = 0; k < 4; ++k)
    table.push_back({"nav tab", &w->nav_tabs[k], kKindButtonCreated, rectF(13, 83 + 44 * k, 124, 44), &w->nav_panel, true});

  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(e.control->created());
    EXPECT_EQ(e.control->kind(), e.kind);
    EXPECT_EQ(e.control->bounds(), e.rect);
    EXPECT_EQ(e.control->parentControl(), e.parent);
    EXPECT_EQ(e.control->visible(), e.visible);
    EXPECT_EQ(e.control->hostWindow(), w->window);
  }
  EXPECT_EQ(w->loading_overlay_handle, &w->loading_overlay);
  EXPECT_EQ(w->home_panel_handle, &w->home_panel);
  EXPECT_TRUE(IsWindowVisible(w->window));
  EXPECT_TRUE(w->main_host.chrome().captionButtons().empty());
  EXPECT_EQ(w->main_host.chrome().titleLabel(), nullptr);
  EXPECT_FALSE(w->main_host.isLayered());
}

// The top-level sibling list is built from firstControl through nextSibling. The skin picture must
// come after every page and the nav panel, and before the three title buttons.
TEST_F(MainWindowTest, TopLevelStackingPutsTheSkinOverThePagesAndUnderTheTitleButtons) {
  std::vector<const Control*> order;
  for (Control* c = w->main_host.firstControl(); c; c = c->nextSibling()) order.push_back(c);
  // A control missing from the list gets the list's size as its position, so any comparison
  // involving it turns out wrong and the test fails.
  auto at = [&](const Control* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  for (const Control* page : {(const Control*)&w->home_panel, (const Control*)&w->live_canvas,
                              (const Control*)&w->activity_list, (const Control*)&w->nav_panel})
    EXPECT_LT(at(page), at(&w->skin_background));
  for (const Button* b : {&w->close_button, &w->minimise_button, &w->menu_button})
    EXPECT_GT(at(b), at(&w->skin_background));
}

// The skin picture lies over the pages, so it is disabled and unfocusable and takes no input. The
// first news list has four columns, and column 4 has width 0.
TEST_F(MainWindowTest, StartsOnTheHomePageWithTheFirstTabSelectedAndTheFourthDisabled) {
  EXPECT_EQ(selected_tab(*w), kTabHome);
  EXPECT_TRUE(w->nav_tabs[3].disabled());
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(w->nav_tabs[k].disabled());
  EXPECT_EQ(w->status_label.labelText(), "Beta1.1.0820");
  EXPECT_EQ(w->news_lists[0].columnCount(), 4);
  EXPECT_EQ(w->news_lists[0].columnWidth(4), 0);
  EXPECT_EQ(w->skin_background.picture(), skin_picture(1));
  EXPECT_TRUE(w->skin_background.disabled());
  EXPECT_FALSE(w->skin_background.focusable());
}

// --- Navigation ------------------------------------------------------------------------------

struct PageCase {
  const char* name;
  int tab;
  bool home, activity, live;  // what must show (live: the canvas or the loading overlay)
};

// The cases visit every pair of pages in both directions, so a page left visible by any step shows
// up in the next one. For each tab, both its normal and hover pictures equal the selected picture
// only when it is the chosen tab. On the live page exactly one of the canvas and the loading
// overlay is visible.
TEST_F(MainWindowTest, EachTabShowsItsPageAndSelectsOnlyItself) {
  const PageCase cases[] = {
      {"live", kTabLive, false, false, true},
      {"activity", kTabActivity, false, true, false},
      {"home", kTabHome, true, false, false},
      {"activity again", kTabActivity, false, true, false},
      {"live again", kTabLive, false, false, true},
      {"home again", kTabHome, true, false, false},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Tabs are numbered from 1, so tab k is nav_tabs[k - 1].
    clickCentre(w->nav_tabs[c.tab - 1]);
    ui.pump();
    EXPECT_EQ(selected_tab(*w), c.tab);
    for (int k = 1; k <= kTabCount; ++k) {
      const TabPictures p = tab_pictures(k);
      EXPECT_EQ(w->nav_tabs[k - 1].normalImage() == p.selected, k == c.tab) << "tab " << k;
      EXPECT_EQ(w->nav_tabs[k - 1].hoverImage() == p.selected, k == c.tab) << "tab " << k;
    }
    EXPECT_EQ(w->home_panel.visible(), c.home);
    EXPECT_EQ(w->activity_list.visible(), c.activity);
    if (c.live) {
      EXPECT_NE(w->live_canvas.visible(), w->loading_overlay.visible()) << "the grid or the overlay";
    } else {
      EXPECT_FALSE(w->live_canvas.visible());
    }
    if (c.home) {
      EXPECT_FALSE(w->loading_overlay.visible());
    }
  }
}

// --- Keys ------------------------------------------------------------------------------------

TEST_F(MainWindowTest, TabWalksTheStripThePagesContentAndTheTitleButtonsThenWraps) {
  // The Tab order is the three enabled tabs, then the shown page's content, then the title buttons
  // from menu to close. The disabled fourth tab is not a stop.
  const std::vector<Control*> strip = {&w->nav_tabs[0], &w->nav_tabs[1], &w->nav_tabs[2]};
  const std::vector<Control*> title = {&w->menu_button, &w->minimise_button, &w->close_button};
  struct WalkCase {
    const char* name;
    Page page;
    std::vector<Control*> content;
  };
  const WalkCase cases[] = {
      {"home", Page::kHome, {&w->banner_picture, &w->news_lists[0], &w->news_lists[1], &w->hero_strip}},
      {"live", Page::kLive, {&w->live_canvas}},
      {"activity", Page::kActivity, {&w->activity_list}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    w->show_page(c.page);
    std::vector<Control*> stops = strip;
    stops.insert(stops.end(), c.content.begin(), c.content.end());
    stops.insert(stops.end(), title.begin(), title.end());
    // Starting on the close button, the last stop, means the first Tab must wrap round to the
    // first tab.
    w->main_host.input().focus(&w->close_button, true);
    ui.pump();
    // i runs up to stops.size() inclusive, so the last press wraps again. On the home page there
    // are 3 + 4 + 3 = 10 stops, and presses 1 and 11 both land on the first tab.
    for (std::size_t i = 0; i <= stops.size(); ++i) {
      ui.keyDown(VK_TAB);
      EXPECT_EQ(w->main_host.input().focused(), stops[i % stops.size()]) << "Tab " << i + 1;
      EXPECT_EQ(w->main_host.input().keyboardFocus(), stops[i % stops.size()]);
    }
    // Now on the first tab; Shift+Tab goes back round to the close button and on.
    for (std::size_t i = 0; i < stops.size(); ++i) {
      ui.keyDownHolding(VK_TAB, {VK_SHIFT});
      EXPECT_EQ(w->main_host.input().focused(), stops[stops.size() - 1 - i]) << "Shift+Tab " << i + 1;
    }
  }
}

// Compares the tab's drawn pixels with its plain look. Focus given with focus(…, true) draws a
// frame, and the frame goes when the focus moves on. A press on the close button released
// elsewhere gives it the focus but draws no frame.
TEST_F(MainWindowTest, AButtonTheKeysReachShowsADottedFrameAClickDoesNot) {
  Button& tab = w->nav_tabs[kTabActivity - 1];
  const std::vector<ColourWord> plain = test::surfacePixels(tab);
  w->main_host.input().focus(&tab, true);
  ui.pump();
  EXPECT_FALSE(test::firstDifference(plain, test::surfacePixels(tab), static_cast<int>(tab.width())).empty())
      << "the keyboard's focus shows";
  w->main_host.input().focus(&w->nav_tabs[0], true);
  ui.pump();
  EXPECT_EQ(test::firstDifference(plain, test::surfacePixels(tab), static_cast<int>(tab.width())), "")
      << "and goes with it";
  // The close button taken by a press (not released over it: no click) shows no frame.
  Button& close = w->close_button;
  const std::vector<ColourWord> closePlain = test::surfacePixels(close);
  ui.press(static_cast<int>(close.left()) + 5, static_cast<int>(close.top()) + 5);
  ui.moveTo(400, 300);
  ui.release(400, 300);
  EXPECT_EQ(w->main_host.input().focused(), &close);
  // The mouse moves off again so the pixels are not compared while the button looks hovered.
  ui.moveTo(400, 300);
  EXPECT_EQ(test::firstDifference(closePlain, test::surfacePixels(close), static_cast<int>(close.width())), "");
}

// Down and Up move round the enabled tabs and skip the disabled fourth: Down from activity (3)
// goes to home (1), and Up from home goes to activity. Ctrl+Tab and Ctrl+Shift+Tab move round the
// same ring. Ctrl plus a digit picks that tab, while Ctrl+4 changes nothing.
TEST_F(MainWindowTest, UpAndDownOnTheStripAndCtrlKeysSwitchPagesAsAClickDoes) {
  struct Step {
    const char* name;
    WPARAM key;
    std::vector<int> held;
    int tab;  // selected afterwards
    Page page;
  };
  const Step steps[] = {
      {"Down", VK_DOWN, {}, kTabLive, Page::kLive},
      {"Down", VK_DOWN, {}, kTabActivity, Page::kActivity},
      {"Down past the disabled tab", VK_DOWN, {}, kTabHome, Page::kHome},
      {"Up round", VK_UP, {}, kTabActivity, Page::kActivity},
      {"Up", VK_UP, {}, kTabLive, Page::kLive},
      {"Ctrl+Tab", VK_TAB, {VK_CONTROL}, kTabActivity, Page::kActivity},
      {"Ctrl+Tab round", VK_TAB, {VK_CONTROL}, kTabHome, Page::kHome},
      {"Ctrl+Shift+Tab round", VK_TAB, {VK_CONTROL, VK_SHIFT}, kTabActivity, Page::kActivity},
      {"Ctrl+1", '1', {VK_CONTROL}, kTabHome, Page::kHome},
      {"Ctrl+3", '3', {VK_CONTROL}, kTabActivity, Page::kActivity},
      {"Ctrl+4: no such page", '4', {VK_CONTROL}, kTabActivity, Page::kActivity},
      {"Ctrl+2", '2', {VK_CONTROL}, kTabLive, Page::kLive},
  };
  w->main_host.input().focus(&w->nav_tabs[0], true);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The strip's keys need the focus on a tab; the Ctrl keys work from anywhere.
    if (step.held.empty()) w->main_host.input().focus(&w->nav_tabs[selected_tab(*w) - 1], true);
    ui.keyDownHolding(step.key, step.held);
    ui.pump();
    EXPECT_EQ(selected_tab(*w), step.tab);
    EXPECT_EQ(w->shown_page(), step.page);
    if (step.held.empty()) {
      // The focus stays on the strip, on the tab now selected.
      EXPECT_EQ(w->main_host.input().keyboardFocus(), &w->nav_tabs[step.tab - 1]);
    }
  }
}

// F10, a lone Alt and Shift+F10 each open the main menu with the keyboard focus on its first
// enabled item. The script reads the highlighted item's text inside the menu's loop, then closes
// the menu with Escape.
TEST_F(MainWindowTest, F10AltAndShiftF10OpenTheMainMenuOnItsFirstEnabledItem) {
  struct Case {
    const char* name;
    WPARAM key;
    bool shift;
  };
  // Shift+F10 asks for a context menu as the key goes down; its release is left out, as the
  // released key would reach the menu window, not the main window.
  for (const Case& c : {Case{"F10", VK_F10, false}, Case{"Alt", VK_MENU, false}, Case{"Shift+F10", VK_F10, true}}) {
    SCOPED_TRACE(c.name);
    const WPARAM key = c.key;
    std::wstring highlighted;
    MenuScript script;
    script.waitFor([&] { return test::menuShown(w->main_menu.window()); });
    script.then([&] {
      if (HostWindow* menuHost = HostWindow::fromWindow(w->main_menu.window())) {
        if (auto* item = dynamic_cast<MenuItemControl*>(menuHost->input().keyboardFocus())) highlighted = item->item().text;
      }
      PostMessageW(w->main_menu.window(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    if (c.shift) {
      // A posted message carries no modifier state, so Shift is marked down in this thread's key
      // state. It is cleared again once the menu has run, so later cases and tests see no held
      // Shift.
      BYTE state[256]{};
      GetKeyboardState(state);
      state[VK_SHIFT] = 0x80;
      SetKeyboardState(state);
      PostMessageW(w->window, WM_SYSKEYDOWN, key, 1);
    } else {
      // The lParam values have the shape of a real key press: repeat count 1, bit 29 set for Alt
      // as the context code, and the key-up value also setting the previous-state and transition
      // bits.
      PostMessageW(w->window, WM_SYSKEYDOWN, key, key == VK_MENU ? 0x20000001 : 1);
      PostMessageW(w->window, WM_SYSKEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
    ui.pumpUntil([&] { return script.finished() || script.timedOut(); }, 15000);
    if (c.shift) {
      BYTE state[256]{};
      GetKeyboardState(state);
      state[VK_SHIFT] = 0;
      SetKeyboardState(state);
    }
    ui.pumpUntil([] { return test::menuWindows().empty(); }, 5000);
    EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
    // The first item (the latency line) is disabled and the second a separator.
    EXPECT_EQ(highlighted, widen("皮肤更换"));
  }
}

// After moving to the live tab, a click on the disabled fourth tab changes neither the selection
// nor that tab's picture, and the home page stays hidden.
TEST_F(MainWindowTest, TheFourthTabIgnoresClicks) {
  clickCentre(w->nav_tabs[kTabLive - 1]);
  ui.pump();
  clickCentre(w->nav_tabs[kTabMore - 1]);
  ui.pump();
  EXPECT_EQ(selected_tab(*w), kTabLive);
  EXPECT_EQ(w->nav_tabs[kTabMore - 1].normalImage(), tab_pictures(kTabMore).normal);
  EXPECT_FALSE(w->home_panel.visible());
}

// hitTest starts from the last control, the topmost. Points covered only by the skin must hit
// nothing, and points over controls must reach them, so the skin picture is passed over even
// though it lies on top of them.
TEST_F(MainWindowTest, TheSkinPictureNeverTakesTheMouse) {
  // Points where only the skin lies over the frame, and points over controls beneath it.
  struct Probe {
    int x, y;
    const Control* expected;
  } probes[] = {
      {400, 20, nullptr},
      {5, 530, nullptr},
      {60, 105, &w->nav_tabs[0]},
      {300, 150, &w->banner_picture},
      {720, 18, &w->close_button},
  };
  for (const Probe& p : probes) {
    Control* hit = hitTest(w->main_host.lastControl(), static_cast<float>(p.x), static_cast<float>(p.y));
    EXPECT_NE(hit, &w->skin_background) << p.x << "," << p.y;
    if (p.expected) {
      EXPECT_EQ(hit, p.expected) << p.x << "," << p.y;
    }
  }
}

// (60, 150) lies in the second tab, which spans y 127 to 171. A right click there does nothing
// while the home page shows. Once the live page is open and its first search has ended, the same
// right click starts the search again and leaves the live tab selected.
TEST_F(MainWindowTest, RightClickOnTheLiveTabReloadsOnlyWhileTheLivePageShows) {
  w->live.clear_live_search_started();
  ui.rightClick(60, 150);  // the live tab while the home page shows
  ui.pump();
  EXPECT_FALSE(w->live.live_search_started());
  clickCentre(w->nav_tabs[kTabLive - 1]);
  ui.pump();
  EXPECT_TRUE(w->live.live_search_started());
  // No content server answers here: the search ends with no cards, and a right click while the
  // live page shows starts it again.
  ASSERT_TRUE(ui.pumpUntil([&] { return w->live.live_search_state() == 0; }, 30000));
  w->live.clear_live_search_started();
  ui.rightClick(60, 150);
  ui.pump();
  EXPECT_TRUE(w->live.live_search_started());
  EXPECT_EQ(selected_tab(*w), kTabLive);
}

// --- Menus -----------------------------------------------------------------------------------

RECT windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Writes 1536 bytes into the cache folder, so the expected size text comes from a folder that is
// not empty. The menu is then opened at two window positions: its left edge must be the window's x
// plus 652 and its top the window's y plus 21. Each time, item 1's text must be the current size.
TEST_F(MainWindowTest, MainMenuOpensBelowTheMenuButtonAtEveryWindowPositionWithTheCacheSizeNow) {
  const std::wstring cache = cache_folder_path();
  CreateDirectoryW(cache.c_str(), nullptr);
  const std::wstring file = cache + L"\\menu-test.bin";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const std::string bytes(1536, 'x');
  DWORD written = 0;
  WriteFile(h, bytes.data(), 1536, &written, nullptr);
  CloseHandle(h);
  const std::string expectedSize = cache_size_text();

  const POINT places[] = {{50, 50}, {300, 200}};
  for (const POINT& at : places) {
    SetWindowPos(w->window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ui.pump();
    // Marks the size line stale, so the check below proves the menu rewrote it on opening.
    w->cache_menu.itemText(1, "stale");
    RECT shown{};
    MenuScript script;
    script.waitFor([&] {  return test::menuShown(w->main_menu.window()); });
    script.then([&] {
      shown = windowRect(w->main_menu.window());
      PostMessageW(w->main_menu.window(), WM_CLOSE, 0, 0);
    });
    clickMenuButton(script);
    EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
    EXPECT_EQ(shown.left, at.x + 652);
    EXPECT_EQ(shown.top, at.y + 21);
    EXPECT_EQ(w->cache_menu.itemText(1), expectedSize);
  }
  DeleteFileW(file.c_str());
}

// Items are numbered from 1. Main item 1 is disabled although it holds the cache submenu, and the
// same cache menu is reached again from item 4. Of the skins, only the first starts checked, and
// all three menus share kMenuAccent.
TEST_F(MainWindowTest, MenusHoldTheirItemsAccentAndTheFirstSkinChecked) {
  const PopupMenu& main = w->main_menu;
  ASSERT_EQ(main.itemCount(), 6);
  EXPECT_EQ(main.item(1)->submenu, &w->cache_menu);
  EXPECT_EQ(main.item(1)->state, kMenuItemDisabled);
  EXPECT_EQ(main.item(2)->kind, kMenuSeparator);
  EXPECT_EQ(main.item(3)->submenu, &w->skin_menu);
  EXPECT_EQ(main.item(4)->submenu, &w->cache_menu);
  EXPECT_EQ(main.itemText(6), "关于");
  ASSERT_EQ(w->cache_menu.itemCount(), 3);
  EXPECT_EQ(w->cache_menu.itemState(1), kMenuItemDisabled);
  EXPECT_EQ(w->cache_menu.itemText(3), "清理缓存");
  ASSERT_EQ(w->skin_menu.itemCount(), kSkinCount);
  for (int n = 1; n <= kSkinCount; ++n) {
    EXPECT_EQ(w->skin_menu.itemText(n), kSkinNames[n - 1]);
    EXPECT_EQ(w->skin_menu.itemState(n), n == 1 ? kMenuItemChecked : kMenuItemNormal) << "skin " << n;
  }
  for (const PopupMenu* m : {&w->main_menu, &w->cache_menu, &w->skin_menu})
    EXPECT_EQ(m->accentColour(), kMenuAccent);
}

// Hovering main item 3 opens the skins submenu, and clicking skin 3 there moves the check to it
// alone and shows its picture. The skin picture stays disabled. Applying the current skin again
// keeps its check, and applying another skin moves the check.
TEST_F(MainWindowTest, ChoosingSkinThreeMovesTheCheckMarkAndCrossFadesThePicture) {
  MenuScript script;
  script.waitFor([&] { return test::menuShown(w->main_menu.window()); });
  script.then([&] { test::hoverMenuItem(w->main_menu.window(), 3); });
  script.waitFor([&] { return test::menuShown(w->skin_menu.window()); });
  script.then([&] { test::clickMenuItem(w->skin_menu.window(), 3); });
  clickMenuButton(script);
  EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  for (int n = 1; n <= kSkinCount; ++n)
    EXPECT_EQ(w->skin_menu.itemState(n), n == 3 ? kMenuItemChecked : kMenuItemNormal) << "skin " << n;
  EXPECT_EQ(w->skin_background.picture(), skin_picture(3));
  EXPECT_TRUE(w->skin_background.disabled());
  // The same skin again keeps its mark.
  apply_skin(*w, 3);
  EXPECT_EQ(w->skin_menu.itemState(3), kMenuItemChecked);
  apply_skin(*w, 1);
  EXPECT_EQ(w->skin_menu.itemState(1), kMenuItemChecked);
  EXPECT_EQ(w->skin_menu.itemState(3), kMenuItemNormal);
}

// --- About dialog ----------------------------------------------------------------------------

bool aboutOpen(const MainWindow& w) {
  // Open means the dialog exists, its window is visible and its opening animation has finished, so
  // the checks that follow see its settled state.
  AboutDialog* d = w.about.about_dialog();
  return d && IsWindowVisible(d->window) && !d->about_host.chrome().animating();
}

// Opens the dialog three times through main item 6 and closes it a different way each time, so it
// must be made anew and behave alike. While it shows it is layered, sized kAboutWidth by
// kAboutHeight, owned by the main window, and the main window is disabled. Once its window is
// destroyed, the main window is enabled again.
TEST_F(MainWindowTest, AboutDialogDisablesTheMainWindowUntilClosedAndOpensAgainAlike) {
  enum Close { kByButton, kByDoubleClick, kByEscape };
  for (Close how : {kByButton, kByDoubleClick, kByEscape}) {
    SCOPED_TRACE(how == kByButton ? "closed by its button" : how == kByDoubleClick ? "closed by a double click" : "closed by Escape");
    {
      MenuScript script;
      script.waitFor([&] { return test::menuShown(w->main_menu.window()); });
      script.then([&] { test::clickMenuItem(w->main_menu.window(), 6); });
      clickMenuButton(script);
      EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
    }
    ASSERT_TRUE(ui.pumpUntil([&] { return aboutOpen(*w); }, 5000));

    AboutDialog& d = *w->about.about_dialog();
    // GetClassNameW truncates to the 16-character buffer, so a longer class name would not compare
    // equal.
    wchar_t className[16] = {};
    GetClassNameW(d.window, className, 16);
    EXPECT_STREQ(className, kAboutClassName);
    const RECT r = windowRect(d.window);
    EXPECT_EQ(r.right - r.left, kAboutWidth);
    EXPECT_EQ(r.bottom - r.top, kAboutHeight);
    EXPECT_EQ(GetWindow(d.window, GW_OWNER), w->window);
    EXPECT_TRUE(GetWindowLongPtrW(d.window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_FALSE(IsWindowEnabled(w->window));
    EXPECT_EQ(d.about_close_button.tipText(), "关闭");
    EXPECT_EQ(d.about_close_button.bounds(), rectF(534, 31, 25, 25));
    EXPECT_EQ(d.about_drag_label.cursor(), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(d.about_host.chrome().closeAnimation(), 7);

    UiDriver dialog(d.window);
    // The handle is copied so the wait below checks IsWindow on it rather than reading through d
    // while the dialog closes.
    HWND closing = d.window;
    // (546, 43) is the middle of the close button, which spans 534 to 559 across and 31 to 56
    // down.
    if (how == kByButton) dialog.click(546, 43);
    else if (how == kByDoubleClick) dialog.doubleClick(300, 220);
    else dialog.keyDown(VK_ESCAPE);
    EXPECT_TRUE(ui.pumpUntil([&] { return !IsWindow(closing); }, 5000));
    EXPECT_TRUE(IsWindowEnabled(w->window));
  }
}

// Returning FALSE from WM_NCCREATE makes window creation with this class fail.
LRESULT CALLBACK refuseCreation(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) return FALSE;
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(MainWindowTest, AnAboutDialogThatCannotBeMadeLeavesTheMainWindowEnabled) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  // Frees the class name so the refusing class can take it. UnregisterClassW only returns failure
  // when no such class is registered, and the test ignores the result.
  UnregisterClassW(kAboutClassName, module);
  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = refuseCreation;
  wc.hInstance = module;
  wc.lpszClassName = kAboutClassName;
  ASSERT_TRUE(RegisterClassExW(&wc));
  w->about.open_about_dialog();
  ui.pump();
  EXPECT_TRUE(IsWindowEnabled(w->window));
  EXPECT_FALSE(aboutOpen(*w));
  UnregisterClassW(kAboutClassName, module);
}

// --- Cache command ---------------------------------------------------------------------------

struct MessageBoxSeen {
  std::wstring caption, text;
};
// Filled by answerMessageBox from inside the message box's own loop, and reset before each case.
MessageBoxSeen g_box;

// Reads and dismisses the message box that the cache command shows (it runs its own loop).
void CALLBACK answerMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  // Runs as a thread timer while the box's own loop turns. It finds a visible standard
  // dialog-class window of this thread, records the caption and the last non-empty Static text,
  // then kills the timer and posts OK.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND box, LPARAM timer) -> BOOL {
        wchar_t cls[32] = {}, caption[64] = {};
        GetClassNameW(box, cls, 32);
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(box)) return TRUE;
        GetWindowTextW(box, caption, 64);
        g_box.caption = caption;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM) -> BOOL {
              wchar_t childClass[32] = {}, text[256] = {};
              GetClassNameW(child, childClass, 32);
              GetWindowTextW(child, text, 256);
              if (std::wstring(childClass) == L"Static" && text[0]) g_box.text = text;
              return TRUE;
            },
            0);
        // Killing the timer first stops it firing again at a box that is already closing.
        KillTimer(nullptr, static_cast<UINT_PTR>(timer));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        // FALSE stops the enumeration after the first box found.
        return FALSE;
      },
      static_cast<LPARAM>(timer));
}

// --- Content put on screen ---------------------------------------------------------------------

TEST_F(MainWindowTest, ALatencyReadingSetsTheLabelsTextAndColourAndCrossFadesTheIcon) {
  // Worked readings: an echo of 50 ms shows 100ms in orange with the yellow icon, 120 shows 240ms
  // in red, 40 shows 80ms in green, and -1 shows 460ms in red. Each icon differs from the one
  // before, so every step must change the picture with a cross-fade.
  struct Case {
    int echo_ms;
    const char* text;
    RgbValue colour;
    int icon;
  };
  // Each reading changes the icon of the one before.
  const Case cases[] = {
      {50, "100ms", rgb(255, 128, 0), IDR_LATENCY_YELLOW},
      {120, "240ms", rgb(255, 0, 0), IDR_LATENCY_RED},
      {40, "80ms", rgb(0, 255, 0), IDR_LATENCY_GREEN},
      {-1, "460ms", rgb(255, 0, 0), IDR_LATENCY_RED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    w->home.show_latency(latency_display(c.echo_ms));
    EXPECT_EQ(w->latency_label.labelText(), c.text);
    EXPECT_EQ(w->latency_label.textColour(), argb(c.colour));
    EXPECT_EQ(w->latency_icon.picture(), resourceBytes(c.icon));
    EXPECT_EQ(w->latency_icon.changeDirection(), kCrossFade);
    ui.pump();
  }
}

// The heroes are shown only when FREE_HERO_COUNT of them come together, so a list one short leaves
// slot 1 as it was. With the full list, hero k goes to hero_pictures[k], leaving slot 0 alone, and
// its name becomes that slot's tooltip.
TEST_F(MainWindowTest, FreeHeroesGetTheirPicturesAndNamesAsTooltipsOnlyAllSevenTogether) {
  std::vector<ShownHero> heroes;
  for (int k = 1; k <= FREE_HERO_COUNT; ++k) {
    // Alternating two resource pictures makes neighbouring slots differ.
    std::string bytes(resourceBytes(k % 2 ? IDR_LATENCY_RED : IDR_LATENCY_GREEN));
    heroes.push_back({ready_for_box(std::move(bytes), kHeroPicture, true), "英雄" + std::to_string(k)});
  }
  const std::string before = w->hero_pictures[1].picture();
  w->home.show_free_heroes(std::vector<ShownHero>(heroes.begin(), heroes.end() - 1));
  EXPECT_EQ(w->hero_pictures[1].picture(), before) << "six heroes change nothing";
  w->home.show_free_heroes(heroes);
  for (int k = 1; k <= FREE_HERO_COUNT; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(w->hero_pictures[k].picture(), heroes[k - 1].picture.bytes);
    EXPECT_EQ(w->hero_pictures[k].tipText(), heroes[k - 1].name);
  }
  ui.pump();
}

// A message box appears only for two clicks close together in time: 400 ms apart shows nothing,
// and 50 ms apart shows the box. The timer answers the box within about 100 ms.
TEST_F(MainWindowTest, TwoClicksOnAnActivityTextFurtherApartThanTheClickWindowDoNothing) {
  w->activity.show_activity_rows({"公会争霸赛丨报名中丨请在游戏内公会界面报名。"});
  struct Case {
    const char* name;
    DWORD apart_ms;
    bool shown;
  };
  const Case cases[] = {{"400 ms apart", 400, false}, {"50 ms apart", 50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_box = {};
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, answerMessageBox);
    w->activity.on_activity_cell_clicked(w->activity_list, 1, kCellText, 0);
    // A condition that is never true makes pumpUntil simply pump for the given time.
    ui.pumpUntil([] { return false; }, static_cast<int>(c.apart_ms));
    w->activity.on_activity_cell_clicked(w->activity_list, 1, kCellText, 0);
    ui.pumpUntil([] { return false; }, 600);  // the box is answered by then; the window has run out
    KillTimer(nullptr, timer);
    EXPECT_EQ(!g_box.caption.empty(), c.shown);
  }
}

// For an absent folder and for one holding 2048 bytes in a subfolder, the command must report 0 B
// or 2 KB. It must then leave an empty cache folder in place and rewrite the size line to 0 B.
TEST_F(MainWindowTest, CleaningTheCacheFromItsMenuReportsTheAmountAndRefreshesTheSizeLine) {
  const std::wstring cache = cache_folder_path();
  struct Case {
    const char* name;
    int fileBytes;  // -1: no folder at all
    const wchar_t* amount;
  } cases[] = {
      {"absent folder", -1, L"0 B"},
      {"folder with files", 2048, L"2 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fileBytes < 0) {
      wchar_t temp[MAX_PATH + 1] = {};
      GetTempPathW(MAX_PATH + 1, temp);
      clean_cache_folder(cache, temp);  // empties it; then it goes too
      RemoveDirectoryW(cache.c_str());
      ASSERT_EQ(GetFileAttributesW(cache.c_str()), INVALID_FILE_ATTRIBUTES);
    } else {
      CreateDirectoryW(cache.c_str(), nullptr);
      CreateDirectoryW((cache + L"\\sub").c_str(), nullptr);
      HANDLE h = CreateFileW((cache + L"\\sub\\data.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      const std::string bytes(c.fileBytes, 'x');
      DWORD written = 0;
      WriteFile(h, bytes.data(), c.fileBytes, &written, nullptr);
      CloseHandle(h);
    }
    w->cache_menu.itemText(1, "stale");
    g_box = {};
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, answerMessageBox);
    // The command shows its box in its own loop, so the timer set just before it is what reads and
    // dismisses the box.
    clean_cache_command(*w);
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_box.caption, L"zu");
    EXPECT_EQ(g_box.text, std::wstring(L"缓存清理完毕哦~\r\n共清理:") + c.amount);
    EXPECT_TRUE(is_folder(cache));
    EXPECT_EQ(folder_size(cache), 0u);
    EXPECT_EQ(w->cache_menu.itemText(1), "0 B");
  }
}

// --- Ending the window -----------------------------------------------------------------------

// A message box of this process: owned by `owner` and visible, or any at all (owner nullptr).
HWND questionOwnedBy(HWND owner) {
  struct Search {
    HWND owner;
    HWND found = nullptr;
  } search{owner};
  EnumWindows(
      [](HWND box, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t cls[16]{};
        GetClassNameW(box, cls, 16);
        DWORD pid = 0;
        GetWindowThreadProcessId(box, &pid);
        // With an owner given, the box must be visible and owned by it. With nullptr, any
        // dialog-class window of this process counts, hidden or not.
        const bool wanted = !s->owner || (IsWindowVisible(box) && GetWindow(box, GW_OWNER) == s->owner);
        if (std::wstring(cls) == L"#32770" && pid == GetCurrentProcessId() && wanted) {
          s->found = box;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The version feed offers an update, so the composed window asks a question, and the test waits up
// to 30 s for that box. The window is then destroyed with the question unanswered. A watchdog
// thread stands ready to answer NO, and the test expects it was never needed and that no box is
// left.
TEST(MainWindowEnd, AnUnansweredUpdateQuestionDoesNotHoldTheEnd) {
  test::ContentServer server;  // its version feed offers an update
  ASSERT_TRUE(server.started()) << "tools/content_server.py did not start";
  Endpoints e;
  e.official_site = e.guide_page = e.stats_host = e.search_site = "http://127.0.0.1:1";
  e.feed_host = server.base();
  set_endpoints_for_testing(e);
  auto w = std::make_unique<MainWindow>();
  compose_main_window(*w, create_main_window(), {"xh-test-main-window-end"});
  const HWND owner = w->window;
  UiDriver ui(owner);
  ASSERT_TRUE(ui.pumpUntil([&] { return questionOwnedBy(owner) != nullptr; }, 30000));

  // Should the end wait for the question, a watchdog answers it after a while and says so.
  std::atomic<bool> ended{false}, answeredByWatchdog{false};
  std::thread watchdog([&] {
    // 100 sleeps of 100 ms give the end 10 seconds before the watchdog starts answering, every 200
    // ms.
    for (int i = 0; i < 100 && !ended; ++i) Sleep(100);
    while (!ended) {
      // The owner is gone by now: any box of this process is the question.
      if (HWND box = questionOwnedBy(nullptr)) {
        answeredByWatchdog = true;
        PostMessageW(box, WM_COMMAND, IDNO, 0);
      }
      Sleep(200);
    }
  });
  // Destroying the window while the question is open is the step under test. ended is set only
  // once it returns, and that is what stops the watchdog.
  w.reset();
  ended = true;
  watchdog.join();
  reset_endpoints_for_testing();
  EXPECT_FALSE(answeredByWatchdog);
  EXPECT_EQ(questionOwnedBy(nullptr), nullptr);
}

}  // namespace
}  // namespace xh
