// InputRouter: mouse, keyboard, focus and mnemonics of one host window.
//
//   Mouse .............. onMouse, onPressRelease, onMouseLeave, onActivate, onBorder, drag
//   Keyboard ........... onKeyDown, onSystemCharacter
//   Focus .............. focus, setMnemonic
//   Notifications ...... controlDisabled, controlDestroyed, reset
//   Hit test ........... hitTest
#include "ui/host/input_router.h"

#include <algorithm>

#include "ui/host/control.h"
#include "ui/host/host_window.h"
#include "ui/primitives/input_args.h"

namespace xh {

namespace {

// The sizing zones, numbered like the Windows sizing edges.
constexpr int kZoneLeft = 1, kZoneRight = 2, kZoneTop = 3, kZoneTopLeft = 4, kZoneTopRight = 5,
              kZoneBottom = 6, kZoneBottomLeft = 7, kZoneBottomRight = 8;
constexpr int kDoubleClickCaptionHeight = 30;

LPCWSTR sizingCursor(int zone) {
  switch (zone) {
    case kZoneLeft:
    case kZoneRight: return IDC_SIZEWE;
    case kZoneTop:
    case kZoneBottom: return IDC_SIZENS;
    case kZoneTopLeft:
    case kZoneBottomRight: return IDC_SIZENWSE;
    default: return IDC_SIZENESW;
  }
}

wchar_t upperCase(WPARAM code) {
  return static_cast<wchar_t>(
      reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(code & 0xFFFF)))));
}

// A logical client point on the screen.
POINT toScreen(const HostWindow& host, LPARAM lparam) {
  const MouseAt at(lparam);
  POINT p = host.devicePoint(static_cast<float>(at.x), static_cast<float>(at.y));
  ClientToScreen(host.window(), &p);
  return p;
}

}  // namespace

// --- Mouse -----------------------------------------------------------------------------------

void InputRouter::runHook(const ControlHook& hook, Control* control, WPARAM wparam, LPARAM lparam) {
  if (hook) hook(host_.window(), control, wparam, lparam, control ? control->kind() : 0);
}

// The control under the cursor becomes the hovered one and hears so.
void InputRouter::deliverEnter(Control* target, Control* previous) {
  hovered_ = target;
  if (!target) return;
  fireEvent(target, kEventMouseEnter, 0, reinterpret_cast<LPARAM>(previous));
  if (!host_.owns(target)) return;
  runHook(host_.hooks().enter, target, 0, reinterpret_cast<LPARAM>(previous));
  if (host_.owns(target)) chrome_.updateTooltip(target);
}

void InputRouter::trackLeave() {
  if (mouseTracking_) return;
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, host_.window(), 0};
  mouseTracking_ = TrackMouseEvent(&track) != FALSE;
}

// The press is over: no control is pressed and the mouse is free for every window.
void InputRouter::endPress() {
  pressing_ = false;
  pressed_ = nullptr;
  if (GetCapture() == host_.window()) ReleaseCapture();
}

