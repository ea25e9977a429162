#pragma once
// HostWindow: turns one native top-level window into the engine's canvas. It takes over the
// window procedure and hands each message to the part that does the job:
//
//   InputRouter (input_router.h) .... mouse, capture, click and double click, drag, keyboard,
//                                     focus, Tab order, mnemonics
//   Compositor (compositor.h) ....... frame and background buffers, redraw requests, deferred
//                                     areas, composing and presenting
//   WindowChrome (window_chrome.h) .. background building, fade-in, caption layout, tooltips,
//                                     open and close animations
//
// The host itself keeps what the window is: attach and detach, the message table, the hooks,
// the top-level list of controls and the set of controls created on it. Not a control; controls
// find it through the window property "Ex_Wnd_Control" and tell it what happened to them
// through the notifications (created, disabled, hidden, destroyed).
#include "ui/host/accessibility.h"
#include "ui/host/compositor.h"
#include "ui/host/control.h"
#include "ui/primitives/drawing.h"
#include "ui/host/host_types.h"
#include "ui/host/input_router.h"
#include "ui/host/redraw_queue.h"
#include "ui/host/window_chrome.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace xh {

// Redraw requests for any thread: post copies the rectangle, so the caller keeps nothing alive.
// `stamp` (the compositor's requestStamp when the change was made) lets a composition of the
// area made in the meantime answer the request.
bool postRedrawRequest(HWND window, const RectF& rect, int mode, std::uint64_t stamp = kNoRedrawStamp);
LRESULT sendRedrawRequest(HWND window, const RectF& rect, int mode);

class HostWindow;

// While one lives, the redraw requests of its host's controls are held and then composed
// together, so a step that repaints several overlapping controls (a scroll moving the view, its
// bar and the hover) composes each pixel once. Only for engine steps that cannot wait on the
// user (painting, no handlers that may open a dialog): a modal loop inside one would find the
// window frozen.
class RedrawBatch {
 public:
  explicit RedrawBatch(HostWindow* host);
  ~RedrawBatch();
  RedrawBatch(const RedrawBatch&) = delete;
  RedrawBatch& operator=(const RedrawBatch&) = delete;

 private:
  HWND window_ = nullptr;  // the host is found again at the end: the step may have detached it
};

class HostWindow {
 public:
  HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow();

  static HostWindow* fromWindow(HWND window);

  // --- Attach and detach -----------------------------------------------------------------------

