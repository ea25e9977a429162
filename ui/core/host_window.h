#pragma once
// HostWindow: turns one native top-level window into the engine's canvas. It takes over the
// window procedure, keeps the composed picture of the whole window in an off-screen frame
// over a background buffer, and routes mouse, keyboard, focus, timer and engine messages to
// the controls hanging from it. Not a control itself; controls find it through the window
// property "Ex_Wnd_Control".
//
//   Attach/detach ... attach, onDestroy, fromWindow
//   Messages ........ handleMessage (one row per message), the engine's host messages
//   Mouse ........... onMouse, onBorder, hover / press / capture / click routing
//   Keyboard ........ onKeyDown (Tab, Enter, Space), onSystemCharacter, setMnemonic, focus
//   Drawing ......... queueRedraw, present, onSize
//   Window look ..... rebuildBackground (fade-in: fadeInTick), layoutCaption, updateTooltip,
//                     show (open animation), the close animation on WM_CLOSE
//   Hooks ........... thirteen application hooks, and a step hook for the window animations
#include "ui/core/control.h"
#include "ui/core/drawing.h"
#include "ui/core/redraw_queue.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace xh {

class CaptionButton;
class ImageBox;
class LabelControl;

// Messages the host understands besides the Windows ones.
enum HostMessage : UINT {
  kMsgFocusControl = 10240,   // lparam control
  kMsgSetMnemonic = 10251,    // wparam control, lparam character code (0 removes)
  kMsgPresent = 10253,        // present the whole frame
  kMsgRedrawRequest = 10256,  // wparam mode, lparam RedrawRequest*
  kMsgControlMoved = 10257,   // wparam control, lparam 1 = recompose old and new rectangle
  kMsgDeliverEvent = 10258,   // wparam control, lparam EventBlock*
};

// The blocks carried by kMsgRedrawRequest and kMsgDeliverEvent. A posted block is owned by
// the message (`owned`) and freed by the host; a sent one lives on the sender's stack.
struct RedrawRequest {
  RectF rect;
  bool owned = false;
};
struct EventBlock {
  int event = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  bool owned = false;
};

// Redraw requests for any thread: post copies the rectangle, so the caller keeps nothing alive.
bool postRedrawRequest(HWND window, const RectF& rect, int mode);
LRESULT sendRedrawRequest(HWND window, const RectF& rect, int mode);

enum HostStyleFlags : int {
  kStyleCaptionIcon = 1,
  kStyleTitle = 2,
  kStyleClose = 4,
  kStyleMaximise = 8,
  kStyleMinimise = 16,
  kStyleExtraButton1 = 32,
  kStyleExtraButton2 = 64,
  kStyleExtraButton3 = 128,
  kStyleExtraButton4 = 256,
  kStyleAlways = 512,
  kStyleDefaults = 1024,  // asks for the defaults together with the other flags given
};

inline constexpr wchar_t kHostProperty[] = L"Ex_Wnd_Control";

struct HostOptions {
  std::string_view backgroundPicture;   // encoded picture bytes; empty = none
  std::optional<RgbValue> themeColour;  // else the picture's average colour
  std::optional<int> styleFlags;        // none = icon, title, close (+ maximise, minimise)
  int layered = -1;                     // -1 ordinary window, else per-pixel-alpha layered
  int backgroundMode = 0;               // 0 natural size or nine-grid, 1 stretched, 2 centred
  int cornerStyle = 7;                  // 0 square, 1 no frame, other values rounded
  std::optional<bool> resizable;        // none = whether the window has a sizing border
  bool dragAnywhere = true;
  bool fadeEdges = true;
  std::optional<bool> blurBehind;
  bool presentOnAttach = true;
  RECT nineGridMargins{};  // left, top, right, bottom
  HWND backgroundSource = nullptr;  // a window whose host lends its picture and colour
};

// Application hooks. Control hooks get (window, control, wparam, lparam, control kind).
using ControlHook = std::function<void(HWND, Control*, WPARAM, LPARAM, int kind)>;
using SizeHook = std::function<void(HWND, int width, int height)>;
// Answers first for every message; -1 lets the host handle it.
using MessageHook = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using BackgroundHook = std::function<void(HWND, GpGraphics*, int width, int height)>;

