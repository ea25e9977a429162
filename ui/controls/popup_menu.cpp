// Popup menus: items, showing a menu window with its own loop, the window hook and the default
// background.
//
//   Items ........... addItem ... itemIcon
//   Showing ......... measure, popupAt, popupBeside, showPopup
//   Window side ..... controlUnderCursor, menuOwnerTheme, menuAccent, paintMenuBackground,
//                     menuWindowHook
//   Text editing .... textEditMenu
#include "ui/controls/popup_menu.h"

#include "ui/controls/menu_item_control.h"
#include "ui/host/host_window.h"
#include "ui/primitives/display_scale.h"
#include "ui/primitives/input_args.h"
#include "ui/primitives/top_window.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr DWORD kClearedStyleBits = 0x804B0;  // system menu and class bits a menu never uses
// Duration in ms of a submenu's wipe-in; a root menu shows over 200 ms instead.
constexpr int kSubmenuShowMs = 100;
// Wipe directions handed to the chrome's show and close animations; a submenu wipes in from one
// side and out from the other.
constexpr int kWipeFromLeft = 3, kWipeFromRight = 4;

// Packs an integer into a HANDLE so SetPropW can store it on a window; menuAccent unpacks
// kPropAccent the same way. A value of 0 becomes a null property, which GetPropW cannot tell from
// a missing one.
template <class T>
HANDLE asProp(T value) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

// Converts the work area's edges to left, top, width and height: edges from (0, 0) to (1920, 1040)
// give width 1920 and height 1040.
WorkArea workArea() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Builds the sizing view of the items. Texts are measured only when asked, and never for
// separators or hidden items, whose widths stay 0. measure asks only when minWidth_ is 0, the one
// case where menuSize reads text widths.
std::vector<MenuItemExtent> extentsOf(const std::vector<MenuItem>& items, bool measureTexts) {
  std::vector<MenuItemExtent> extents;
  extents.reserve(items.size());
  for (const MenuItem& item : items) {
    MenuItemExtent e{item.kind, item.state, 0};
    if (measureTexts && item.kind != kMenuSeparator && item.state != kMenuItemHidden) {
      e.textWidth = menuItemTextWidth(item.text);
    }
    extents.push_back(e);
  }
  return extents;
}

}  // namespace

// --- Items -----------------------------------------------------------------------------------

int PopupMenu::addItem(std::string_view text, MenuItem item) {
  // Returns itemCount after the push, which is the new item's 1-based index, the numbering every
  // other item method uses.
  item.text = widen(text);
  items_.push_back(std::move(item));
  return itemCount();
}

int PopupMenu::addCommand(std::string_view text, int commandId, int state) {
  MenuItem item;
  item.sendCommand = true;
  item.commandId = commandId;
  item.state = state;
  return addItem(text, std::move(item));
}

int PopupMenu::addRoutine(std::string_view text, MenuRoutine routine, int state) {
  MenuItem item;
  item.routine = std::move(routine);
  item.state = state;
  return addItem(text, std::move(item));
}

int PopupMenu::addSubmenu(std::string_view text, PopupMenu& submenu) {
  MenuItem item;
  item.kind = kMenuSubmenu;
  item.submenu = &submenu;
  return addItem(text, std::move(item));
}

int PopupMenu::addSeparator() {
  MenuItem item;
  item.kind = kMenuSeparator;
  // A separator carries empty text; its kind alone decides its height and rectangle.
  return addItem("", std::move(item));
}

// Index is 1-based. An index out of range, 0 or negative, leaves the list untouched and answers
// false. Later items each move down one index.
bool PopupMenu::deleteItem(int index) {
  if (!item(index)) return false;
  items_.erase(items_.begin() + (index - 1));
  return true;
}

const MenuItem* PopupMenu::item(int index) const {
  return index >= 1 && index <= itemCount() ? &items_[index - 1] : nullptr;
}

// A missing index answers 0, which is also the value of kMenuItemNormal.
int PopupMenu::itemState(int index) const { return item(index) ? items_[index - 1].state : 0; }

int PopupMenu::itemState(int index, int state) {
  if (!item(index)) return 0;
  return items_[index - 1].state = state;
}

std::string PopupMenu::itemText(int index) const { return item(index) ? narrow(items_[index - 1].text) : std::string(); }