  // False, changing nothing, for a window that does not exist, a window that already has a
  // host, or a host that is already attached.
  bool attach(HWND window, const HostOptions& options = {});
  bool attached() const { return window_ != nullptr; }
  // The window procedure's body: the message hook first, then one row per message.
  LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam);

  // --- The parts -------------------------------------------------------------------------------

  InputRouter& input() { return input_; }
  const InputRouter& input() const { return input_; }
  Compositor& compositor() { return compositor_; }
  const Compositor& compositor() const { return compositor_; }
  WindowChrome& chrome() { return chrome_; }
  const WindowChrome& chrome() const { return chrome_; }
  // What screen readers read of the window (WM_GETOBJECT) and the ids its events use.
  AccessibleTree& accessibility() { return accessibility_; }

  // --- Properties ------------------------------------------------------------------------------

  bool dragAnywhere() const { return dragAnywhere_; }
  bool dragAnywhere(bool value);
  HCURSOR defaultCursor() const { return defaultCursor_; }
  HCURSOR defaultCursor(int systemCursor);
  HCURSOR defaultCursor(HCURSOR handle);
  void setUserValue(LPARAM value) { userValue_ = value; }
  LPARAM userValue() const { return userValue_; }
  bool resizable() const { return resizable_; }

  // --- Hooks -----------------------------------------------------------------------------------

  const HostHooks& hooks() const { return hooks_; }
  void setBackgroundHook(BackgroundHook hook) { hooks_.background = std::move(hook); }
  void setMessageHook(MessageHook hook) { hooks_.message = std::move(hook); }
  void setSizeHook(SizeHook hook) { hooks_.size = std::move(hook); }
  void setPressHook(ControlHook hook) { hooks_.press = std::move(hook); }
  void setReleaseHook(ControlHook hook) { hooks_.release = std::move(hook); }
  void setClickHook(ControlHook hook) { hooks_.click = std::move(hook); }
  void setDoubleClickHook(ControlHook hook) { hooks_.doubleClick = std::move(hook); }
  void setRightDownHook(ControlHook hook) { hooks_.rightDown = std::move(hook); }
  void setRightUpHook(ControlHook hook) { hooks_.rightUp = std::move(hook); }
  void setLeaveHook(ControlHook hook) { hooks_.leave = std::move(hook); }
  void setEnterHook(ControlHook hook) { hooks_.enter = std::move(hook); }
  void setFocusHook(ControlHook hook) { hooks_.focus = std::move(hook); }
  void setBlurHook(ControlHook hook) { hooks_.blur = std::move(hook); }
  // Called after every step of an open or close animation has been shown.
  void setAnimationStepHook(AnimationStepHook hook) { hooks_.animationStep = std::move(hook); }

  // --- Notifications from controls -------------------------------------------------------------

  void controlCreated(Control* control);
  void controlDisabled(Control* control);
  void controlHidden(Control* control);
  void controlDestroyed(Control* control);
  // The top-level sibling list controls link themselves into.
  SiblingList& topLevel() { return topLevel_; }

  // --- What the window is ---------------------------------------------------------------------

  HWND window() const { return window_; }
  Control* firstControl() const { return topLevel_.first; }
  Control* lastControl() const { return topLevel_.last; }
  int styleFlags() const { return styleFlags_; }
  int layered() const { return layered_; }
  bool isLayered() const { return layered_ != -1; }
  // The client size in logical pixels; deviceSize in the device pixels of the frame.
  SIZE size() const { return size_; }
  SIZE deviceSize() const { return deviceSize_; }
  // Device pixels per logical pixel: the factor of the monitor the window is on (1 at 96 DPI).
  float scale() const { return scale_; }
  int dpi() const { return dpi_; }
  // A logical rectangle as the device pixels it covers: each edge rounded on its own, so
  // rectangles that meet still meet. Unchanged at a factor of 1.
  RectF toDevice(const RectF& logical) const;
  // A client point in device pixels as a logical one, packed as a mouse message packs it.
  LPARAM logicalPoint(LPARAM devicePoint) const;
  POINT devicePoint(float x, float y) const;
  // Where the cursor is, in logical client coordinates.
  LPARAM cursorPoint() const;
  // The window moved to a monitor of another factor: it takes `suggested` (screen pixels; its
  // present size at the new factor when null), gives every control a surface of the new device
  // size and lays itself out again.
  void dpiChanged(int dpi, const RECT* suggested);
  HDC windowDC() const { return windowDC_; }
  // Whether the control is created on this host (and so safe to address).
  bool owns(const Control* control) const;
  std::size_t controlCount() const { return controls_.size(); }

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT passOn(UINT message, WPARAM wparam, LPARAM lparam);
  void applyWindowStyles(bool withSystemMenu);
  void detach(HWND window);
  void onSize(HWND window, int sizeType, bool force = false);
  void readDeviceSize(SIZE device);
  void onMinMaxInfo(MINMAXINFO* info);
  LRESULT onControlMoved(Control* control, LPARAM lparam);
  LRESULT onDeliverEvent(Control* control, LPARAM block);
  void drainPostedBlocks();
  // A redraw request's area and mode (the whole window without an area).
  RedrawQueue::Entry takeRedrawRequest(WPARAM mode, LPARAM block);

  HWND window_ = nullptr;
  WNDPROC previousProcedure_ = nullptr;
  HDC windowDC_ = nullptr;
  SIZE size_{};
  SIZE deviceSize_{};
  int dpi_ = 96;
  float scale_ = 1;
  int styleFlags_ = 0;
  int layered_ = -1;
  bool resizable_ = false;
  bool dragAnywhere_ = true;
  bool presentOnAttach_ = true;
  HCURSOR defaultCursor_ = nullptr;
  LPARAM userValue_ = 0;
  HostHooks hooks_;
  SiblingList topLevel_;
  std::unordered_set<const Control*> controls_;  // every control created on this host

  // Each part is given the parts it talks to here, once; none asks the host for another.
  InputRouter input_{*this, compositor_, chrome_};
  Compositor compositor_{*this};
  WindowChrome chrome_{*this, compositor_};
  AccessibleTree accessibility_{*this};
};

}  // namespace xh
