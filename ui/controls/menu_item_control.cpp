// One line of a shown popup menu: painting, hover timer, submenu tracking, the command.
#include "ui/controls/menu_item_control.h"

#include "ui/primitives/engine.h"
#include "ui/host/accessibility.h"
#include "ui/host/host_window.h"

#include <cmath>
#include <utility>

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

// The pointer must rest this long on an item before the timer event calls trackSubmenu(false) to
// open its submenu.
constexpr int kHoverDelayMs = 500;
// After another item's submenu is closed without `immediate`, the same timer waits this long
// before trying to open this item's submenu.
constexpr int kReopenDelayMs = 300;
// The text starts at x 30, clear of the icon place (x 2 to 22); a submenu item also gives up 12 px
// at the right for its arrow.
constexpr int kTextLeft = 30;
constexpr int kArrowRoom = 12;
constexpr ColourWord kSeparatorColour = argb(rgb(183, 196, 204), 254);
const RectF kIconPlace{2, 1, 20, 20};

// A function-local static built on first use; until setMenuCheckPicture fills it, checkMark
// answers null and a checked item shows no mark.
OwnedImage& checkPicture() {
  static OwnedImage picture;
  return picture;
}

GpImage* checkMark() { return checkPicture().get(); }

// The host has no call that only drops the focus; disabling a focused control does that (and
// posts it a mouse-left event), and enabling it again at once leaves nothing else behind.
void releaseFocus(Control* control) {
  control->disabled(true);
  control->disabled(false);
}

// Falls back to 12 px when the engine has no default font.
float fontHeight(GpGraphics* g) {
  float h = 12;
  if (GpFont* f = engine().defaultFont.get()) GdipGetFontHeight(f, g, &h);
  return h;
}

// Fills with the colour, then outlines with the same RGB at 80% alpha; for example alpha 230 gives
// an outline alpha of 184. PathPtr releases the path on every return after it is created.
void fillTriangle(GpGraphics* g, const Gdiplus::PointF (&points)[3], ColourWord colour) {
  GpPath* raw = nullptr;
  if (GdipCreatePath(Gdiplus::FillModeAlternate, &raw) != Gdiplus::Ok) return;
  PathPtr path(raw);
  GdipAddPathPolygon(raw, points, 3);
  if (auto brush = solidBrush(colour)) GdipFillPath(g, brush.get(), raw);
  const int outlineAlpha = static_cast<int>(0.8 * alphaOf(colour));
  if (auto outline = pen((colour & 0x00FFFFFFu) | (static_cast<ColourWord>(outlineAlpha) << 24))) {
    GdipDrawPath(g, outline.get(), raw);
  }
}

// Whether the window under the cursor is `menu` or a submenu cascading from it.
bool cursorInCascadeOf(HWND menu) {
  POINT pt{};
  GetCursorPos(&pt);
  // Walks from the window under the cursor up through its owners; the first window without
  // kPropRoot ends the walk with false.
  for (HWND w = WindowFromPoint(pt); w; w = GetWindow(w, GW_OWNER)) {
    if (w == menu) return true;
    if (!GetPropW(w, kPropRoot)) return false;
  }
  return false;
}

// Shared by menuItemTextWidth and create, so a measured width matches the drawn text: no wrapping,
// ellipsis trimming, and a shown hotkey prefix.
void makeItemFormat(TextFormat& format) {
  format.create(Gdiplus::StringFormatFlagsNoWrap);
  format.alignment(Gdiplus::StringAlignmentNear);
  format.trimming(Gdiplus::StringTrimmingEllipsisCharacter);
  format.hotkeyPrefix(Gdiplus::HotkeyPrefixShow);
}

}  // namespace

void setMenuCheckPicture(std::string_view encoded) { checkPicture() = imageFromBytes(encoded); }

int menuItemTextWidth(std::wstring_view text) {
  BitmapPtr surface = createSurface(1, 1);
  GraphicsPtr g = graphicsFor(surface.get());
  TextFormat format;
  makeItemFormat(format);
  RectF bounds{};
  // The 10000 px wide layout box keeps ellipsis trimming from cutting the measured text. A failed
  // surface or measurement answers 0, and the width is rounded up.
  if (!g || !measureText(g.get(), text, engine().defaultFont.get(), rectF(0, 0, 10000, 100), format.nativeFormat(),
                         &bounds)) {
    return 0;
  }
  return static_cast<int>(std::ceil(bounds.width));
}

Control* MenuItemControl::create(ControlParent parent, const RectF& rect, const MenuItem& item, bool visible) {
  // item_ and format_ are set before Control::create, so they are ready for any event that
  // creation sends.
  item_ = item;
  makeItemFormat(format_);
  ControlOptions options;
  options.visible = visible;
  Control* made = Control::create(parent, rect, kKindMenuItem, options);
  if (made && item_.state == kMenuItemDisabled) disabled(true);
  return made;
}

