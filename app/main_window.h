#pragma once
// The program's main window and every engine object on it. One object owns every control as a
// member, so each control's address (its handle) stays valid for the program's life.
#include <windows.h>

#include <array>
#include <string_view>

#include "app/shell.h"
#include "ui/controls/cell_list.h"
#include "ui/controls/label_control.h"
#include "ui/controls/list_control.h"
#include "ui/controls/popup_menu.h"
#include "ui/core/button.h"
#include "ui/core/host_window.h"
#include "ui/core/image_box.h"
#include "ui/core/tile_grid.h"

namespace xh {

inline constexpr char kMainWindowTitle[] = "星河助手";
inline constexpr int kMainWindowX = 50, kMainWindowY = 50;
inline constexpr int kMainWindowWidth = 742, kMainWindowHeight = 547;

// Arrays are indexed from 0 here: page_panels[0] is the loading overlay, page_panels[1] the
// home page panel; nav_tabs[0..3] the four tabs; title_buttons[0..2] close, minimise, menu;
// menus[0..2] main, cache, skins; hero_pictures[0] the caption picture, [1..7] the heroes.
struct MainWindow {
  HWND window = nullptr;
  HostWindow main_host;
  ImageBox logo_picture;
  ImageBox nav_panel;
  LabelControl latency_label;
  std::array<Button, 4> nav_tabs;
  ImageBox latency_icon;
  CellList activity_list;
  std::array<ImageBox, 2> page_panels;
  std::array<Control*, 2> page_panel_handles{};
  ImageBox banner_picture;
  ImageBox hero_strip;
  std::array<ImageBox, 8> hero_pictures;
  LabelControl status_label;
  TileGrid live_canvas;
  std::array<ListControl, 2> news_lists;
  ImageBox skin_background;
  std::array<Button, 3> title_buttons;
  std::array<PopupMenu, 3> menus;
};

// The one main window of the process (built empty before the engine starts composing).
MainWindow& main_window();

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
void compose_main_window(HWND window, const CompositionSettings& settings = {});

// The cache menu's first line: the size of the cache folder now.
void refresh_cache_line();
// The cache menu's command: cleans the folder, tells how much in a message box, refreshes the line.
void clean_cache_command();

// Colours and settings that the composition gives and tests check.
inline constexpr ColourWord kMenuAccent = argb(rgb(28, 36, 57), 200);
inline constexpr int kTitleButtonWidth = 30, kTitleButtonHeight = 27;
inline constexpr int kTitleButtonTop = 5;
inline constexpr int kCloseButtonFromRight = 35, kTitleButtonStep = 25;

}  // namespace xh