void InputRouter::onMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE) trackLeave();
  if (compositor_.suspended() || onBorder(message, lparam)) return;
  const MouseAt at(lparam);
  const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
  if (pressing_) return onPressRelease(message, wparam, lparam, x, y);

  const HostHooks& hooks = host_.hooks();
  Control* target = hitTest(host_.lastControl(), x, y);
  Control* previous = hovered_;
  if (target != previous) {
    // The old control is no longer hovered, even when this message is consumed by a drag.
    hovered_ = nullptr;
    if (previous && previous->visible()) {
      fireEvent(previous, kEventMouseLeave, 0, reinterpret_cast<LPARAM>(target));
      if (host_.owns(previous)) runHook(hooks.leave, previous, wparam, lparam);
      if (!host_.owns(target)) target = nullptr;
    }
  }

  if (message == WM_LBUTTONDOWN) {
    HWND window = host_.window();
    const bool doubleClick = wparam == static_cast<WPARAM>(kDoubleClickMark);
    const int styleFlags = host_.styleFlags();
    if (GetFocus() != window) SetFocus(window);
    if (!target) {
      if (doubleClick && y < kDoubleClickCaptionHeight && (styleFlags & kStyleMaximise)) {
        toggleMaximise();
      } else if (host_.dragAnywhere()) {
        dragWindow(lparam);
      }
      return;
    }
    const bool takesPress = fireEvent(target, kEventTakePress, wparam, lparam) != kDefaultHandling ||
                            target->focusable();
    if (!host_.owns(target)) return;
    if (takesPress) {
      runHook(hooks.press, target, wparam, lparam);
      pressing_ = true;
      pressed_ = target;
      if (target->focusable() && focused_ != target) {
        Control* old = focused_;
        focused_ = target;
        keyboardFocus_ = nullptr;
        if (old) {
          fireEvent(old, kEventLostFocus, 0, reinterpret_cast<LPARAM>(target));
          runHook(hooks.blur, old, wparam, lparam);
        }
        fireEvent(target, kEventGotFocus, 0, reinterpret_cast<LPARAM>(old));
        if (host_.owns(target) && focused_ == target) notifyFocus(*target);
        runHook(hooks.focus, target, wparam, lparam);
      }
      if (doubleClick) runHook(hooks.doubleClick, target, wparam, lparam);
      if (!host_.owns(target) || pressed_ != target) return;
      SetCapture(window);
    } else if (doubleClick && target == chrome_.titleControl() && (styleFlags & kStyleTitle) &&
               (styleFlags & kStyleMaximise)) {
      toggleMaximise();
      return;
    } else if (host_.dragAnywhere()) {
      dragWindow(lparam);
      return;
    }
  } else if (message == WM_RBUTTONDOWN) {
    runHook(hooks.rightDown, target, wparam, lparam);
  } else if (message == WM_RBUTTONUP) {
    runHook(hooks.rightUp, target, wparam, lparam);
  }
  if (!host_.owns(target)) target = nullptr;

  if (target != hovered_) {
    deliverEnter(target, previous);
    if (!host_.owns(target)) return;
  }
  hovered_ = target;
  fireEvent(target, static_cast<int>(message), wparam, lparam);
}

// While a control is pressed it alone hears the mouse; the left button's release ends the
// press and clicks the control when the cursor is still over it.
void InputRouter::onPressRelease(UINT message, WPARAM wparam, LPARAM lparam, float x, float y) {
  const HostHooks& hooks = host_.hooks();
  Control* pressed = pressed_;
  fireEvent(pressed, static_cast<int>(message), reinterpret_cast<WPARAM>(pressed), lparam);
  if (message != WM_LBUTTONUP) return;
  runHook(hooks.release, pressed_, wparam, lparam);
  // The press is over before anyone hears about it: a click handler may pump messages.
  pressed = pressed_;
  pressing_ = false;
  pressed_ = nullptr;
  ReleaseCapture();
  Control* target = hitTest(host_.lastControl(), x, y);
  if (pressed && target == pressed) {
    fireEvent(pressed, kEventClick);
    if (host_.owns(pressed)) runHook(hooks.click, pressed, wparam, lparam);
    return;
  }
  if (pressed && pressed->visible()) {
    fireEvent(pressed, kEventMouseLeave, 0, reinterpret_cast<LPARAM>(target));
    if (host_.owns(pressed)) runHook(hooks.leave, pressed, wparam, lparam);
  }
  if (!host_.owns(target)) target = nullptr;
  deliverEnter(target, pressed);
}

void InputRouter::onMouseLeave() {
  mouseTracking_ = false;
  // Wine reports a leave when the pointer crosses the window's edge during a press: the press
  // keeps its capture, so its release, wherever it happens, still ends it.
  if (pressing_) return;
  ReleaseCapture();
  Control* left = hovered_;
  hovered_ = nullptr;
  if (!left) return;
  fireEvent(left, kEventMouseLeave);
  if (host_.owns(left)) runHook(host_.hooks().leave, left, 0, 0);
}

void InputRouter::onActivate(bool active) {
  if (active) {
    if (pressed_) fireEvent(pressed_, kEventGotFocus);
    hoverUnderResting();
    return;
  }
  // Hovered no more: the control under a resting pointer hears it entered once active again.
  if (Control* left = hovered_) {
    hovered_ = nullptr;
    fireEvent(left, kEventMouseLeave);
  }
  if (pressing_) {
    pressing_ = false;
    if (pressed_) fireEvent(pressed_, kEventLostFocus);
    ReleaseCapture();
  }
}