LRESULT MenuItemControl::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  switch (event) {
    case kEventCreated:
      registerMnemonic();
      paintItem(kItemNormal);
      break;
    case kEventDestroying:
      // The timer id is this control's address, as in startTimer, so this kills the timer this
      // item started.
      KillTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this));
      item_ = MenuItem{};
      format_.release();
      break;
    case kEventPaint:
      paintItem(paintedState_);
      break;
    case kEventMouseEnter:
      // Entering this item takes the focus away from another focused control and sends that
      // control a mouse-leave, so it paints itself normal again.
      if (HostWindow* h = host(); h && h->input().focused() && h->input().focused() != this) {
        Control* old = h->input().focused();
        releaseFocus(old);
        fireEvent(old, kEventMouseLeave);
      }
      paintItem(kItemHover);
      // SetTimer with the same id replaces a pending timer, so each entry restarts the full 500
      // ms.
      startTimer(kHoverDelayMs);
      break;
    case kEventMouseLeave:
      paintItem(kItemNormal);
      break;
    case kEventGotFocus:
    case kEventLostFocus:
      // An item the keys reached looks hovered while it holds the focus.
      paintItem(paintedState_);
      break;
    case kEventTimer:
      // Killed first so the timer fires once only.
      KillTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this));
      trackSubmenu(false);
      break;
    case kEventClick:
      if (item_.kind == kMenuSubmenu) {
        // openedByClick_ stands in for hover inside trackSubmenu. It is reset afterwards only if
        // this control still exists, because the submenu may have run a command that destroyed the
        // cascade.
        openedByClick_ = true;
        trackSubmenu(true);
        if (created()) openedByClick_ = false;
      } else if (item_.kind == kMenuCommand) {
        runCommand();
      }
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

void MenuItemControl::registerMnemonic() {
  // The mnemonic is the character after the first '&' (for "&Open" it is 'O'); a '&' at the end
  // registers nothing.
  const auto amp = item_.text.find(L'&');
  if (amp == std::wstring::npos || amp + 1 >= item_.text.size()) return;
  SendMessageW(hostWindow(), kMsgSetMnemonic, reinterpret_cast<WPARAM>(this), item_.text[amp + 1]);
}

void MenuItemControl::startTimer(int ms) { SetTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this), ms, nullptr); }

// State 1 always looks hovered; otherwise the focused item looks hovered when it is a submenu item
// or holds the keyboard focus.
bool MenuItemControl::showsAsHover(int state) {
  if (state == kItemHover) return true;
  const HostWindow* h = host();
  if (!h || h->input().focused() != this) return false;
  return item_.kind == kMenuSubmenu || h->input().keyboardFocus() == this;
}

void MenuItemControl::paintItem(int state) {
  PaintScope paint(this);
  if (!paint) return;
  GpGraphics* g = paint.graphics();
  const float w = width(), h = height();
  if (item_.kind == kMenuSeparator) {
    drawLine(g, kSeparatorColour, 0, 1, w - 3, 1);
  } else {
    ColourWord textColour = item_.textColour;
    const bool hover = showsAsHover(state);
    if (hover) {
      const ColourWord fill = item_.hoverColour ? item_.hoverColour : argb(menuOwnerTheme(hostWindow()), 225);
      const RectF whole{0, 0, w, h};
      fillRect(g, whole, fill);
      // The frame keeps the fill's RGB at 82% of its alpha.
      const auto frameAlpha = static_cast<ColourWord>(0.82 * alphaOf(fill));
      drawFrame(g, whole, kFramePlain, (fill & 0x00FFFFFFu) | (frameAlpha << 24));
      textColour = isDarkColour(fill) ? argb(rgb(255, 255, 255), 254) : argb(0, 230);
    }
    // Centres the text vertically; for example h 24 and font height 14 give u = (24 - 14) / 2 + 1
    // = 6.
    const int u = static_cast<int>((h - fontHeight(g)) / 2 + 1);
    const float arrowRoom = item_.kind == kMenuSubmenu ? kArrowRoom : 0;
    const RectF textRect{kTextLeft, static_cast<float>(u), w - kTextLeft - arrowRoom, h - static_cast<float>(u)};
    std::optional<ColourWord> effectColour;
    if (item_.effectColour) effectColour = item_.effectColour;
    drawText(g, textRect, std::wstring_view(item_.text), engine().defaultFont.get(), textColour,
             format_.nativeFormat(), item_.effect, effectColour);
    if (item_.kind == kMenuSubmenu) {
      const float m = h / 2 - 1;
      // A right-pointing triangle 3 px wide and 7 px tall, ending 5 px from the right edge, 1 px
      // above the middle.
      const Gdiplus::PointF arrow[3] = {{w - 8, m - 3.5f}, {w - 5, m}, {w - 8, m + 3.5f}};
      fillTriangle(g, arrow, hover ? argb(rgb(255, 255, 255), 230) : argb(0, 120));
    }
    GpImage* icon = item_.state == kMenuItemChecked ? checkMark() : this->icon();
    if (icon) {
      clipToRect(g, kIconPlace);
      drawImageNatural(g, icon, kIconPlace, true);
      resetClip(g);
    }
  }
  // notifyFocus fires only on the change into hover, so repaints of an item that is already
  // highlighted do not announce it again.
  const bool highlighted = state == kItemHover && paintedState_ != kItemHover;
  paintedState_ = state;
  // A reader follows the highlight through a menu as it follows the focus elsewhere.
  if (highlighted && item_.kind != kMenuSeparator) notifyFocus(*this);
}

