#pragma once
// InputRouter: where a mouse or keyboard message of a host window becomes a control's event.
// It tracks the hovered, pressed and focused controls, the press capture, the mnemonics, and
// hears from controls that were disabled or destroyed so that none of these points at a
// control that can no longer take input. The tooltip follows the hovered control (the chrome);
// the mouse is ignored while the compositor is suspended.
//
//   Mouse ........... onMouse (move, buttons, double click), onMouseLeave, onActivate; the
//                     sizing borders, window drag and caption double click
//   Keyboard ........ onKeyDown (Tab and Shift+Tab, Enter, Space), onSystemCharacter (mnemonics)
//   Focus ........... focus, setMnemonic, tabOrder, nextTabStop
//   Notifications ... controlDisabled, controlDestroyed
//
// How a press becomes a click: onMouse hit-tests the control under the cursor on
// WM_LBUTTONDOWN, makes it the pressed one and captures the mouse; the WM_LBUTTONUP that
// follows releases the capture and fires kEventClick when the cursor is still over it.
#include "ui/host/host_types.h"

#include <utility>
#include <vector>

namespace xh {

class Compositor;
class Control;
class HostWindow;
class WindowChrome;

class InputRouter {
 public:
  InputRouter(HostWindow& host, const Compositor& compositor, WindowChrome& chrome)
      : host_(host), compositor_(compositor), chrome_(chrome) {}
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // --- Messages from the host's window procedure ---------------------------------------------

  void onMouse(UINT message, WPARAM wparam, LPARAM lparam);
  void onMouseLeave();
  void onActivate(bool active);
  void onKeyDown(UINT message, WPARAM wparam, LPARAM lparam);
  // True when a mnemonic took the character.
  bool onSystemCharacter(UINT message, WPARAM wparam, LPARAM lparam);
  // The cursor for WM_SETCURSOR: the hovered control's, or nullptr for the host's default.
  HCURSOR hoveredCursor() const;

  // --- Focus and mnemonics ---------------------------------------------------------------------

  int setMnemonic(Control* control, int code);
  void focus(Control* control, bool byKeyboard);
  // The controls Tab visits, in order; empty (the default): every control of the tree, parents
  // before their children, in creation order. Either way only a control that is shown (it and
  // every parent visible), enabled and focusable for Tab is a stop.
  void tabOrder(std::vector<Control*> order) { tabOrder_ = std::move(order); }
  const std::vector<Control*>& tabOrder() const { return tabOrder_; }
  // The stop Tab (forward) or Shift+Tab (backward) moves to from `from` (nullptr: from the
  // start), wrapping at the ends; nullptr when there is none.
  Control* nextTabStop(Control* from, bool forward) const;
  // Called whenever the focused control changes (nullptr: none): one place a screen reader can

  // --- Notifications from controls -------------------------------------------------------------

  void controlDisabled(Control* control);
  void controlDestroyed(Control* control);
  // The host is detaching: every capture and reference goes.
  void reset();

  // --- State -----------------------------------------------------------------------------------

  Control* focused() const { return focused_; }
  Control* hovered() const { return hovered_; }
  Control* pressed() const { return pressed_; }
  bool pressing() const { return pressing_; }
  Control* keyboardFocus() const { return keyboardFocus_; }

 private:
  bool onBorder(UINT message, LPARAM lparam);
  void onPressRelease(UINT message, WPARAM wparam, LPARAM lparam, float x, float y);
  void runHook(const ControlHook& hook, Control* control, WPARAM wparam, LPARAM lparam);
  void deliverEnter(Control* target, Control* previous);
  void endPress();
  void toggleMaximise();
  void dragWindow(LPARAM lparam);
  void trackLeave();
  void hoverUnderResting();

  HostWindow& host_;
  const Compositor& compositor_;
  WindowChrome& chrome_;
  Control* focused_ = nullptr;
  Control* hovered_ = nullptr;
  Control* pressed_ = nullptr;
  bool pressing_ = false;
  Control* keyboardFocus_ = nullptr;
  bool mouseTracking_ = false;
  std::vector<std::pair<Control*, int>> mnemonics_;
  std::vector<Control*> tabOrder_;
};

// Whether the control and every parent above it are visible.
bool shownInTree(const Control* control);

// The topmost visible, enabled control under the point, searching a sibling list from its
// last element and descending into children; hidden or disabled controls hide their subtree.
Control* hitTest(Control* last, float x, float y);

}  // namespace xh