// One step of an open or close animation, as it has just been shown: its picture (the size of
// the window) is put on the screen with `alpha` as the constant alpha.
struct AnimationStep {
  bool closing = false;
  int style = 0;
  int step = 0;  // 1 .. steps
  int steps = 0;
  int alpha = 255;
  const DibSurface* picture = nullptr;
};
using AnimationStepHook = std::function<void(HWND, const AnimationStep&)>;

// How much composition work was done: tests count recomposed rectangles with it.
struct ComposeTally {
  int areas = 0;
  double pixels = 0;
  RectF lastArea;
};

class HostWindow {
 public:
  HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow();

  static HostWindow* fromWindow(HWND window);

  // --- Attach and the window procedure ---------------------------------------------------------

  // False, changing nothing, for a window that does not exist, a window that already has a
  // host, or a host that is already attached.
  bool attach(HWND window, const HostOptions& options = {});
  bool attached() const { return window_ != nullptr; }
  LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void onDestroy(HWND window);
  void onSize(HWND window, int sizeType);

  // --- Input -----------------------------------------------------------------------------------

  void onMouse(UINT message, WPARAM wparam, LPARAM lparam);
  bool onBorder(UINT message, LPARAM lparam);
  void onKeyDown(UINT message, WPARAM wparam, LPARAM lparam);
  bool onSystemCharacter(UINT message, WPARAM wparam, LPARAM lparam);
  int setMnemonic(Control* control, int code);
  void focus(Control* control, bool byKeyboard);

  // --- Drawing ---------------------------------------------------------------------------------

  void queueRedraw(const RectF& rect, int mode);
  // The whole window when no rectangle is given. While a fade-in or a window animation runs,
  // they alone present.
  void present(std::optional<RectF> rect = std::nullopt);
  // Recompose one area of the frame (and present it).
  void recompose(const RectF& area, bool present = true);

  // --- Window look -----------------------------------------------------------------------------

  // Builds the background (picture or theme colour, border, region or shadow) and composes the
  // controls over it. A given picture replaces the window's and gives the theme colour its
  // average colour; a given theme colour other than -1 replaces that. presentMode 0 presents
  // the whole frame, 1 fades it in, -1 neither. Unless quiet, every visible control is first
  // asked to refresh its state picture.
  void rebuildBackground(std::optional<std::string_view> picture, std::optional<RgbValue> themeColour,
                         int presentMode, bool quiet);
  // Caption buttons right to left from the right edge, the title label between the icon and
  // the last caption button.
  void layoutCaption();
  // The tooltip follows `control`: its rectangle with `text` (default the control's tip text);
  // an empty text removes the tool.
  void updateTooltip(Control* control, std::optional<std::string> text = std::nullopt);
  // One step of the fade-in (every 50 ms): 51 more alpha for the new frame over the old one.
  void fadeInTick();
  // Shows the window with an open animation of 10 steps over `duration` ms (style 0: none),
  // then shows it normally and redraws it.
  void show(int style, int duration = 200);

  // --- Properties ------------------------------------------------------------------------------

  bool dragAnywhere() const { return dragAnywhere_; }
  bool dragAnywhere(bool value);
  int cornerStyle() const { return cornerStyle_; }
  // A change rebuilds the background and presents it.
  int cornerStyle(int value);
  // The style of the animation run on WM_CLOSE (0 none).
  int closeAnimation() const { return closeAnimation_; }
  int closeAnimation(int style);
  HCURSOR defaultCursor() const { return defaultCursor_; }
  HCURSOR defaultCursor(int systemCursor);
  HCURSOR defaultCursor(HCURSOR handle);
  void setUserValue(LPARAM value) { userValue_ = value; }
  LPARAM userValue() const { return userValue_; }

  // --- Hooks -----------------------------------------------------------------------------------