// No move may come while the pointer rests: one is posted where it is, as a move would come.
void InputRouter::hoverUnderResting() {
  HWND window = host_.window();
  POINT p{};
  if (!GetCursorPos(&p) || WindowFromPoint(p) != window) return;
  ScreenToClient(window, &p);
  PostMessageW(window, WM_MOUSEMOVE, 0, MouseAt(p.x, p.y).packed());
}

HCURSOR InputRouter::hoveredCursor() const { return hovered_ ? hovered_->cursor() : nullptr; }

bool InputRouter::onBorder(UINT message, LPARAM lparam) {
  HWND window = host_.window();
  if (!host_.resizable() || pressing_ || IsZoomed(window)) return false;
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) return false;
  const auto [x, y] = MouseAt(lparam);
  const int w = host_.size().cx, h = host_.size().cy;
  const bool top = y <= 7, bottom = h - y < 10, left = x <= 7, right = w - x < 10;
  int zone = 0;
  if (top && x <= 9) zone = kZoneTopLeft;
  else if (top && right) zone = kZoneTopRight;
  else if (bottom && left) zone = kZoneBottomLeft;
  else if (bottom && right) zone = kZoneBottomRight;
  else if (left) zone = kZoneLeft;
  else if (right) zone = kZoneRight;
  else if (top) zone = kZoneTop;
  else if (bottom) zone = kZoneBottom;
  if (!zone) return false;
  SetCursor(LoadCursorW(nullptr, sizingCursor(zone)));
  if (Control* left = hovered_) {
    hovered_ = nullptr;
    fireEvent(left, kEventMouseLeave);
  }
  if (message == WM_LBUTTONDOWN) {
    SendMessageW(window, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(zone), lparam);
  }
  return true;
}

void InputRouter::toggleMaximise() {
  HWND window = host_.window();
  PostMessageW(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
  POINT p{};
  GetCursorPos(&p);
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MouseAt(p.x, p.y).packed());
}

void InputRouter::dragWindow(LPARAM lparam) {
  HWND window = host_.window();
  const POINT p = toScreen(host_, lparam);
  ReleaseCapture();
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MouseAt(p.x, p.y).packed());
}

// --- Keyboard --------------------------------------------------------------------------------

void InputRouter::onKeyDown(UINT message, WPARAM wparam, LPARAM lparam) {
  // A focused control on a hidden page keeps the focus but hears no keys.
  if (focused_ && shownInTree(focused_) &&
      fireEvent(focused_, static_cast<int>(message), wparam, lparam) != kDefaultHandling) {
    return;
  }
  if (wparam == VK_TAB) {
    // Ctrl+Tab belongs to the window's own handling (switching pages), not to the focus walk.
    if (GetKeyState(VK_CONTROL) < 0) return;
    Control* next = nextTabStop(focused_, GetKeyState(VK_SHIFT) >= 0);
    if (next && next != focused_) focus(next, true);
    return;
  }
  if (wparam == VK_RETURN || wparam == VK_SPACE) {
    Control* f = focused_;
    if (!f || !shownInTree(f) || f->disabled()) return;
    fireEvent(f, kEventClick);
    if (host_.owns(f)) runHook(host_.hooks().click, f, wparam, lparam);
  }
}

bool InputRouter::onSystemCharacter(UINT message, WPARAM wparam, LPARAM lparam) {
  if (focused_) fireEvent(focused_, static_cast<int>(message), wparam, lparam);
  const wchar_t typed = upperCase(wparam);
  Control* chosen = nullptr;
  for (const auto& [control, code] : mnemonics_) {
    if (upperCase(static_cast<WPARAM>(code)) == typed && control->visible() && !control->disabled()) {
      chosen = control;
      break;
    }
  }
  if (!chosen) return false;
  fireEvent(chosen, kEventClick);
  if (host_.owns(chosen)) runHook(host_.hooks().click, chosen, wparam, lparam);
  return true;
}

// --- Focus and mnemonics ---------------------------------------------------------------------

namespace {

bool takesTab(const Control* c) {
  if (!c->focusable() || c->focusPolicy() != kFocusTabAndClick) return false;
  for (const Control* p = c; p; p = p->parentControl()) {
    if (!p->visible() || p->disabled()) return false;
  }
  return true;
}

// Parents before their children, siblings in creation order; a hidden or disabled control
// hides its subtree.
void collectTree(Control* first, std::vector<Control*>& out) {
  for (Control* c = first; c; c = c->nextSibling()) {
    if (!c->visible() || c->disabled()) continue;
    out.push_back(c);
    collectTree(c->firstChild(), out);
  }
}

}  // namespace