// Answers the stored text converted back, not the argument.
std::string PopupMenu::itemText(int index, std::string_view gbk) {
  if (!item(index)) return {};
  items_[index - 1].text = widen(gbk);
  return itemText(index);
}

std::wstring PopupMenu::itemTextRaw(int index) const { return item(index) ? items_[index - 1].text : std::wstring(); }

std::wstring PopupMenu::itemTextRaw(int index, std::wstring text) {
  if (!item(index)) return {};
  return items_[index - 1].text = std::move(text);
}

std::string PopupMenu::itemIcon(int index) const { return item(index) ? items_[index - 1].icon : std::string(); }

std::string PopupMenu::itemIcon(int index, std::string bytes) {
  if (!item(index)) return {};
  return items_[index - 1].icon = std::move(bytes);
}

// Only items already present whose hover colour is still 0 take the colour; items added later keep
// 0. The icon strip reads the accent through kPropAccent when it paints.
void PopupMenu::setAccentColour(ColourWord colour) {
  accentColour_ = colour;
  for (MenuItem& item : items_) {
    if (item.hoverColour == 0) item.hoverColour = colour;
  }
}

// --- Showing ---------------------------------------------------------------------------------

MenuSize PopupMenu::measure() const { return menuSize(extentsOf(items_, minWidth_ == 0), minWidth_); }

void PopupMenu::popupAt(HWND owner, int x, int y) { showPopup(owner, x, y, true); }

void PopupMenu::popupBeside(HWND ownerMenu) { showPopup(ownerMenu, 0, 0, false); }