void MenuItemControl::describeForReaders(AccessibleDescription& description) const {
  // A separator is a line to look at, nothing to read: a nameless picture stays out of the tree.
  if (item_.kind == kMenuSeparator) {
    description.role = kRoleGraphic;
    return;
  }
  description.name = narrow(item_.text);
  if (item_.state == kMenuItemChecked) description.state |= kAccessibleChecked;
  if (item_.kind == kMenuSubmenu) description.state |= kAccessibleHasPopup;
  if (paintedState_ == kItemHover) description.state |= kAccessibleHot;
}

GpImage* MenuItemControl::icon() {
  // iconTried_ keeps a failed decode from being retried on every paint.
  if (!iconTried_) {
    iconTried_ = true;
    icon_ = imageFromBytes(item_.icon);
  }
  return icon_.get();
}

void MenuItemControl::trackSubmenu(bool immediate) {
  HWND menu = hostWindow();
  HostWindow* h = host();
  if (!menu || !h) return;
  // kPropSubmenu on the menu window names the open submenu; while one exists, this call only keeps
  // or closes it and never opens another.
  auto sub = static_cast<HWND>(GetPropW(menu, kPropSubmenu));
  if (sub && IsWindow(sub)) {
    auto* active = static_cast<Control*>(GetPropW(menu, kPropActiveItem));
    if (!h->owns(active)) active = nullptr;
    if (cursorInCascadeOf(sub)) {
      // The pointer went on into the submenu: its item keeps the highlight through the focus.
      if (active) {
        h->input().focus(active, false);
        fireEvent(active, kEventMouseLeave);
      }
      return;
    }
    // The pointer is back on the item that opened the submenu, so the submenu stays open.
    if (controlUnderCursor(menu) == active) return;
    SetForegroundWindow(menu);
    // Removing the property before the posted close lets the recursive call below find no submenu
    // and go on to open this item's own.
    RemovePropW(menu, kPropSubmenu);
    PostMessageW(sub, WM_CLOSE, 0, 0);
    if (immediate) {
      trackSubmenu(false);
    } else {
      startTimer(kReopenDelayMs);
    }
    return;
  }
  // A click (or its mnemonic) opens the submenu wherever the pointer is.
  const bool hovered = h->input().hovered() == this || std::exchange(openedByClick_, false);
  if (item_.kind != kMenuSubmenu || !item_.submenu || !hovered) return;
  PopupMenu* submenu = item_.submenu;
  h->input().focus(this, false);
  paintItem(kItemHover);
  SetPropW(menu, kPropActiveItem, this);
  submenu->popupBeside(menu);
  // The whole cascade may be gone (a command ran in the submenu).
  if (!created() || !IsWindow(menu)) return;
  // Clears the property only if no other item has claimed it meanwhile.
  if (GetPropW(menu, kPropActiveItem) == this) RemovePropW(menu, kPropActiveItem);
  // An item the keys opened keeps the focus (and its look) when its submenu closes.
  if (host()->input().hovered() != this && host()->input().keyboardFocus() != this) {
    if (host()->input().focused() == this) releaseFocus(this);
    paintItem(kItemNormal);
  }
}

void MenuItemControl::runCommand() {
  HWND menu = hostWindow();
  // The command goes to the root menu's owner as WM_COMMAND, with commandId and the root's event
  // control as lParam.
  auto root = static_cast<HWND>(GetPropW(menu, kPropRoot));
  HWND owner = root ? GetWindow(root, GW_OWNER) : nullptr;
  const auto eventControl = reinterpret_cast<LPARAM>(root ? GetPropW(root, kPropEventControl) : nullptr);
  // A copy: closing the cascade destroys this control before the command is over.
  const MenuItem item = item_;
  // This menu is hidden at once, while the root closes later through the posted WM_CLOSE; the
  // command runs between the two.
  ShowWindow(menu, SW_HIDE);
  if (owner) SetForegroundWindow(owner);
  if (root) PostMessageW(root, WM_CLOSE, 0, 0);
  if (item.sendCommand) {
    if (owner) SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(item.commandId), eventControl);
  } else if (item.routine) {
    item.routine();
  }
}

}  // namespace xh