bool shownInTree(const Control* control) {
  for (const Control* p = control; p; p = p->parentControl()) {
    if (!p->visible()) return false;
  }
  return control != nullptr;
}

Control* InputRouter::nextTabStop(Control* from, bool forward) const {
  std::vector<Control*> stops;
  if (tabOrder_.empty()) {
    collectTree(host_.firstControl(), stops);
  } else {
    for (Control* c : tabOrder_) {
      if (host_.owns(c)) stops.push_back(c);
    }
  }
  const auto n = static_cast<std::ptrdiff_t>(stops.size());
  if (n == 0) return nullptr;
  const auto found = std::find(stops.begin(), stops.end(), from);
  // From outside the stops the walk starts at the first (forward) or the last (backward).
  std::ptrdiff_t at = found == stops.end() ? (forward ? -1 : n) : found - stops.begin();
  for (std::ptrdiff_t step = 0; step < n; ++step) {
    at = forward ? (at + 1) % n : (at - 1 + n) % n;
    if (takesTab(stops[static_cast<std::size_t>(at)])) return stops[static_cast<std::size_t>(at)];
  }
  return nullptr;
}

int InputRouter::setMnemonic(Control* control, int code) {
  if (!host_.owns(control)) return 1;
  auto it = std::find_if(mnemonics_.begin(), mnemonics_.end(),
                         [control](const auto& entry) { return entry.first == control; });
  if (code == 0) {
    if (it != mnemonics_.end()) mnemonics_.erase(it);
  } else if (it != mnemonics_.end()) {
    it->second = code;
  } else {
    mnemonics_.emplace_back(control, code);
  }
  return 1;
}

void InputRouter::focus(Control* control, bool byKeyboard) {
  if (!host_.owns(control) || control->disabled() || !control->visible() || !control->focusable() ||
      control->focusPolicy() != kFocusTabAndClick || focused_ == control) {
    return;
  }
  Control* old = focused_;
  focused_ = control;
  keyboardFocus_ = nullptr;
  if (old) old->sendEvent(kEventLostFocus, 0, reinterpret_cast<LPARAM>(control));
  if (!host_.owns(control)) return;
  if (byKeyboard) keyboardFocus_ = control;
  fireEvent(control, kEventGotFocus, 0, reinterpret_cast<LPARAM>(old));
  // Readers follow the focus: they hear of it once the control knows it has it.
  if (host_.owns(control) && focused_ == control) notifyFocus(*control);
}

// --- Notifications ---------------------------------------------------------------------------

// A disabled control cannot keep the focus; it hears that it lost it.
void InputRouter::controlDisabled(Control* control) {
  if (focused_ != control) return;
  focused_ = nullptr;
  if (keyboardFocus_ == control) keyboardFocus_ = nullptr;
  control->postEvent(kEventLostFocus);
}

// Nothing may point at a destroyed control, and a press it held must not keep the mouse
// captured: other windows of the thread would get no mouse input.
void InputRouter::controlDestroyed(Control* control) {
  if (pressed_ == control) endPress();
  if (focused_ == control) focused_ = nullptr;
  if (hovered_ == control) hovered_ = nullptr;
  if (keyboardFocus_ == control) keyboardFocus_ = nullptr;
  // A mnemonic naming a destroyed control would click a control that no longer exists.
  std::erase_if(mnemonics_, [control](const auto& entry) { return entry.first == control; });
  std::erase(tabOrder_, control);
}

void InputRouter::reset() {
  if (pressing_ || GetCapture() == host_.window()) ReleaseCapture();
  focused_ = hovered_ = pressed_ = keyboardFocus_ = nullptr;
  pressing_ = false;
  mouseTracking_ = false;
  mnemonics_.clear();
  tabOrder_.clear();
}

// --- Hit test --------------------------------------------------------------------------------

Control* hitTest(Control* last, float x, float y) {
  for (Control* c = last; c; c = c->prevSibling()) {
    if (!c->visible() || c->disabled() || !pointInRect(c->bounds(), x, y)) continue;
    if (Control* inner = hitTest(c->lastChild(), x, y)) return inner;
    return c;
  }
  return nullptr;
}

}  // namespace xh
