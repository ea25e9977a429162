#pragma once
// The program's main window and every engine object on it. One object owns every control as a
// member, so each control's address (its handle) stays valid for the window's life, and the
// pages that hold what the content brought; its end stops the threads working for it.
#include <windows.h>

#include <array>
#include <memory>
#include <string_view>

#include "app/activity_page.h"
#include "app/home_content.h"
#include "app/live_page.h"
#include "app/shell.h"
#include "app/skins_about.h"
#include "app/ui_thread.h"
#include "ui/controls/cell_list.h"
#include "ui/controls/label_control.h"
#include "ui/controls/list_control.h"
#include "ui/controls/popup_menu.h"
#include "ui/core/button.h"
#include "ui/host/host_window.h"
#include "ui/core/image_box.h"
#include "ui/core/tile_grid.h"

namespace xh {

inline constexpr char kMainWindowTitle[] = "星河助手";
inline constexpr int kMainWindowX = 50, kMainWindowY = 50;
inline constexpr int kMainWindowWidth = 742, kMainWindowHeight = 547;

enum class Page { kHome, kLive, kActivity };

// nav_tabs[0..3] are the four tabs; hero_pictures[0] the caption picture, [1..7] the heroes;
// news_lists[0] the announcements, [1] the news.
class MainWindow {
 public:
  MainWindow();
  // Ends the threads working for the window, drops what they posted, then destroys it.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The main window composed on `window`, or nullptr (timer callbacks find theirs here).
  static MainWindow* of(HWND window);

  // Makes the page's controls visible and every other page's hidden, and remembers the page.
  //   page       shown            hidden
  //   home       home_panel       activity_list, loading_overlay, live_canvas
  //   live       live_canvas      activity_list, home_panel, loading_overlay
  //   activity   activity_list    loading_overlay, home_panel, live_canvas
  void show_page(Page page);
  Page shown_page() const { return shown_page_; }

  // For workers started by the window and its pages.
  UiPoster poster() const { return UiPoster(alive_); }

  HWND window = nullptr;
  HostWindow main_host;
  ImageBox logo_picture;
  ImageBox nav_panel;
  LabelControl latency_label;
  std::array<Button, 4> nav_tabs;
  ImageBox latency_icon;
  CellList activity_list;
  ImageBox loading_overlay;
  ImageBox home_panel;
  Control* loading_overlay_handle = nullptr;
  Control* home_panel_handle = nullptr;
  ImageBox banner_picture;
  ImageBox hero_strip;
  std::array<ImageBox, 8> hero_pictures;
  LabelControl status_label;
  TileGrid live_canvas;
  std::array<ListControl, 2> news_lists;
  ImageBox skin_background;
  Button close_button;
  Button minimise_button;
  Button menu_button;
  PopupMenu main_menu;
  PopupMenu cache_menu;
  PopupMenu skin_menu;

  HomePage home{*this};
  LivePage live{*this};
  ActivityPage activity{*this};
  AboutBox about{*this};

  // The event that marks this as the running instance, closed with the window.
  void keep_instance_event(HANDLE event) { instance_event_ = event; }

 private:
  Page shown_page_ = Page::kHome;
  HANDLE instance_event_ = nullptr;
  std::shared_ptr<const void> alive_;
};

// The hidden top-level window of the program's form.
HWND create_main_window();

struct CompositionSettings {
  // The named event that keeps a second copy from running; tests give a name of their own so
  // that they never stand in the real program's way.
  std::string_view instanceName = kSingleInstanceName;
  // Told the name of each step of the composition as it ends, the last ("wait") just before
  // the window is shown: the benchmarks time the steps with it.
  void (*stepDone)(const char* step) = nullptr;
};
// The window's created event: refuses a second instance, attaches the host, creates every
// control, builds the menus, binds the handlers, starts the content threads, waits half a
// second while painting, starts the memory trimming and shows the window.
void compose_main_window(MainWindow& w, HWND window, const CompositionSettings& settings = {});

// The cache menu's first line: the size of the cache folder now.
void refresh_cache_line(MainWindow& w);
// The cache menu's command: cleans the folder, tells how much in a message box, refreshes the line.
void clean_cache_command(MainWindow& w);

// Colours and settings that the composition gives and tests check.
inline constexpr ColourWord kMenuAccent = argb(rgb(28, 36, 57), 200);
inline constexpr int kTitleButtonWidth = 30, kTitleButtonHeight = 27;
inline constexpr int kTitleButtonTop = 5;
inline constexpr int kCloseButtonFromRight = 35, kTitleButtonStep = 25;

}  // namespace xh
