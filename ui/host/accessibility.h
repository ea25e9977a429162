#pragma once
// Screen readers: each host window answers WM_GETOBJECT for its client area with an
// IAccessible tree (Microsoft Active Accessibility) over its visible controls, and announces
// focus, selection and name changes with NotifyWinEvent so that a reader follows the keyboard.
//
// The tree: the window's client is the root; below it every visible control in sibling order,
// each a full object with its own children. A picture without a name (a skin, a frame, a panel
// behind other controls) is left out and its children take its place. A list-like control
// (its description has an item count) has its items as simple children (element ids 1..n) ahead of
// its child controls.
//
// Events name a control or an item by an id of the host's own (negative, never a child index),
// which the root resolves; a reader asking for the event's object gets it that way.
//
// An object handed out never outlives its control unsafely: the host tells the tree when a
// control goes, and the object of a gone control (or of a window without its host) answers
// CO_E_OBJNOTCONNECTED.
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xh {

// IAccessible's interface id, spelt out: MinGW's import library gives IID_IAccessible as a
// function stub, not the id's bytes.
inline constexpr IID kAccessibleInterface = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

class Control;
class HostWindow;
class AccessibleObject;

class AccessibleTree {
 public:
  explicit AccessibleTree(HostWindow& host) : host_(host) {}
  ~AccessibleTree() { disconnectAll(); }
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;

  // WM_GETOBJECT: the client's object for OBJID_CLIENT; nothing (false) for any other id.
  bool answerGetObject(WPARAM wparam, LPARAM lparam, LRESULT& answer);
  // The root's role (a client area, or a menu's popup) and name (else the window's title).
  void setRootRole(int role) { rootRole_ = role; }
  int rootRole() const { return rootRole_; }
  void setRootName(std::string name) { rootName_ = std::move(name); }
  const std::optional<std::string>& rootName() const { return rootName_; }

  // The id events give a control (item 0) or one of its items.
  LONG idOf(const Control* control, int item);
  // The control and item an id names; no control when it names nothing alive.
  std::pair<Control*, int> fromId(LONG id) const;

  void controlGone(const Control* control);
  // The window is going: every object handed out stops answering.
  void disconnectAll();

  // For the objects themselves.
  void objectMade(AccessibleObject* object) { objects_.push_back(object); }
  void objectGone(AccessibleObject* object);
  HostWindow& host() { return host_; }

 private:
  HostWindow& host_;
  int rootRole_ = 0x0A;  // a client area
  std::optional<std::string> rootName_;
  std::vector<std::pair<const Control*, int>> ids_;
  std::vector<AccessibleObject*> objects_;
};

// Announcements. Each does nothing for a control not on a host.
// The control has the focus now.
void notifyFocus(Control& control);
// Item `index` (1-based) of a list-like control is the current one now: the keyboard is on it.
void notifyItemFocus(Control& control, int index);
// Item `index` is the selected one now; the focus follows it when the control has the focus.
void notifyItemSelection(Control& control, int index);
// The control's name (its text) changed.
void notifyNameChange(Control& control);
// The control's states changed (a tab became the selected one).
void notifyStateChange(Control& control);

}  // namespace xh