  void setBackgroundHook(BackgroundHook hook) { backgroundHook_ = std::move(hook); }
  void setMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
  void setSizeHook(SizeHook hook) { sizeHook_ = std::move(hook); }
  void setPressHook(ControlHook hook) { pressHook_ = std::move(hook); }
  void setReleaseHook(ControlHook hook) { releaseHook_ = std::move(hook); }
  void setClickHook(ControlHook hook) { clickHook_ = std::move(hook); }
  void setDoubleClickHook(ControlHook hook) { doubleClickHook_ = std::move(hook); }
  void setRightDownHook(ControlHook hook) { rightDownHook_ = std::move(hook); }
  void setRightUpHook(ControlHook hook) { rightUpHook_ = std::move(hook); }
  void setLeaveHook(ControlHook hook) { leaveHook_ = std::move(hook); }
  void setEnterHook(ControlHook hook) { enterHook_ = std::move(hook); }
  void setFocusHook(ControlHook hook) { focusHook_ = std::move(hook); }
  void setBlurHook(ControlHook hook) { blurHook_ = std::move(hook); }
  // Called after every step of an open or close animation has been shown.
  void setAnimationStepHook(AnimationStepHook hook) { animationStepHook_ = std::move(hook); }

  // --- State read by controls and composition ----------------------------------------------

  HWND window() const { return window_; }
  Control* focused() const { return focused_; }
  Control* hovered() const { return hovered_; }
  Control* pressed() const { return pressed_; }
  bool pressing() const { return pressing_; }
  bool suspended() const { return suspended_; }
  Control* keyboardFocus() const { return keyboardFocus_; }
  Control* firstControl() const { return firstControl_; }
  Control* lastControl() const { return lastControl_; }
  int styleFlags() const { return styleFlags_; }
  int layered() const { return layered_; }
  bool isLayered() const { return layered_ != -1; }
  RgbValue themeColour() const { return themeColour_; }
  int backgroundMode() const { return backgroundMode_; }
  bool fadeEdges() const { return fadeEdges_; }
  bool blurBehind() const { return blurBehind_; }
  const RECT& nineGridMargins() const { return nineGridMargins_; }
  // The caption items made at attach for the style flags (empty or nullptr when not asked for).
  const std::vector<std::unique_ptr<CaptionButton>>& captionButtons() const { return captionButtons_; }
  ImageBox* captionIcon() const { return captionIcon_.get(); }
  LabelControl* titleLabel() const { return titleLabel_.get(); }
  HWND tooltipWindow() const { return tooltipWindow_; }
  // The alpha of the running fade-in, 255 when none runs.
  int fadeAlpha() const { return fading_ ? fadeAlpha_ : 255; }
  bool fading() const { return fading_; }
  bool animating() const { return animating_; }
  // The picture in use: this host's own or the one lent by the background source.
  GpImage* backgroundImage() const;
  SIZE size() const { return size_; }
  HDC windowDC() const { return windowDC_; }
  const DibSurface& frame() const { return frame_; }
  // Draws straight into the frame's pixels (the frame DC sees the same memory).
  GpGraphics* frameGraphics() const { return frameGraphics_.get(); }
  const DibSurface& background() const { return background_; }
  GpRegion* clipRegion() const { return clipRegion_.get(); }
  // Whether the control is created on this host (and so safe to address).
  bool owns(const Control* control) const;
  const ComposeTally& composeTally() const { return tally_; }
  void resetComposeTally() { tally_ = {}; }