void PopupMenu::showPopup(HWND owner, int x, int y, bool root) {
  const MenuSize size = measure();
  // The menu is placed in screen pixels at the factor of the monitor it opens on; its window
  // takes the logical size at that factor.
  const auto onScreen = [&size](POINT at) {
    const float scale = scaleOfDpi(dpiAtPoint(at));
    return MenuSize{toDevicePixels(static_cast<float>(size.width), scale),
                    toDevicePixels(static_cast<float>(size.height), scale)};
  };
  // An explicit position for a root menu is used as given, without being kept on the work area;
  // only the cursor case (both 0) goes through rootMenuPlace.
  MenuPlace place{x, y, false};
  if (root) {
    if (x == 0 && y == 0) {
      POINT cursor{};
      GetCursorPos(&cursor);
      place = rootMenuPlace(cursor.x, cursor.y, onScreen(cursor), workArea());
    }
  } else {
    // A submenu opens level with the parent menu's focused control; without a parent host or such
    // a control nothing shows.
    HostWindow* parentHost = HostWindow::fromWindow(owner);
    Control* item = parentHost ? parentHost->input().focused() : nullptr;
    if (!item) return;
    RECT r{};
    GetWindowRect(owner, &r);
    const RectF itemOnScreen = parentHost->toDevice(item->bounds());
    // The device size is taken at the scale of the parent window's top-right corner, where a
    // submenu opening to the right would begin.
    place = submenuPlace(rectFromEdges(static_cast<float>(r.left), static_cast<float>(r.top),
                                       static_cast<float>(r.right), static_cast<float>(r.bottom)),
                         itemOnScreen, onScreen({r.right, r.top}), workArea());
  }

  TopWindowOptions wo;
  wo.x = place.x;
  wo.y = place.y;
  wo.width = size.width;
  wo.height = size.height;
  wo.style = WS_POPUP;
  wo.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  HWND window = createTopWindow(owner, "Ri_RuduroVU_Menu", wo);
  if (!window) return;
  // Properties link this window into its cascade; every menu window gets the flags value 1 here.
  SetPropW(window, kPropFlags, asProp(1));
  if (root) {
    // A root menu is its own root, which is how the hook and moveMenuFocus tell a root from a
    // submenu.
    SetPropW(window, kPropRoot, window);
    if (owner) {
      // The owner's control under the cursor is recorded on the root window and, when there is
      // one, sent to the owner with kMsgFocusControl.
      Control* underCursor = controlUnderCursor(owner);
      SetPropW(window, kPropEventControl, underCursor);
      if (underCursor) SendMessageW(owner, kMsgFocusControl, 0, reinterpret_cast<LPARAM>(underCursor));
    }
  } else {
    // A submenu inherits its owner's root, and the owner records it as its open submenu.
    SetPropW(window, kPropRoot, GetPropW(owner, kPropRoot));
    SetPropW(owner, kPropSubmenu, window);
  }
  SetPropW(window, kPropAccent, asProp(accentColour_));

  // The window is layered and without a frame of its own: the painter draws the whole look on
  // a transparent frame.
  auto host = std::make_unique<HostWindow>();
  // The painter is copied into the hook, so a painter set during the showing does not affect this
  // window; the default is paintMenuBackground.
  MenuPainter painter = painter_ ? painter_ : MenuPainter(paintMenuBackground);
  host->setBackgroundHook([painter](HWND w, GpGraphics* g, int width, int height) {
    GdipGraphicsClear(g, argb(0, 0));
    painter(w, g, width, height);
  });
  host->setMessageHook(menuWindowHook);
  HostOptions ho;
  ho.styleFlags = 0;
  ho.layered = 1;
  ho.cornerStyle = 1;
  ho.resizable = false;
  ho.dragAnywhere = false;
  ho.fadeEdges = false;
  ho.blurBehind = false;
  ho.presentOnAttach = false;
  ho.themeColour = rgb(255, 255, 255);
  // If attaching fails, the bare window is destroyed and window_ is left as it was.
  if (!host->attach(window, ho)) {
    DestroyWindow(window);
    return;
  }
  host->accessibility().setRootRole(kRoleMenuPopup);
  SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~static_cast<LONG>(kClearedStyleBits));

  std::vector<std::unique_ptr<MenuItemControl>> controls;
  // menuItemRects gives one rectangle per item, hidden ones included, so rects[i] stays aligned
  // with items_[i] even though hidden items get no control.
  const std::vector<RectF> rects = menuItemRects(extentsOf(items_, false), size.width);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].state == kMenuItemHidden) continue;
    auto control = std::make_unique<MenuItemControl>();
    control->create(window, rects[i], items_[i]);
    controls.push_back(std::move(control));
  }
  if (onPopup_) onPopup_(window, root);
  // A submenu the keys opened starts with its first item highlighted.
  if (!root) {
    HostWindow* parentHost = HostWindow::fromWindow(owner);
    // A keyboard opening is recognised by the parent's keyboard focus being the same control as
    // its focus.
    if (parentHost && parentHost->input().keyboardFocus() && parentHost->input().keyboardFocus() == parentHost->input().focused())
      focusFirstMenuItem(window);
  }

  // A submenu closes with the wipe opposite to its opening: opening leftwards wipes in from the
  // right and out from the left.
  if (!root) host->chrome().closeAnimation(place.leftwards ? kWipeFromLeft : kWipeFromRight);
  // The previous window is kept and restored after the loop, so a nested showing of the same menu
  // leaves window() naming the outer one again.
  HWND previous = std::exchange(window_, window);
  // The onPopup_ handler or the focusing above may already have destroyed the window; then nothing
  // is shown and the loop below ends at once.
  if (IsWindow(window)) {
    host->chrome().show(root ? 0 : (place.leftwards ? kWipeFromRight : kWipeFromLeft), root ? 200 : kSubmenuShowMs);
    SetForegroundWindow(window);
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, window, OBJID_CLIENT, CHILDID_SELF);
  }
  MSG msg;
  while (IsWindow(window)) {
    // Messages for every window of the thread are dispatched here, not only the menu's, which
    // keeps the owner painting and its timers running while this call blocks.
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program is ending: the loops further out must hear it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // An error from GetMessageW ends the loop too; the window is then destroyed below.
    if (got < 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Teardown order: the window goes first, window_ is restored, then the item controls are
  // released before the host they were created on.
  if (IsWindow(window)) DestroyWindow(window);
  window_ = previous;
  controls.clear();
  host.reset();
}

// --- Window side -----------------------------------------------------------------------------

Control* controlUnderCursor(HWND window, std::optional<POINT> point) {
  HostWindow* host = HostWindow::fromWindow(window);
  if (!host) return nullptr;
  POINT pt{};
  if (point) {
    pt = *point;
  } else {
    GetCursorPos(&pt);
  }
  RECT r{};
  GetWindowRect(window, &r);
  // The screen point is made relative to the window's top-left corner, then converted to the
  // host's logical pixels: a cursor at (500, 300) over a window at (400, 250) becomes (100, 50)
  // before scaling.
  const MouseAt at(host->logicalPoint(MouseAt(pt.x - r.left, pt.y - r.top).packed()));
  return hitTest(host->lastControl(), static_cast<float>(at.x), static_cast<float>(at.y));
}

RgbValue menuOwnerTheme(HWND menuWindow) {
  // The owner comes from the cascade's root window, so every submenu is tinted like its root; a
  // window without a root property uses its own owner.
  auto root = static_cast<HWND>(GetPropW(menuWindow, kPropRoot));
  HWND owner = GetWindow(root ? root : menuWindow, GW_OWNER);
  if (HostWindow* host = HostWindow::fromWindow(owner)) return host->chrome().themeColour();
  // An owner without a host falls back to the system highlight colour.
  return GetSysColor(COLOR_HIGHLIGHT);
}

ColourWord menuAccent(HWND menuWindow) {
  // A stored accent of 0 reads back as a null property, so 0 means no accent and the owner's theme
  // colour is used.
  const auto accent = static_cast<ColourWord>(reinterpret_cast<std::uintptr_t>(GetPropW(menuWindow, kPropAccent)));
  return accent ? accent : argb(menuOwnerTheme(menuWindow));
}

void paintMenuBackground(HWND window, GpGraphics* g, int width, int height) {
  GdipGraphicsClear(g, argb(0, 0));
  // The panel is inset 6 pixels on every side to leave room for the shadow: a 200 x 100 window
  // gets a panel at (6, 6, 188, 88).
  RectF r = rectF(6, 6, width - 12, height - 12);
  fillRoundedRect(g, r, 4, argb(rgb(255, 255, 255), 234));
  drawRoundedRect(g, r, 4, argb(0, 125));
  // The shadow: each ring one pixel further out, rounder and fainter.
  const struct {
    float diameter;
    int alpha;
  } rings[] = {{7, 35}, {10, 15}, {13, 5}};
  // Each ring grows the rectangle by one pixel per side, so for that window the last ring lies at
  // (3, 3, 194, 94).
  for (const auto& ring : rings) {
    r = {r.x - 1, r.y - 1, r.width + 2, r.height + 2};
    drawRoundedRect(g, r, ring.diameter, argb(0, ring.alpha));
  }
  // Only the accent's colour is kept; the strip's fill takes alpha 102 and its outline alpha 51.
  const ColourWord accent = menuAccent(window) & 0x00FFFFFFu;
  // The strip spans x 8 to 32 and runs from y 8 to 8 px above the bottom, matching the items'
  // margins; separators start at x 33, just right of it.
  PathPtr strip = roundedRectPath(rectF(8, 8, 24, height - 16), 3);
  // If the path cannot be made, the strip is left out and the panel stays as drawn.
  if (!strip) return;
  if (auto brush = solidBrush(accent | (102u << 24))) GdipFillPath(g, brush.get(), strip.get());
  if (auto outline = pen(accent | (51u << 24))) GdipDrawPath(g, outline.get(), strip.get());
}

namespace {

// Only visible, enabled, non-separator menu item controls can take the keyboard highlight; other
// controls of the host never count.
bool selectable(const Control* c) {
  const auto* item = dynamic_cast<const MenuItemControl*>(c);
  return item && item->visible() && !item->disabled() && item->item().kind != kMenuSeparator;
}

// Up and Down (Home, End) move the highlighted item over the enabled ones, wrapping; Right opens
// the highlighted submenu, Left closes this submenu. True when the key was one of them.
bool moveMenuFocus(HWND window, WPARAM key) {
  HostWindow* host = HostWindow::fromWindow(window);
  if (!host) return false;
  if (key == VK_LEFT) {
    // Left on a root menu does nothing but still counts as handled, so it never reaches the
    // mnemonic path.
    if (GetPropW(window, kPropRoot) != window) PostMessageW(window, WM_CLOSE, 0, 0);
    return true;
  }
  InputRouter& input = host->input();
  // The focused control is the starting point, else the hovered one.
  Control* current = input.focused() ? input.focused() : input.hovered();
  if (key == VK_RIGHT) {
    const auto* item = dynamic_cast<const MenuItemControl*>(current);
    // Right opens a submenu by firing the same click a mouse would; on any other item the key is
    // swallowed.
    if (item && item->item().kind == kMenuSubmenu && !item->disabled()) fireEvent(current, kEventClick);
    return true;
  }
  if (key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END) return false;
  std::vector<Control*> items;
  for (Control* c = host->firstControl(); c; c = c->nextSibling()) {
    if (selectable(c)) items.push_back(c);
  }
  if (items.empty()) return true;
  const auto at = std::find(items.begin(), items.end(), current);
  const auto n = static_cast<std::ptrdiff_t>(items.size());
  std::ptrdiff_t next = 0;
  // Home, and Down from no selectable item, go to the first (next stays 0); End, and Up from none,
  // go to the last. With three items and the second highlighted, Up gives (1 - 1 + 3) % 3 = 0;
  // Down from the third gives (2 + 1) % 3 = 0, wrapping.
  if (key == VK_END || (key == VK_UP && at == items.end())) {
    next = n - 1;
  } else if (key == VK_UP) {
    next = (at - items.begin() - 1 + n) % n;
  } else if (key == VK_DOWN && at != items.end()) {
    next = (at - items.begin() + 1) % n;
  }
  Control* chosen = items[static_cast<std::size_t>(next)];
  // The hovered item gives its look up to the one the keys reach.
  if (Control* hovered = input.hovered(); hovered && hovered != chosen) fireEvent(hovered, kEventMouseLeave);
  input.focus(chosen, true);
  return true;
}

}  // namespace

// Focuses the first selectable control and stops; a menu with none stays without a highlight.
void focusFirstMenuItem(HWND menuWindow) {
  HostWindow* host = HostWindow::fromWindow(menuWindow);
  if (!host) return;
  for (Control* c = host->firstControl(); c; c = c->nextSibling()) {
    if (selectable(c)) return host->input().focus(c, true);
  }
}

LRESULT menuWindowHook(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      // Activation went to a window outside every menu: the whole cascade closes.
      if (!Activation(wparam).gained() && !GetPropW(reinterpret_cast<HWND>(lparam), kPropRoot)) {
        if (auto root = static_cast<HWND>(GetPropW(window, kPropRoot))) PostMessageW(root, WM_CLOSE, 0, 0);
      }
      break;
    case WM_CLOSE:
      // A submenu closing on its own (Escape) hands the activation back to its parent menu
      // first, so its deactivation is not taken for a click outside the cascade.
      if (HWND parent = GetWindow(window, GW_OWNER); GetPropW(window, kPropRoot) != window && GetPropW(parent, kPropRoot)) {
        if (GetForegroundWindow() == window) SetForegroundWindow(parent);
      }
      break;
    case WM_KEYDOWN:
      if (moveMenuFocus(window, wparam)) return 0;
      // Keys not used for moving are resent as WM_SYSCHAR so the host can match them as mnemonics;
      // Escape also closes this one level.
      SendMessageW(window, WM_SYSCHAR, wparam, lparam);
      if (wparam == VK_ESCAPE) PostMessageW(window, WM_CLOSE, 0, 0);
      break;
    case WM_DESTROY: {
      // All six cascade properties are removed before the window goes, whether or not this window
      // had each of them set.
      const wchar_t* const names[] = {kPropRoot, kPropSubmenu, kPropActiveItem, kPropEventControl, kPropAccent, kPropFlags};
      for (const wchar_t* name : names) RemovePropW(window, name);
      break;
    }
    default:
      break;
  }
  // -1 lets the host go on with every message, including the ones acted on above, except the
  // navigation keys answered with 0.
  return -1;
}

// --- Text editing ----------------------------------------------------------------------------

PopupMenu& textEditMenu() {
  // One shared menu for the whole program: filled on first use and again whenever its items have
  // been cleared, so edits made to it last between showings.
  static PopupMenu menu;
  if (menu.itemCount() == 0) {
    menu.addCommand("剪切(&T)", 88);
    menu.addCommand("复制(&C)", 67);
    menu.addCommand("粘贴(&P)", 86);
    menu.addSeparator();
    menu.addCommand("全部选择(&A)", 65);
  }
  return menu;
}

}  // namespace xh
