#pragma once
// Navigation strip and title bar: the handlers bound to the four tabs and the three title
// buttons. A tab shows its page (MainWindow::show_page); the loading overlay stands in for the
// live grid while the search runs, and over the activity list until its rows. Which tab is
// selected is read back from the tabs' pictures. Every handler runs on the UI thread.
#include <windows.h>

#include <optional>
#include <string_view>

namespace xh {

class Button;
class MainWindow;

inline constexpr int kTabCount = 4;
enum Tab : int { kTabHome = 1, kTabLive = 2, kTabActivity = 3, kTabMore = 4 };

// Encoded pictures of tab `tab` (1..4): unselected, hover and selected (the pressed look).
struct TabPictures {
  std::string_view normal, hover, selected;
};
TabPictures tab_pictures(int tab);

// Gives tab `tab`'s button its three state pictures: the selected picture in all three when
// it is the selected tab, else its own unselected, hover and selected pictures.
void show_tab_pictures(Button& button, int tab, bool selected);
// Tab `tab` (1..4) selected, every other tab unselected.
void select_tab(MainWindow& w, int tab);
// The tab whose normal picture is its selected one (1..4), 0 when none is.
int selected_tab(const MainWindow& w);

void show_home_page(MainWindow& w);
void show_live_page(MainWindow& w);
void refresh_live_page(MainWindow& w);
void show_activity_page(MainWindow& w);
// Shows the loading overlay exactly while the page on screen waits for its first results, and
// the live grid only when it does not; called on every page change and when a load finishes.
void show_page_loading_state(MainWindow& w);

// --- Keyboard ---------------------------------------------------------------------------------
// Tab and Shift+Tab walk the tab strip, the shown page's content (banner, announcements, news,
// hero strip; the card grid; the activity list) and the title buttons, then wrap.
void set_tab_order(MainWindow& w);
// Up and Down on a focused tab switch to the tab above or below (the disabled one skipped,
// wrapping) as its click does; the focus moves along the strip. (The live page's posted click
// that gives its grid the focus is left out while the keys hold the focus.)
void bind_tab_keys(MainWindow& w);
// The tab (1..3) `step` tabs from `tab` among the enabled ones, wrapping.
int neighbour_tab(int tab, int step);
// The window's own keys, for its message hook: Ctrl+Tab and Ctrl+Shift+Tab switch to the next
// and previous page, Ctrl+1..3 to that page, each as the tab's click does; Alt, F10 and
// Shift+F10 open the main menu. The answer for the message, or nothing to let it go on.
std::optional<LRESULT> answer_window_keys(MainWindow& w, UINT message, WPARAM wparam, LPARAM lparam);
// The main menu opened from the keys: its first enabled item highlighted.
void open_main_menu_by_keys(MainWindow& w);

void minimise_main_window(MainWindow& w);
// Screen point where the main menu opens: below-left of the menu button.
POINT main_menu_position(const MainWindow& w);
void open_main_menu(MainWindow& w);

}  // namespace xh
