#pragma once
// PopupMenu: a menu's items and settings, shown as a borderless top-most popup window drawn by
// the engine: a rounded panel with a soft shadow, a tinted icon strip, one MenuItemControl per
// item, cascading submenus that open on hover, mnemonics, and commands that call a routine or
// send WM_COMMAND to the owner window. Showing a menu runs its own message loop and returns
// when the menu window is gone; the owner keeps painting and running its timers meanwhile.
//
// A menu is a plain object that lives as long as its owner wants; every showing builds a
// fresh window, host and item controls and destroys them when the window goes.
//
//   Items ........... addItem (and the short forms), deleteItem, clearItems, itemState,
//                     itemText, itemTextRaw, itemIcon
//   Settings ........ setAccentColour, setMinWidth, setOnPopup, setBackgroundPainter
//   Showing ......... popupAt (root menu), popupBeside (submenu), window
//   Window side ..... paintMenuBackground, menuWindowHook, controlUnderCursor, menu properties
//   Text editing .... textEditMenu
//
// Window properties tie the windows of one cascade together:
//   "Ex_Wnd_Flags"       every menu window       1
//   "Ri_RuduroVU_Host"   every menu window       the root menu window
//   "Ri_RuduroVU_Event"  the root menu window    the owner's control under the cursor at opening
//   "Ri_RuduroVU_pWnd"   every menu window       the accent colour
//   "Ri_RuduroVU_Sub"    a menu window           its open submenu window
//   "Ri_RuduroVU_Act"    a menu window           the item control whose submenu is open
#include "ui/controls/menu_layout.h"
#include "ui/host/control.h"
#include "ui/primitives/drawing.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

class PopupMenu;

using MenuRoutine = std::function<void()>;
// Paints the menu window's background: (window, graphics, width, height), on a transparent
// frame.
using MenuPainter = std::function<void(HWND, GpGraphics*, int width, int height)>;
// Called before the window shows: (popup window, true for a root menu).
using MenuPopupHandler = std::function<void(HWND popup, bool root)>;

struct MenuItem {
  std::wstring text;  // "&" marks the mnemonic
  std::string icon;   // encoded picture for the 20 x 20 icon place; may be empty
  int state = kMenuItemNormal;
  int kind = kMenuCommand;
  bool sendCommand = false;  // command: WM_COMMAND with commandId, else call routine
  int commandId = 0;
  MenuRoutine routine;
  PopupMenu* submenu = nullptr;
  ColourWord textColour = argb(0, 210);
  int effect = kEffectNone;
  ColourWord effectColour = 0;  // 0: automatic
  ColourWord hoverColour = 0;   // 0: the owner's theme colour at alpha 225
};

inline constexpr wchar_t kMenuWindowTitle[] = L"Ri_RuduroVU_Menu";
inline constexpr wchar_t kPropFlags[] = L"Ex_Wnd_Flags";
inline constexpr wchar_t kPropRoot[] = L"Ri_RuduroVU_Host";
inline constexpr wchar_t kPropEventControl[] = L"Ri_RuduroVU_Event";
inline constexpr wchar_t kPropAccent[] = L"Ri_RuduroVU_pWnd";
inline constexpr wchar_t kPropSubmenu[] = L"Ri_RuduroVU_Sub";
inline constexpr wchar_t kPropActiveItem[] = L"Ri_RuduroVU_Act";

class PopupMenu {
 public:
  PopupMenu() = default;
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // --- Items -----------------------------------------------------------------------------------

  // Appends a copy of the item with its text given as GBK; answers the item's index.
  int addItem(std::string_view text, MenuItem item = {});
  int addCommand(std::string_view text, int commandId, int state = kMenuItemNormal);
  int addRoutine(std::string_view text, MenuRoutine routine, int state = kMenuItemNormal);
  int addSubmenu(std::string_view text, PopupMenu& submenu);
  int addSeparator();
  bool deleteItem(int index);
  void clearItems() { items_.clear(); }
  int itemCount() const { return static_cast<int>(items_.size()); }
  const MenuItem* item(int index) const;
  int itemState(int index) const;
  int itemState(int index, int state);
  std::string itemText(int index) const;
  std::string itemText(int index, std::string_view gbk);
  std::wstring itemTextRaw(int index) const;
  std::wstring itemTextRaw(int index, std::wstring text);
  std::string itemIcon(int index) const;
  std::string itemIcon(int index, std::string bytes);

  // --- Settings --------------------------------------------------------------------------------

  // Tints the icon strip and gives every item without a hover colour this one.
  void setAccentColour(ColourWord colour);
  ColourWord accentColour() const { return accentColour_; }
  // 1..49 count as 50; 0 sizes the menu to its texts.
  void setMinWidth(int width) { minWidth_ = width > 0 && width < kMenuSmallestWidth ? kMenuSmallestWidth : width; }
  int minWidth() const { return minWidth_; }
  void setOnPopup(MenuPopupHandler handler) { onPopup_ = std::move(handler); }
  void setBackgroundPainter(MenuPainter painter) { painter_ = std::move(painter); }
  PopupMenu* identity() { return this; }

  // --- Showing ---------------------------------------------------------------------------------

  // A root menu at (x, y) in screen pixels, or at the cursor when both are 0 (kept on the work
  // area). Returns when the menu window is gone.
  void popupAt(HWND owner, int x = 0, int y = 0);
  // A submenu beside `ownerMenu`, level with its focused item; nothing without one.
  void popupBeside(HWND ownerMenu);
  // The window of the showing in progress (the innermost when shown twice), else nullptr.
  HWND window() const { return window_; }
  // Size of the menu as it would be shown now (texts measured on the screen).
  MenuSize measure() const;

 private:
  void showPopup(HWND owner, int x, int y, bool root);

  std::vector<MenuItem> items_;
  int minWidth_ = 0;
  MenuPopupHandler onPopup_;
  MenuPainter painter_;
  ColourWord accentColour_ = 0;
  HWND window_ = nullptr;
};

// The default background: a white rounded panel with a four-step soft shadow and the icon
// strip tinted with the accent colour (the window's, or the root owner's theme colour).
void paintMenuBackground(HWND window, GpGraphics* g, int width, int height);

// Every menu window's message hook: deactivation to a window outside the cascade closes the
// whole cascade; Up, Down, Home and End move the highlight over the enabled items, Right opens
// the highlighted submenu and Left closes a submenu (Enter runs the highlighted item through
// the host); any other key becomes a mnemonic; Escape closes one level; destruction removes the
// properties. Answers -1 to let the host go on.
LRESULT menuWindowHook(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Highlights the first enabled item of a shown menu, as the keys would.
void focusFirstMenuItem(HWND menuWindow);
// The deepest visible, enabled control of `window`'s host under the cursor (or under `point`,
// screen pixels), or nullptr.
Control* controlUnderCursor(HWND window, std::optional<POINT> point = std::nullopt);

// The colour that tints a menu window: its accent, else the root owner's theme colour.
ColourWord menuAccent(HWND menuWindow);
// The theme colour of the window that owns the cascade `menuWindow` belongs to.
RgbValue menuOwnerTheme(HWND menuWindow);

// The engine's text-editing menu: cut, copy, paste, a separator and select all, sending
// WM_COMMAND 88, 67, 86 and 65.
PopupMenu& textEditMenu();

}  // namespace xh