 private:
  friend class Control;
  friend void composeArea(HWND, const RectF&, HostWindow*, GpGraphics*, bool);

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT passOn(UINT message, WPARAM wparam, LPARAM lparam);
  void applyWindowStyles(bool withSystemMenu);
  void makeBuffers();
  void releaseBuffers();
  void createCaptionItems();
  void updateTitleLabel();
  void createTooltip();
  void destroyTooltip();
  // Background steps.
  void makeClipRegion(const RECT& outline);
  void paintPicture(GpGraphics* g, GpImage* image);
  void applyWindowRegion(const RECT& outline);
  void applyBlur();
  // Fade-in.
  void startFade();
  void stopFade();
  // The whole surface on the screen; a layeredAlpha of 0..255 puts it there as a layered window
  // with that constant alpha.
  void presentSurface(const DibSurface& surface, int layeredAlpha = -1);
  // Open and close animations: answer whether the animation ran.
  bool runAnimation(bool closing, int style, int steps, int intervalMs);
  void endAnimation();
  bool pumpDuringAnimation(int ms);
  int captionButtonCount() const;
  void toggleMaximise();
  void dragWindow(LPARAM lparam);
  void refreshStates(Control* first);
  void runHook(const ControlHook& hook, Control* control, WPARAM wparam, LPARAM lparam);
  void deliverEnter(Control* target, Control* previous);
  void onMinMaxInfo(MINMAXINFO* info);
  void onActivate(bool active);
  void onMouseLeave();
  void onPaint();
  void endSuspension();
  void drainPostedBlocks();
  bool runCloseAnimation();
  // Called by Control when it is created on or destroyed from this host.
  void adopt(Control* control);
  void forget(Control* control);

  HWND window_ = nullptr;
  WNDPROC previousProcedure_ = nullptr;
  WNDPROC procedureStub_ = nullptr;
  Control* focused_ = nullptr;
  Control* hovered_ = nullptr;
  Control* pressed_ = nullptr;
  bool pressing_ = false;
  bool suspended_ = false;
  HDC windowDC_ = nullptr;
  DibSurface frame_;
  BitmapPtr frameBitmap_;  // a GDI+ bitmap over frame_'s pixels
  GraphicsPtr frameGraphics_;
  DibSurface background_;
  HWND backgroundSource_ = nullptr;
  OwnedImage backgroundImage_;
  RgbValue themeColour_ = 0;
  Control* firstControl_ = nullptr;
  Control* lastControl_ = nullptr;
  int styleFlags_ = 0;
  HWND tooltipWindow_ = nullptr;
  int cornerStyle_ = 7;
  int layered_ = -1;
  int backgroundMode_ = 0;
  LPARAM userValue_ = 0;
  bool resizable_ = false;
  bool dragAnywhere_ = true;
  bool fadeEdges_ = true;
  int closeAnimation_ = 0;
  SIZE size_{};
  RegionPtr clipRegion_;
  Control* keyboardFocus_ = nullptr;
  bool blurBehind_ = false;
  bool presentOnAttach_ = true;
  HCURSOR defaultCursor_ = nullptr;
  RECT nineGridMargins_{};
  bool mouseTracking_ = false;
  std::vector<std::pair<Control*, int>> mnemonics_;
  std::vector<std::unique_ptr<CaptionButton>> captionButtons_;
  std::unique_ptr<ImageBox> captionIcon_;
  std::unique_ptr<LabelControl> titleLabel_;
  RedrawQueue redrawQueue_;
  TTTOOLINFOW toolInfo_{};
  std::wstring toolText_;
  GdiObject<HFONT> tooltipFont_;
  Control* toolControl_ = nullptr;  // the control the tooltip tool stands for

  // Fade-in: the picture shown when it started, the blend on the screen, the new frame's alpha.
  DibSurface fadeFrom_;
  DibSurface fadeShown_;
  int fadeAlpha_ = 255;
  bool fading_ = false;
  bool animating_ = false;
  bool madeLayered_ = false;  // an ordinary window made layered for its animation
  bool hasRegion_ = false;    // this host set a window region

  BackgroundHook backgroundHook_;
  MessageHook messageHook_;
  SizeHook sizeHook_;
  ControlHook pressHook_, releaseHook_, clickHook_, doubleClickHook_, rightDownHook_, rightUpHook_,
      leaveHook_, enterHook_, focusHook_, blurHook_;
  AnimationStepHook animationStepHook_;

  std::unordered_set<const Control*> controls_;  // every control created on this host
  std::vector<RectF> deferredAreas_;             // moves reported while suspended
  bool composing_ = false;                       // a composition is drawing the frame
  ComposeTally tally_;
};

}  // namespace xh
