#pragma once
// The program's main window and every engine object on it. One object owns every control as a
// member, so each control's address (its handle) stays valid for the program's life.
#include <windows.h>

#include <array>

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
// The window's created event: refuses a second instance, then composes and shows the window.
void compose_main_window(HWND window);

}  // namespace xh
