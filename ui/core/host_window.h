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
#include "ui/core/compositor.h"
#include "ui/core/control.h"
#include "ui/core/drawing.h"
#include "ui/core/host_types.h"
#include "ui/core/input_router.h"
#include "ui/core/redraw_queue.h"
#include "ui/core/window_chrome.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace xh {

// Redraw requests for any thread: post copies the rectangle, so the caller keeps nothing alive.
bool postRedrawRequest(HWND window, const RectF& rect, int mode);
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
  Compositor& compositor() { return compositor_; }
  WindowChrome& chrome() { return chrome_; }
  const WindowChrome& chrome() const { return chrome_; }

  // --- Input -----------------------------------------------------------------------------------

  int setMnemonic(Control* control, int code) { return input_.setMnemonic(control, code); }
  void focus(Control* control, bool byKeyboard) { input_.focus(control, byKeyboard); }

  // --- Drawing ---------------------------------------------------------------------------------

  void queueRedraw(const RectF& rect, int mode) { compositor_.queueRedraw(rect, mode); }
  // The whole window when no rectangle is given. While a fade-in or a window animation runs,
  // they alone present.
  void present(std::optional<RectF> rect = std::nullopt) { compositor_.present(rect); }
  // Recompose one area of the frame (and present it).
  void recompose(const RectF& area, bool present = true) { compositor_.recompose(area, present); }
  // Redraw requests wait until the last hold is released and are then composed in one flush;
  // use RedrawBatch rather than these.
  void holdRedraws() { compositor_.holdRedraws(); }
  void releaseRedraws() { compositor_.releaseRedraws(); }

  // --- Window look -----------------------------------------------------------------------------

  // Builds the background (picture or theme colour, border, region or shadow) and composes the
  // controls over it. A given picture replaces the window's and gives the theme colour its
  // average colour; a given theme colour other than -1 replaces that. presentMode 0 presents
  // the whole frame, 1 fades it in, -1 neither. Unless quiet, every visible control is first
  // asked to refresh its state picture.
  void rebuildBackground(std::optional<std::string_view> picture, std::optional<RgbValue> themeColour,
                         int presentMode, bool quiet) {
    chrome_.rebuildBackground(picture, themeColour, presentMode, quiet);
  }
  // Caption buttons right to left from the right edge, the title label between the icon and
  // the last caption button.
  void layoutCaption() { chrome_.layoutCaption(); }
  // The tooltip follows `control`: its rectangle with `text` (default the control's tip text);
  // an empty text removes the tool.
  void updateTooltip(Control* control, std::optional<std::string> text = std::nullopt) {
    chrome_.updateTooltip(control, std::move(text));
  }
  // One step of the fade-in (every 50 ms): 51 more alpha for the new frame over the old one.
  void fadeInTick() { chrome_.fadeInTick(); }
  // Shows the window with an open animation of 10 steps over `duration` ms (style 0: none),
  // then shows it normally and redraws it.
  void show(int style, int duration = 200) { chrome_.show(style, duration); }

  // --- Properties ------------------------------------------------------------------------------

  bool dragAnywhere() const { return dragAnywhere_; }
  bool dragAnywhere(bool value);
  int cornerStyle() const { return chrome_.cornerStyle(); }
  // A change rebuilds the background and presents it.
  int cornerStyle(int value) { return chrome_.cornerStyle(value); }
  // The style of the animation run on WM_CLOSE (0 none).
  int closeAnimation() const { return chrome_.closeAnimation(); }
  int closeAnimation(int style) { return chrome_.closeAnimation(style); }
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
  void controlDisabled(Control* control) { input_.controlDisabled(control); }
  void controlHidden(Control* control) { input_.controlHidden(control); }
  void controlDestroyed(Control* control);
  // The top-level sibling list controls link themselves into.
  SiblingList& topLevel() { return topLevel_; }

  // --- State read by controls and composition ----------------------------------------------

  HWND window() const { return window_; }
  Control* focused() const { return input_.focused(); }
  Control* hovered() const { return input_.hovered(); }
  Control* pressed() const { return input_.pressed(); }
  bool pressing() const { return input_.pressing(); }
  bool suspended() const { return compositor_.suspended(); }
  Control* keyboardFocus() const { return input_.keyboardFocus(); }
  Control* firstControl() const { return topLevel_.first; }
  Control* lastControl() const { return topLevel_.last; }
  int styleFlags() const { return styleFlags_; }
  int layered() const { return layered_; }
  bool isLayered() const { return layered_ != -1; }
  RgbValue themeColour() const { return chrome_.themeColour(); }
  int backgroundMode() const { return chrome_.backgroundMode(); }
  bool fadeEdges() const { return chrome_.fadeEdges(); }
  bool blurBehind() const { return chrome_.blurBehind(); }
  const RECT& nineGridMargins() const { return chrome_.nineGridMargins(); }
  // The caption items made at attach for the style flags (empty or nullptr when not asked for).
  const std::vector<CaptionButton*>& captionButtons() const { return chrome_.captionButtons(); }
  ImageBox* captionIcon() const { return chrome_.captionIcon(); }
  LabelControl* titleLabel() const { return chrome_.titleLabel(); }
  Control* titleControl() const { return chrome_.titleControl(); }
  HWND tooltipWindow() const { return chrome_.tooltipWindow(); }
  Control* tooltipControl() const { return chrome_.tooltipControl(); }
  // The alpha of the running fade-in, 255 when none runs.
  int fadeAlphaForTesting() const { return chrome_.fadeAlpha(); }
  bool fading() const { return chrome_.fading(); }
  bool animating() const { return chrome_.animating(); }
  // The picture in use: this host's own or the one lent by the background source.
  GpImage* backgroundImage() const { return chrome_.backgroundImage(); }
  SIZE size() const { return size_; }
  HDC windowDC() const { return windowDC_; }
  const DibSurface& frame() const { return compositor_.frame(); }
  // Draws straight into the frame's pixels (the frame DC sees the same memory).
  GpGraphics* frameGraphics() const { return compositor_.frameGraphics(); }
  const DibSurface& background() const { return compositor_.background(); }
  GpRegion* clipRegion() const { return compositor_.clipRegion(); }
  // Whether the control is created on this host (and so safe to address).
  bool owns(const Control* control) const;
  std::size_t controlCount() const { return controls_.size(); }
  const ComposeTally& composeTallyForTesting() const { return compositor_.tally(); }
  void resetComposeTallyForTesting() { compositor_.resetTally(); }

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT passOn(UINT message, WPARAM wparam, LPARAM lparam);
  void applyWindowStyles(bool withSystemMenu);
  void detach(HWND window);
  void onSize(HWND window, int sizeType);
  void onMinMaxInfo(MINMAXINFO* info);
  LRESULT onControlMoved(Control* control, LPARAM lparam);
  LRESULT onDeliverEvent(Control* control, EventBlock* block);
  void drainPostedBlocks();
  // A redraw request's area and mode; a posted block is freed.
  RedrawQueue::Entry takeRedrawRequest(WPARAM mode, LPARAM block);

  HWND window_ = nullptr;
  WNDPROC previousProcedure_ = nullptr;
  HDC windowDC_ = nullptr;
  SIZE size_{};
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

  InputRouter input_{*this};
  Compositor compositor_{*this};
  WindowChrome chrome_{*this};
};

}  // namespace xh
