// HostWindow: attach and detach, the window procedure, mouse and keyboard routing, focus,
// redraw requests and the background.
//
//   Blocks and lookup ...... postRedrawRequest, sendRedrawRequest, fromWindow, owns
//   Attach and detach ...... attach, makeBuffers, onDestroy, onSize
//   Window procedure ....... handleMessage (a case per message)
//   Mouse .................. onMouse, onBorder, onMouseLeave, drag and maximise
//   Keyboard and focus ..... onKeyDown, onSystemCharacter, setMnemonic, focus
//   Drawing ................ queueRedraw, present, recompose
//   Window look ............ rebuildBackground and its steps, the fade-in, caption items and
//                            layoutCaption, tooltips, the open and close animations
#include "ui/core/host_window.h"

#include <dwmapi.h>

#include <algorithm>
#include <cmath>

#include "ui/controls/caption_button.h"
#include "ui/controls/label_control.h"
#include "ui/core/image_box.h"
#include "ui/core/window_look.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

// The sizing zones, numbered like the Windows sizing edges.
constexpr int kZoneLeft = 1, kZoneRight = 2, kZoneTop = 3, kZoneTopLeft = 4, kZoneTopRight = 5,
              kZoneBottom = 6, kZoneBottomLeft = 7, kZoneBottomRight = 8;

// Maximised borderless windows hang their shadow margin over the work area's edges.
constexpr int kMaximisedOverhang = 7;
// The smallest window height the user can size to; onMinMaxInfo hands it to Windows as the minimum
// tracking height.
constexpr int kMinTrackHeight = 38;
// A left double click on empty space above this y, in window pixels, toggles maximise instead of
// starting a drag.
constexpr int kDoubleClickCaptionHeight = 30;

// Maps a sizing zone to a system cursor id. The top-right and bottom-left zones (5 and 7), like
// any value not listed, fall to the default north-east/south-west diagonal.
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

// CharUpperW treats a pointer whose high word is zero as a single character and returns it
// upper-cased in the low word. Masking to 16 bits keeps the call in that form, so mnemonics
// compare without regard to case.
wchar_t upperCase(WPARAM code) {
  return static_cast<wchar_t>(
      reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(code & 0xFFFF)))));
}

// A rectangle in whole pixels: the left and top edge and the extent from them.
struct PixelBox {
  int left = 0, top = 0, width = 0, height = 0;
};

// Rounds outward, so a partly covered pixel is still included. Example: x 10.5 and width 4 give a
// right edge of 14.5, so left 10 and width ceil(14.5) - 10 = 5.
PixelBox pixelBox(const RectF& r) {
  const int l = static_cast<int>(std::floor(r.x)), t = static_cast<int>(std::floor(r.y));
  return {l, t, static_cast<int>(std::ceil(r.right())) - l, static_cast<int>(std::ceil(r.bottom())) - t};
}

// Converts the client coordinates packed in a mouse message's lparam to screen coordinates, which
// the caption-press messages need.
POINT toScreen(HWND window, LPARAM lparam) {
  POINT p{loWord(lparam), hiWord(lparam)};
  ClientToScreen(window, &p);
  return p;
}

constexpr UINT kFadeInterval = 50;  // ms
// The fade's alpha runs 51, 102, 153, 204; the fifth tick reaches 255 and ends the fade.
constexpr int kFadeStep = 51;       // alpha per tick: five ticks from the old frame to the new

// Caption layout: buttons at y 7, 28 pixels apart, right to left.
constexpr float kCaptionButtonTop = 7, kCaptionButtonHeight = 19, kCaptionButtonStep = 28;
// The close button is wider than the other caption buttons; all of them share the same top and
// height.
constexpr float kCloseButtonWidth = 39, kCaptionButtonWidth = 28;
// Right margins used by layoutCaption: 17 pixels when there is a close button, else 5.
constexpr float kCaptionRightMargin = 5, kCaptionRightMarginWithClose = 17;
// Only the first placement at creation uses this margin; layoutCaption moves every button again
// after each background rebuild.
constexpr float kCreationRightMargin = 12;
// The title starts after the icon, which sits at x 11 and is 16 wide, or near the left edge when
// there is no icon.
constexpr float kTitleLeft = 28, kTitleLeftWithoutIcon = 11, kTitleTop = 10, kTitleHeight = 20;
// Caption buttons are made in this order from right to left, so the close button is always the
// rightmost one.
constexpr int kCaptionFlags[] = {kStyleClose,        kStyleMaximise,     kStyleMinimise,    kStyleExtraButton1,
                                 kStyleExtraButton2, kStyleExtraButton3, kStyleExtraButton4};

// Lets the tooltip wrap long text onto several lines at this width instead of one line.
constexpr int kTooltipMaxWidth = 1024;
// Character height in pixels; it is given to the font as a negative height, which asks for the
// character height rather than the cell height.
constexpr int kTooltipFontPixels = 12;

// Tries four sources in turn: the window's small icon, the small icon Windows derives, the class's
// small icon and the class's large icon. It returns null when none of them is set.
HICON smallIconOf(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL2, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
  return icon;
}

// The buffer has room for the terminator; it is then cut to the count actually copied, which stays
// correct if the text got shorter in between. std::max keeps a negative length from becoming a
// huge size.
std::wstring windowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(std::max(0, GetWindowTextLengthW(window))) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The timer id is the host's own address. If the window has no host now, or a different one, the
// timer is killed instead of ticking an object that has gone.
void CALLBACK fadeTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  HostWindow* host = HostWindow::fromWindow(window);
  if (!host || reinterpret_cast<UINT_PTR>(host) != id) {
    KillTimer(window, id);
    return;
  }
  host->fadeInTick();
}

}  // namespace

// --- Blocks and lookup -----------------------------------------------------------------------

bool postRedrawRequest(HWND window, const RectF& rect, int mode) {
  // The posted block is marked owned, so the host deletes it when the message arrives or when
  // drainPostedBlocks empties the queue. If posting fails, nobody will ever receive it, so it is
  // deleted here.
  auto* request = new RedrawRequest{rect, true};
  if (PostMessageW(window, kMsgRedrawRequest, static_cast<WPARAM>(mode), reinterpret_cast<LPARAM>(request))) {
    return true;
  }
  delete request;
  return false;
}

// SendMessageW returns only after the host has handled the request, so a block on this stack
// outlives its use; owned is false so the host does not delete it.
LRESULT sendRedrawRequest(HWND window, const RectF& rect, int mode) {
  RedrawRequest request{rect, false};
  return SendMessageW(window, kMsgRedrawRequest, static_cast<WPARAM>(mode),
                      reinterpret_cast<LPARAM>(&request));
}

// Returns the pointer that attach stores as a window property and onDestroy removes; a window that
// is not attached gives null.
HostWindow* HostWindow::fromWindow(HWND window) {
  if (!window) return nullptr;
  return static_cast<HostWindow*>(GetPropW(window, kHostProperty));
}

// Membership in controls_ is the test the host repeats after every event and hook, because any
// handler may destroy the control it was called for.
bool HostWindow::owns(const Control* control) const {
  return control && controls_.count(control) != 0;
}

void HostWindow::adopt(Control* control) { controls_.insert(control); }

// Clears every pointer the host keeps to the control, so later mouse, keyboard and tooltip routing
// never reaches it. The pressed flag goes with the pressed control; otherwise the next mouse
// message would be sent to a control that is gone.
void HostWindow::forget(Control* control) {
  // A tool left behind would keep showing the tip over the place the control has left.
  if (toolControl_ == control) updateTooltip(nullptr);
  if (pressed_ == control) {
    pressed_ = nullptr;
    pressing_ = false;
  }
  if (focused_ == control) focused_ = nullptr;
  if (hovered_ == control) hovered_ = nullptr;
  if (keyboardFocus_ == control) keyboardFocus_ = nullptr;
  // A mnemonic naming a destroyed control would click a control that no longer exists.
  std::erase_if(mnemonics_, [control](const auto& entry) { return entry.first == control; });
  controls_.erase(control);
}

// --- Attach and detach -----------------------------------------------------------------------

HostWindow::HostWindow() = default;

// A host destroyed while still attached detaches first. This puts the previous window procedure
// back, so the window never calls into freed memory.
HostWindow::~HostWindow() {
  if (window_) onDestroy(window_);
}

// Refuses a null or dead window, a host already attached elsewhere, and a window that already has
// a host. The order matters: options and style flags first, then the property, the buffers and the
// subclass, caption items made under suspension, the background, the first present, the tooltip
// and last the frame-change notice.
bool HostWindow::attach(HWND window, const HostOptions& o) {
  if (!window || !IsWindow(window) || window_ || fromWindow(window)) return false;
  window_ = window;
  layered_ = o.layered;
  cornerStyle_ = o.cornerStyle;
  backgroundMode_ = o.backgroundMode;
  dragAnywhere_ = o.dragAnywhere;
  fadeEdges_ = o.fadeEdges;
  presentOnAttach_ = o.presentOnAttach;
  nineGridMargins_ = o.nineGridMargins;
  backgroundSource_ = o.backgroundSource;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  resizable_ = o.resizable.value_or((style & WS_THICKFRAME) != 0);
  // With no choice given, blur behind is on only when the OS major version is 6.
  blurBehind_ = o.blurBehind.value_or(engine().osMajorVersion == 6);

  // Example: styleFlags unset on a window with only WS_MAXIMIZEBOX gives 1|2|4|8 = 15, and 527
  // once kStyleAlways is added. kStyleDefaults|kStyleExtraButton1 gives the defaults plus the
  // extra button, with the defaults bit stripped. An explicit 0 leaves only kStyleAlways, so no
  // caption item is made.
  int flags = o.styleFlags.value_or(0);
  if (!o.styleFlags || (flags & kStyleDefaults)) {
    flags |= kStyleCaptionIcon | kStyleTitle | kStyleClose;
    if (style & WS_MAXIMIZEBOX) flags |= kStyleMaximise;
    if (style & WS_MINIMIZEBOX) flags |= kStyleMinimise;
  }
  // kStyleAlways is always set, so a value equal to it means no caption item was asked for; the
  // first present below tests exactly that.
  styleFlags_ = (flags & ~kStyleDefaults) | kStyleAlways;
  // The system menu is kept unless the caller explicitly passed 0 as the style flags.
  applyWindowStyles(!o.styleFlags || *o.styleFlags != 0);

  // The property must exist before the subclass is installed, because windowProcedure finds the
  // host only through it.
  SetPropW(window, kHostProperty, this);
  defaultCursor_ = engine().defaultCursor;
  RECT r{};
  GetWindowRect(window, &r);
  // size_ is the whole window rectangle. Once the WM_NCCALCSIZE answer gives the client area the
  // whole window, the buffers match the client area pixel for pixel.
  size_ = {r.right - r.left, r.bottom - r.top};
  // The window DC is kept for the whole attachment, for presenting an ordinary window, and is
  // released in onDestroy.
  windowDC_ = GetDC(window);
  makeBuffers();
  // -1 means an ordinary window; any other value turns on per-pixel-alpha layering.
  if (layered_ != -1) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  }
  // The old procedure is kept so unhandled messages are passed on to it and detach can put it
  // back.
  procedureStub_ = &HostWindow::windowProcedure;
  previousProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedureStub_)));

  // Caption items are controls, and their moves would compose before any background exists. While
  // suspended, those moves are queued in deferredAreas_ and recomposed when endSuspension runs.
  suspended_ = true;
  createCaptionItems();
  endSuspension();
  // Empty picture bytes mean no picture. Present mode -1 neither fades nor presents here, and
  // quiet false lets every visible control refresh its state once.
  rebuildBackground(o.backgroundPicture.empty() ? std::nullopt : std::optional(o.backgroundPicture),
                    o.themeColour, -1, false);
  // Only a layered window is presented here, and only when it has caption items or a picture. An
  // ordinary window shows its frame through WM_PAINT.
  if (isLayered() && presentOnAttach_ && (styleFlags_ != kStyleAlways || backgroundImage())) present();
  createTooltip();
  // applyWindowStyles removed WS_THICKFRAME; it is added back for resizable windows. The
  // WM_NCCALCSIZE answer keeps the thick frame from taking any room.
  if (resizable_) {
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_THICKFRAME);
  }
  // Style changes reach the frame only with a frame-change notice; the host answers it by
  // giving the whole window to the client area.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// Turns the window into a frameless popup. The minimise and maximise boxes are dropped when the
// caption has no such button, so the system commands match what the caption offers.
void HostWindow::applyWindowStyles(bool withSystemMenu) {
  LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  if (withSystemMenu) style |= WS_SYSMENU;
  style |= WS_POPUP;
  style &= ~static_cast<LONG_PTR>(WS_THICKFRAME | WS_DLGFRAME | WS_BORDER);
  if (!(styleFlags_ & kStyleMinimise)) style &= ~static_cast<LONG_PTR>(WS_MINIMIZEBOX);
  if (!(styleFlags_ & kStyleMaximise)) style &= ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX);
  SetWindowLongPtrW(window_, GWL_STYLE, style);
}

// frame_ is the surface everything is composed into; background_ is a window-sized copy of the
// bare background. Both are remade at attach and on every size change, since they must match
// size_.
void HostWindow::makeBuffers() {
  releaseBuffers();
  frame_ = DibSurface(size_.cx, size_.cy);
  background_ = DibSurface(size_.cx, size_.cy);
  // GDI+ drawing into a bitmap over the DIB's own memory is far cheaper than drawing through
  // the device context, and it keeps the alpha a layered window needs.
  if (frame_.valid()) {
    GpBitmap* bitmap = nullptr;
    // The stride is four bytes per pixel of premultiplied ARGB. The GDI+ bitmap draws straight
    // into the DIB's memory, so a BitBlt from frame_.dc() sees what GDI+ drew once GdipFlush has
    // run.
    GdipCreateBitmapFromScan0(frame_.width(), frame_.height(), frame_.width() * 4, kPixelFormatPArgb,
                              reinterpret_cast<BYTE*>(frame_.pixels()), &bitmap);
    frameBitmap_.reset(bitmap);
    frameGraphics_ = graphicsFor(bitmap);
  }
  ensureScratchBuffer(size_.cx, size_.cy);
  // The redraw queue is bound again to the new graphics, because the old one was released with the
  // old buffers.
  redrawQueue_.init(window_, this, frameGraphics());
}

// Released in dependency order: the graphics draws into the bitmap, and the bitmap wraps the
// frame's memory.
void HostWindow::releaseBuffers() {
  frameGraphics_.reset();
  frameBitmap_.reset();
  frame_ = DibSurface();
  background_ = DibSurface();
}

// The list is swapped out first, so nothing a recompose adds can disturb the loop; with suspended_
// already false, recompose draws right away instead of deferring again.
void HostWindow::endSuspension() {
  suspended_ = false;
  std::vector<RectF> areas;
  areas.swap(deferredAreas_);
  for (const RectF& area : areas) recompose(area);
}

// Undoes attach. It runs on WM_DESTROY and from the destructor, and the window_ check makes a
// second call do nothing. Suspending first keeps anything torn down from composing on the way out.
void HostWindow::onDestroy(HWND window) {
  if (!window_) return;
  suspended_ = true;
  stopFade();
  // The tooltip's own subclass of the window goes first: restoring the old procedure under it
  // would let its removal put this host's procedure back.
  destroyTooltip();
  if (previousProcedure_) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure_));
  }
  // The queue is emptied before the controls go, so it holds no areas for controls that no longer
  // exist.
  redrawQueue_.clear();
  // Each pass destroys the current first control. If destroy did not unlink it itself, it is
  // unlinked here so the loop moves on instead of finding the same control forever.
  while (Control* c = firstControl_) {
    c->destroy();
    if (firstControl_ == c) c->unlink();
  }
  clipRegion_.reset();
  backgroundImage_.reset();
  // A press in progress holds the mouse capture, which must not outlive the host.
  if (pressing_ || GetCapture() == window) ReleaseCapture();
  focused_ = hovered_ = pressed_ = keyboardFocus_ = nullptr;
  pressing_ = false;
  firstControl_ = lastControl_ = nullptr;
  styleFlags_ = 0;
  releaseBuffers();
  if (windowDC_) ReleaseDC(window, windowDC_);
  windowDC_ = nullptr;
  mnemonics_.clear();
  captionButtons_.clear();
  captionIcon_.reset();
  titleLabel_.reset();
  // Blocks are drained while window_ still names the window, because PeekMessageW filters by it.
  drainPostedBlocks();
  // With the property gone, fromWindow returns null, and any message that still reaches the static
  // procedure goes to DefWindowProcW.
  RemovePropW(window, kHostProperty);
  controls_.clear();
  deferredAreas_.clear();
  mouseTracking_ = false;
  procedureStub_ = nullptr;
  previousProcedure_ = nullptr;
  redrawQueue_.init(nullptr, nullptr, nullptr);
  window_ = nullptr;
  animating_ = madeLayered_ = hasRegion_ = false;
  suspended_ = false;
}

// Posted blocks still queued for this window are freed here; nothing will deliver them now.
void HostWindow::drainPostedBlocks() {
  // The range 10256 to 10258 takes redraw, moved and event messages off the queue. Example:
  // postRedrawRequest followed by DestroyWindow before the message is read; the block is freed
  // here.
  MSG msg;
  while (PeekMessageW(&msg, window_, kMsgRedrawRequest, kMsgDeliverEvent, PM_REMOVE)) {
    if (msg.message == kMsgRedrawRequest) {
      auto* request = reinterpret_cast<RedrawRequest*>(msg.lParam);
      if (request && request->owned) delete request;
    } else if (msg.message == kMsgDeliverEvent) {
      auto* block = reinterpret_cast<EventBlock*>(msg.lParam);
      if (block && block->owned) delete block;
    }
  }
}

// Minimising is ignored so the buffers keep the restored size, and an unchanged size skips the
// rebuild. The hook hears the size before the rebuild, which presents at once (mode 0) without
// refreshing control states.
void HostWindow::onSize(HWND window, int sizeType) {
  if (sizeType == SIZE_MINIMIZED) return;
  RECT r{};
  GetWindowRect(window, &r);
  const SIZE next{r.right - r.left, r.bottom - r.top};
  if (next.cx == size_.cx && next.cy == size_.cy) return;
  size_ = next;
  if (sizeHook_) sizeHook_(window, next.cx, next.cy);
  stopFade();  // its buffers have the old size
  makeBuffers();
  rebuildBackground(std::nullopt, std::nullopt, 0, true);
}

// --- Window procedure ------------------------------------------------------------------------

LRESULT CALLBACK HostWindow::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Every subclassed window shares this static procedure; the host is found through the window
  // property, so a window without one gets default handling.
  HostWindow* host = fromWindow(window);
  if (!host) return DefWindowProcW(window, message, wparam, lparam);
  return host->handleMessage(message, wparam, lparam);
}

// The redraw queue is flushed synchronously on this thread, so it is always idle when a
// message is passed on: there is nothing to wait for.
LRESULT HostWindow::passOn(UINT message, WPARAM wparam, LPARAM lparam) {
  // Without a saved procedure the message gets the system's default handling.
  if (!previousProcedure_) return DefWindowProcW(window_, message, wparam, lparam);
  return CallWindowProcW(previousProcedure_, window_, message, wparam, lparam);
}

// The application's message hook answers first, and any value but -1 ends handling there. After
// that, cases that break go on to the previous procedure, and cases that return keep the message
// to the host.
LRESULT HostWindow::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = window_;
  if (messageHook_) {
    const LRESULT answer = messageHook_(window, message, wparam, lparam);
    if (answer != -1) return answer;
  }
  switch (message) {
    case WM_DESTROY: {
      // Read before onDestroy clears it, so the original procedure still sees WM_DESTROY.
      const WNDPROC previous = previousProcedure_;
      onDestroy(window);
      return previous ? CallWindowProcW(previous, window, message, wparam, lparam)
                      : DefWindowProcW(window, message, wparam, lparam);
    }
    case WM_SIZE:
      // WM_SIZE is still passed on after the host has rebuilt its buffers.
      onSize(window, static_cast<int>(wparam));
      break;
    case WM_ACTIVATE:
      onActivate(LOWORD(wparam) != WA_INACTIVE);
      break;
    case WM_SETTEXT: {
      // Passed on first, so the new text is already the window's when the title label reads it
      // back.
      const LRESULT accepted = passOn(message, wparam, lparam);
      if (accepted && (styleFlags_ & kStyleTitle)) updateTitleLabel();
      return accepted;
    }
    case WM_PAINT:
      // The message is not passed on, so default painting cannot draw over the copied frame.
      onPaint();
      return 0;
    case WM_CLOSE: {
      // The close animation pumps messages, so the host may be detached by the time it returns.
      // The window is hidden before the animation ends, so the restored real frame is never seen;
      // WM_CLOSE is then passed on for the previous procedure to handle.
      const bool animated = runCloseAnimation();
      if (!window_) return 0;  // destroyed while the animation pumped messages
      ShowWindow(window, SW_HIDE);
      if (animated) endAnimation();
      break;
    }
    case WM_SETCURSOR:
      // Only when the cursor is over this window itself; returning 1 stops default handling from
      // putting the class cursor back.
      if (reinterpret_cast<HWND>(wparam) != window) break;
      SetCursor(hovered_ && hovered_->cursor() ? hovered_->cursor() : defaultCursor_);
      return 1;
    case WM_NCACTIVATE:
      // Answering TRUE without default handling keeps Windows from drawing an active or inactive
      // frame.
      return 1;
    case WM_GETMINMAXINFO:
      onMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_STYLECHANGED:
      // Dialog frames and thin borders are stripped again whenever anyone sets them; WS_THICKFRAME
      // is left alone, because resizable windows rely on it.
      if (wparam == static_cast<WPARAM>(GWL_STYLE)) {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        const auto unwanted = static_cast<LONG_PTR>(WS_DLGFRAME | WS_BORDER);
        if (style & unwanted) SetWindowLongPtrW(window, GWL_STYLE, style & ~unwanted);
      }
      break;
    case WM_NCCALCSIZE:
      // Only the form that carries a size proposal is answered here; the other form is passed on.
      if (wparam) return 1;
      break;
    case WM_KEYDOWN:
      // After the host's handling, WM_KEYDOWN is passed on as well.
      onKeyDown(message, wparam, lparam);
      break;
    case WM_SYSCHAR:
      // A mnemonic hit consumes WM_SYSCHAR, so default handling never sees it; otherwise it is
      // passed on.
      if (onSystemCharacter(message, wparam, lparam)) return 0;
      break;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_IME_COMPOSITION:
    case WM_COMMAND:
    case WM_MOUSEWHEEL:
      // These keyboard, IME, command and wheel messages go to the focused control and are then
      // passed on.
      fireEvent(focused_, static_cast<int>(message), wparam, lparam);
      break;
    case WM_MOUSEMOVE:
      // Leave tracking is asked for once per entry; WM_MOUSELEAVE clears the flag, so the next
      // move asks again.
      if (!mouseTracking_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        mouseTracking_ = TrackMouseEvent(&track) != FALSE;
      }
      onMouse(message, wparam, lparam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      onMouse(message, wparam, lparam);
      break;
    case WM_LBUTTONDBLCLK:
      // A double click is turned into a left button down whose wparam is kDoubleClickMark, so
      // onMouse handles it along the single press path; the real key-state bits are not kept.
      SendMessageW(window, WM_LBUTTONDOWN, static_cast<WPARAM>(kDoubleClickMark), lparam);
      return 0;
    case WM_MOUSELEAVE:
      onMouseLeave();
      break;
    case WM_TIMER: {
      // A control timer uses the control's address as its id; ids that name no owned control are
      // just passed on.
      auto* control = reinterpret_cast<Control*>(wparam);
      if (owns(control)) fireEvent(control, kEventTimer, wparam, lparam);
      break;
    }
    case kMsgFocusControl: {
      auto* control = reinterpret_cast<Control*>(lparam);
      // Focus asked for by message counts as mouse focus, not keyboard focus.
      if (owns(control)) focus(control, false);
      break;
    }
    case kMsgSetMnemonic:
      return setMnemonic(reinterpret_cast<Control*>(wparam), static_cast<int>(lparam));
    case kMsgPresent:
      present();
      break;
    case kMsgRedrawRequest: {
      auto* request = reinterpret_cast<RedrawRequest*>(lparam);
      // A request without a block redraws the whole window.
      const RectF rect = request ? request->rect : rectF(0, 0, size_.cx, size_.cy);
      // The rectangle is copied out before the block is freed.
      if (request && request->owned) delete request;
      queueRedraw(rect, static_cast<int>(wparam));
      // An immediate redraw is answered here and not passed on.
      if (wparam == kRedrawNow) return 0;
      break;
    }
    case kMsgControlMoved: {
      auto* control = reinterpret_cast<Control*>(wparam);
      // Unknown controls are answered with 1 without any work.
      if (!owns(control)) return 1;
      fireEvent(control, kEventMoved, wparam, lparam);
      // The moved handler may destroy the control, so ownership is checked again; an lparam other
      // than 1 means no recomposing.
      if (lparam != 1 || !owns(control)) return 1;
      if (suspended_) {
        // Recomposed when the suspension ends.
        deferredAreas_.push_back(control->previousRect());
        deferredAreas_.push_back(control->bounds());
        return 0;
      }
      // The old rectangle is recomposed to uncover what was under the control, and the new one to
      // draw it in place.
      recompose(control->previousRect());
      recompose(control->bounds());
      return 1;
    }
    case kMsgDeliverEvent: {
      auto* block = reinterpret_cast<EventBlock*>(lparam);
      if (!block) return 0;
      // The block is copied before it is freed, so the handler reads the copy.
      const EventBlock event = *block;
      if (block->owned) delete block;
      auto* control = reinterpret_cast<Control*>(wparam);
      // A posted event can outlive its control.
      if (!owns(control)) return 0;
      return fireEvent(control, event.event, event.wparam, event.lparam);
    }
    default:
      break;
  }
  return passOn(message, wparam, lparam);
}

// On activation the pressed control hears that it gained focus. On deactivation the hovered
// control hears leave, and a press in progress is ended with lost focus and its capture released,
// so a button-up elsewhere cannot click.
void HostWindow::onActivate(bool active) {
  if (active) {
    if (pressed_) fireEvent(pressed_, kEventGotFocus);
    return;
  }
  if (hovered_) fireEvent(hovered_, kEventMouseLeave);
  if (pressing_) {
    pressing_ = false;
    if (pressed_) fireEvent(pressed_, kEventLostFocus);
    ReleaseCapture();
  }
}

void HostWindow::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  // During a fade-in the screen shows the blend, not the frame.
  const DibSurface& shown = fading_ && fadeShown_.valid() ? fadeShown_ : frame_;
  if (dc && shown.valid()) {
    // GDI+ drawing is flushed into the DIB before GDI reads it; only the invalid rectangle is
    // copied.
    GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
    const RECT& r = ps.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, shown.dc(), r.left, r.top, SRCCOPY);
  }
  EndPaint(window_, &ps);
}

// The maximised window is 7 pixels bigger than the work area on every side, so its shadow margin
// lies off-screen. Example: a work area of 0,0 to 1920,1040 gives position -7,-7 and size 1934 by
// 1054.
void HostWindow::onMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  info->ptMaxPosition = {work.left - kMaximisedOverhang, work.top - kMaximisedOverhang};
  info->ptMaxSize = {work.right - work.left + 2 * kMaximisedOverhang,
                     work.bottom - work.top + 2 * kMaximisedOverhang};
  // Room for the caption buttons (28 each, 11 more for the close button), the icon and a margin.
  info->ptMinTrackSize.x =
      28 * captionButtonCount() + ((styleFlags_ & kStyleClose) ? 11 : 0) + 35 + 1;
  info->ptMinTrackSize.y = kMinTrackHeight;
}

// --- Mouse -----------------------------------------------------------------------------------

void HostWindow::runHook(const ControlHook& hook, Control* control, WPARAM wparam, LPARAM lparam) {
  // A null control reaches the hook with kind 0.
  if (hook) hook(window_, control, wparam, lparam, control ? control->kind() : 0);
}

// The control under the cursor becomes the hovered one and hears so.
void HostWindow::deliverEnter(Control* target, Control* previous) {
  // hovered_ is set before the event, so the handler already sees the new state; ownership is
  // checked after every step, because any handler may destroy the target.
  hovered_ = target;
  if (!target) return;
  fireEvent(target, kEventMouseEnter, 0, reinterpret_cast<LPARAM>(previous));
  if (!owns(target)) return;
  runHook(enterHook_, target, 0, reinterpret_cast<LPARAM>(previous));
  if (owns(target)) updateTooltip(target);
}

void HostWindow::onMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  // While suspended the mouse is ignored, and the sizing border takes a message before any control
  // sees it.
  if (suspended_ || onBorder(message, lparam)) return;
  const auto x = static_cast<float>(loWord(lparam)), y = static_cast<float>(hiWord(lparam));

  if (pressing_) {
    Control* pressed = pressed_;
    // During a press every mouse message goes to the pressed control, which holds the capture;
    // wparam carries the control's own address, not the key state.
    fireEvent(pressed, static_cast<int>(message), reinterpret_cast<WPARAM>(pressed), lparam);
    if (message != WM_LBUTTONUP) return;
    runHook(releaseHook_, pressed_, wparam, lparam);
    // The press is over before anyone hears about it: a click handler may pump messages.
    pressed = pressed_;
    pressing_ = false;
    pressed_ = nullptr;
    ReleaseCapture();
    // A click needs the release to land on the same control that was pressed.
    Control* target = hitTest(lastControl_, x, y);
    if (pressed && target == pressed) {
      fireEvent(pressed, kEventClick);
      if (owns(pressed)) runHook(clickHook_, pressed, wparam, lparam);
      return;
    }
    // Released elsewhere: the pressed control hears leave with the control now under the cursor,
    // and that control then becomes the hovered one.
    if (pressed && pressed->visible()) {
      fireEvent(pressed, kEventMouseLeave, 0, reinterpret_cast<LPARAM>(target));
      if (owns(pressed)) runHook(leaveHook_, pressed, wparam, lparam);
    }
    if (!owns(target)) target = nullptr;
    deliverEnter(target, pressed);
    return;
  }

  Control* target = hitTest(lastControl_, x, y);
  Control* previous = hovered_;
  if (target != previous) {
    // The old control is no longer hovered, even when this message is consumed by a drag.
    hovered_ = nullptr;
    if (previous && previous->visible()) {
      fireEvent(previous, kEventMouseLeave, 0, reinterpret_cast<LPARAM>(target));
      if (owns(previous)) runHook(leaveHook_, previous, wparam, lparam);
      // The leave handler may have destroyed the new target.
      if (!owns(target)) target = nullptr;
    }
  }

  if (message == WM_LBUTTONDOWN) {
    const bool doubleClick = wparam == static_cast<WPARAM>(kDoubleClickMark);
    // Keyboard focus moves to the host window, so key messages reach the focused control.
    if (GetFocus() != window_) SetFocus(window_);
    if (!target) {
      // On empty space, a double click in the top 30 pixels of a maximisable window toggles
      // maximise; anything else drags when dragAnywhere is on.
      if (doubleClick && y < kDoubleClickCaptionHeight && (styleFlags_ & kStyleMaximise)) {
        toggleMaximise();
      } else if (dragAnywhere_) {
        dragWindow(lparam);
      }
      return;
    }
    // The control takes the press if its handler answers anything but default handling, or if it
    // is focusable.
    const bool takesPress = fireEvent(target, kEventTakePress, wparam, lparam) != kDefaultHandling ||
                            target->focusable();
    if (!owns(target)) return;
    if (takesPress) {
      runHook(pressHook_, target, wparam, lparam);
      // The capture set below keeps the button-up coming even when the mouse leaves the window.
      pressing_ = true;
      pressed_ = target;
      if (target->focusable() && focused_ != target) {
        Control* old = focused_;
        focused_ = target;
        // Focus given by the mouse is not keyboard focus.
        keyboardFocus_ = nullptr;
        if (old) {
          fireEvent(old, kEventLostFocus, 0, reinterpret_cast<LPARAM>(target));
          runHook(blurHook_, old, wparam, lparam);
        }
        fireEvent(target, kEventGotFocus, 0, reinterpret_cast<LPARAM>(old));
        runHook(focusHook_, target, wparam, lparam);
      }
      if (doubleClick) runHook(doubleClickHook_, target, wparam, lparam);
      if (!owns(target)) return;
      SetCapture(window_);
    } else if (doubleClick && target == titleLabel_.get() && (styleFlags_ & kStyleTitle) &&
               (styleFlags_ & kStyleMaximise)) {
      toggleMaximise();
      return;
    } else if (dragAnywhere_) {
      dragWindow(lparam);
      return;
    }
  } else if (message == WM_RBUTTONDOWN) {
    runHook(rightDownHook_, target, wparam, lparam);
  } else if (message == WM_RBUTTONUP) {
    runHook(rightUpHook_, target, wparam, lparam);
  }
  if (!owns(target)) target = nullptr;

  if (target != hovered_) {
    deliverEnter(target, previous);
    if (!owns(target)) return;
  }
  // Finally the message itself goes to the control under the cursor.
  hovered_ = target;
  fireEvent(target, static_cast<int>(message), wparam, lparam);
}

// The capture is released and tracking is cleared, so the next move asks for leave tracking again.
void HostWindow::onMouseLeave() {
  mouseTracking_ = false;
  ReleaseCapture();
  Control* left = hovered_;
  hovered_ = nullptr;
  if (!left) return;
  fireEvent(left, kEventMouseLeave);
  if (owns(left)) runHook(leaveHook_, left, 0, 0);
}

bool HostWindow::onBorder(UINT message, LPARAM lparam) {
  // Sizing only happens when the window is resizable, no press is in progress and the window is
  // not maximised. The edges are 7 pixels at the top and left and 10 at the bottom and right.
  // Example: width 800, x 795, y 3 gives right and top, so the top-right zone.
  if (!resizable_ || pressing_ || IsZoomed(window_)) return false;
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) return false;
  const int x = loWord(lparam), y = hiWord(lparam), w = size_.cx, h = size_.cy;
  const bool top = y <= 7, bottom = h - y < 10, left = x <= 7, right = w - x < 10;
  int zone = 0;
  // The top-left corner reaches x 9, two pixels further than the left edge does.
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
    // The zone added to SC_SIZE names the edge to drag, and the system's own sizing then takes
    // over.
    SendMessageW(window_, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(zone), lparam);
  }
  return true;
}

void HostWindow::toggleMaximise() {
  // Posted, not sent: the command is carried out from the queue, after the caption press sent
  // below.
  PostMessageW(window_, WM_SYSCOMMAND, IsZoomed(window_) ? SC_RESTORE : SC_MAXIMIZE, 0);
  POINT p{};
  GetCursorPos(&p);
  SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
}

void HostWindow::dragWindow(LPARAM lparam) {
  const POINT p = toScreen(window_, lparam);
  // The capture is given up first; the caption press with screen coordinates then lets the system
  // move the window.
  ReleaseCapture();
  SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
}

// --- Keyboard and focus ----------------------------------------------------------------------

void HostWindow::onKeyDown(UINT message, WPARAM wparam, LPARAM lparam) {
  // The focused control answers first, and anything but default handling consumes the key.
  if (focused_ && fireEvent(focused_, static_cast<int>(message), wparam, lparam) != kDefaultHandling) {
    return;
  }
  if (wparam == VK_TAB) {
    // Tab walks the top-level controls from the focused one's outermost ancestor, wrapping to the
    // first, and stops at the first visible, enabled, focusable one that is not a caption button.
    Control* start = focused_ ? focused_ : firstControl_;
    if (!start) return;
    while (start->parentControl()) start = start->parentControl();
    Control* c = start;
    // Bounded: a control outside the list must not make this walk forever.
    for (std::size_t steps = 0; steps <= controls_.size(); ++steps) {
      c = c->nextSibling() ? c->nextSibling() : firstControl_;
      if (!c) return;
      if (c->visible() && c->focusable() && !c->disabled() && c->kind() != kKindCaptionButton) {
        if (c != focused_) focus(c, true);
        return;
      }
      // Back at the start: no other control can take focus.
      if (c == start) return;
    }
    return;
  }
  // Enter and Space click the focused control, the way a mouse click would.
  if (wparam == VK_RETURN || wparam == VK_SPACE) {
    Control* f = focused_;
    if (!f || !f->visible() || f->disabled()) return;
    fireEvent(f, kEventClick);
    if (owns(f)) runHook(clickHook_, f, wparam, lparam);
  }
}

bool HostWindow::onSystemCharacter(UINT message, WPARAM wparam, LPARAM lparam) {
  // The focused control hears the system character first; then the first mnemonic that matches
  // without regard to case is clicked. Example: Alt+s finds a control set with 'S'.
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
  if (owns(chosen)) runHook(clickHook_, chosen, wparam, lparam);
  return true;
}

int HostWindow::setMnemonic(Control* control, int code) {
  // One entry per control: 0 removes it, a new code replaces the old one. Every path returns 1,
  // including the one for an unknown control.
  if (!owns(control)) return 1;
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

void HostWindow::focus(Control* control, bool byKeyboard) {
  // Refuses unknown, disabled, hidden or unfocusable controls, caption buttons and the control
  // that already has focus.
  if (!owns(control) || control->disabled() || !control->visible() || !control->focusable() ||
      control->kind() == kKindCaptionButton || focused_ == control) {
    return;
  }
  Control* old = focused_;
  focused_ = control;
  keyboardFocus_ = nullptr;
  // The old control's lost-focus handler may destroy the new one, so ownership is checked again.
  if (old) old->sendEvent(kEventLostFocus, 0, reinterpret_cast<LPARAM>(control));
  if (!owns(control)) return;
  // Only focus given by the Tab walk counts as keyboard focus.
  if (byKeyboard) keyboardFocus_ = control;
  fireEvent(control, kEventGotFocus, 0, reinterpret_cast<LPARAM>(old));
}

// --- Drawing ---------------------------------------------------------------------------------

void HostWindow::queueRedraw(const RectF& rect, int mode) { redrawQueue_.add(rect, mode); }

void HostWindow::recompose(const RectF& area, bool present) {
  composeArea(window_, area, this, frameGraphics(), present);
}

// An ordinary window copies only the requested rectangle, rounded out to whole pixels, or the
// whole window. A layered window always pushes the whole frame with its per-pixel alpha at
// constant alpha 255.
void HostWindow::present(std::optional<RectF> rect) {
  // A fade-in or a window animation owns the screen until it ends.
  if (!window_ || !frame_.valid() || fading_ || animating_) return;
  GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
  if (!isLayered()) {
    const PixelBox box = pixelBox(rect.value_or(rectF(0, 0, size_.cx, size_.cy)));
    BitBlt(windowDC_, box.left, box.top, box.width, box.height, frame_.dc(), box.left, box.top, SRCCOPY);
    return;
  }
  POINT source{0, 0};
  SIZE size = size_;
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window_, nullptr, nullptr, &size, frame_.dc(), &source, 0, &blend, ULW_ALPHA);
}

// --- Window look: background -----------------------------------------------------------------

GpImage* HostWindow::backgroundImage() const {
  // A source window with its own host lends its picture; a missing source, or the host itself as
  // source, gives the host's own picture.
  HostWindow* source = fromWindow(backgroundSource_);
  if (source && source != this) return source->backgroundImage_.get();
  return backgroundImage_.get();
}

// Present mode -1 leaves the screen alone, 0 presents at once and 1 fades from what is on the
// screen; quiet skips the state refresh. The order is colour, fade snapshot, clear, clip, picture,
// hook, border and shadow, region, background copy, controls, caption layout, blur and present.
void HostWindow::rebuildBackground(std::optional<std::string_view> picture,
                                   std::optional<RgbValue> themeColour, int presentMode, bool quiet) {
  if (!window_ || !frame_.valid()) return;
  HostWindow* source = fromWindow(backgroundSource_);
  if (source && source != this) {
    // A borrowing window takes the source's colour, and any picture it was given is ignored.
    themeColour_ = source->themeColour_;
  } else if (picture) {
    backgroundImage_ = imageFromBytes(*picture);
    // When the bytes cannot be decoded the image becomes null and the old theme colour stays.
    if (backgroundImage_) themeColour_ = averageColour(backgroundImage_.get());
  }
  // An explicit colour wins over the picture's average; -1 counts as no colour given.
  if (themeColour && *themeColour != static_cast<RgbValue>(-1)) themeColour_ = *themeColour;
  // The fade's starting picture must be taken before the frame is cleared below.
  if (presentMode == 1) startFade();

  GpGraphics* g = frameGraphics();
  const RECT outline = windowOutline(size_.cx, size_.cy, IsZoomed(window_) != FALSE);
  GdipResetClip(g);
  // Cleared to transparent, so pixels outside the outline stay see-through on a layered window.
  GdipGraphicsClear(g, argb(0, 0));
  makeClipRegion(outline);
  if (clipRegion_) GdipSetClipRegion(g, clipRegion_.get(), Gdiplus::CombineModeReplace);
  paintPicture(g, backgroundImage());
  GdipResetClip(g);
  if (backgroundHook_) backgroundHook_(window_, g, size_.cx, size_.cy);
  if (cornerStyle_ != kCornerNone) {
    const RECT visible = visibleBox(outline, cornerStyle_);
    drawWindowBorder(g, visible, cornerStyle_);
    if (isLayered()) drawWindowShadow(g, visible, cornerStyle_);
  }
  applyWindowRegion(outline);

  GdipFlush(g, Gdiplus::FlushIntentionSync);
  // background_ keeps the bare background, with border and shadow but without any control.
  BitBlt(background_.dc(), 0, 0, size_.cx, size_.cy, frame_.dc(), 0, 0, SRCCOPY);
  GdiFlush();
  if (!quiet) refreshStates(firstControl_);
  // Recomposed without presenting; the present mode below decides how the screen changes.
  recompose(rectF(0, 0, size_.cx, size_.cy), false);
  layoutCaption();
  applyBlur();
  // The timer id is the host's address, which fadeTimerProc checks. If the fade could not start,
  // mode 1 presents at once like mode 0.
  if (presentMode == 1 && fading_) {
    SetTimer(window_, reinterpret_cast<UINT_PTR>(this), kFadeInterval, fadeTimerProc);
  } else if (presentMode == 0 || presentMode == 1) {
    present();
  }
}

// A rounded window composes inside its outline, so that nothing covers the corners.
void HostWindow::makeClipRegion(const RECT& outline) {
  // Only rounded corner styles get a clip; other styles compose over the whole frame.
  clipRegion_.reset();
  if (!isRoundedCorner(cornerStyle_)) return;
  GdiObject<HRGN> region = windowRegion(outline, cornerStyle_);
  GpRegion* clip = nullptr;
  // The GDI region is only needed for the conversion and is freed when it leaves scope.
  if (region && GdipCreateRegionHrgn(region.get(), &clip) == Gdiplus::Ok) clipRegion_.reset(clip);
}

//   corner style   picture                                      no picture
//   1 (none)       nine-grid with the margins, or natural size  theme colour
//   others         theme colour, then mode 1 stretched,         theme colour
//                  2 centred vertically, 0 natural at top-left,
//                  the edges of 2 and 0 fading into the colour
void HostWindow::paintPicture(GpGraphics* g, GpImage* image) {
  const RectF whole = rectF(0, 0, size_.cx, size_.cy);
  if (image && cornerStyle_ == kCornerNone) {
    drawNineGridFromRect(g, image, whole, nineGridMargins_);
    return;
  }
  // One pixel beyond every edge: no edge pixel is left half covered; the clip keeps the shape.
  if (auto brush = solidBrush(argb(themeColour_))) {
    GdipFillRectangle(g, brush.get(), -1, -1, whole.width + 2, whole.height + 2);
  }
  if (!image) return;
  const auto w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  switch (backgroundMode_) {
    case 1:
      drawImage(g, image, whole);
      return;
    case 2: {
      // Example: a 300-pixel-high picture in a 400-pixel-high window is drawn at y 50.
      const RectF picture{0, std::round((whole.height - h) / 2), w, h};
      drawImageNatural(g, image, picture, false);
      if (fadeEdges_) fadePictureEdges(g, picture, themeColour_, kEdgeLeft | kEdgeTop | kEdgeRight | kEdgeBottom);
      return;
    }
    default: {
      const RectF picture{0, 0, w, h};
      drawImageNatural(g, image, picture, false);
      if (fadeEdges_) fadePictureEdges(g, picture, themeColour_, kEdgeRight | kEdgeBottom);
      return;
    }
  }
}

// An ordinary window is cut to its outline; a layered one shows its shadow instead, and a
// window without a frame is all picture.
void HostWindow::applyWindowRegion(const RECT& outline) {
  if (!isLayered() && cornerStyle_ != kCornerNone) {
    GdiObject<HRGN> region = windowRegion(outline, cornerStyle_);
    // The window owns the region once it has taken it.
    if (region && SetWindowRgn(window_, region.get(), IsWindowVisible(window_))) region.release();
    // The flag is set even when SetWindowRgn fails, so a later style without a region still clears
    // it.
    hasRegion_ = true;
  } else if (hasRegion_) {
    SetWindowRgn(window_, nullptr, IsWindowVisible(window_));
    hasRegion_ = false;
  }
}

// Glass behind the window only exists on the desktops of Windows Vista and 7.
void HostWindow::applyBlur() {
  // Skipped unless blur is on, the OS major version is 6, the window is layered and has a frame,
  // and desktop composition is enabled.
  if (!blurBehind_ || engine().osMajorVersion != 6 || !isLayered() || cornerStyle_ == kCornerNone) return;
  BOOL composition = FALSE;
  if (FAILED(DwmIsCompositionEnabled(&composition)) || !composition) return;
  // The blur region is a rounded rectangle inset from the window's edges; it is freed at scope
  // end.
  GdiObject<HRGN> region(CreateRoundRectRgn(6, 6, size_.cx - 5, size_.cy - 5, 6, 6));
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = region.get();
  DwmEnableBlurBehindWindow(window_, &blur);
}

// Depth first over siblings and their children; a hidden control is skipped together with its
// children.
void HostWindow::refreshStates(Control* first) {
  for (Control* c = first; c; c = c->nextSibling()) {
    if (!c->visible()) continue;
    fireEvent(c, kEventRefreshState);
    refreshStates(c->firstChild());
  }
}

// --- Window look: fade-in --------------------------------------------------------------------
// The picture on the screen is kept as the fade's start; until the fade ends the timer alone
// presents, each time the new frame (with whatever changed meanwhile) over that start.

void HostWindow::startFade() {
  GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
  GdiFlush();
  // A fade already running starts again from the blend on the screen, so the picture does not
  // jump.
  const DibSurface& onScreen = fading_ && fadeShown_.valid() ? fadeShown_ : frame_;
  DibSurface from(size_.cx, size_.cy);
  // If the snapshot cannot be made at the current size, the function returns without starting a
  // new fade.
  if (!from.valid() || onScreen.width() != size_.cx || onScreen.height() != size_.cy) return;
  const std::size_t count = static_cast<std::size_t>(size_.cx) * static_cast<std::size_t>(size_.cy);
  std::copy(onScreen.pixels(), onScreen.pixels() + count, from.pixels());
  fadeFrom_ = std::move(from);
  if (!fadeShown_.valid() || fadeShown_.width() != size_.cx || fadeShown_.height() != size_.cy) {
    fadeShown_ = DibSurface(size_.cx, size_.cy);
  }
  if (!fadeShown_.valid()) {
    fadeFrom_ = DibSurface();
    return;
  }
  // The blend starts as the old picture alone, at alpha 0.
  std::copy(fadeFrom_.pixels(), fadeFrom_.pixels() + count, fadeShown_.pixels());
  fadeAlpha_ = 0;
  fading_ = true;
}

// Kills the timer and drops both fade buffers; present works again after this.
void HostWindow::stopFade() {
  if (window_) KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
  fading_ = false;
  fadeAlpha_ = 255;
  fadeFrom_ = DibSurface();
  fadeShown_ = DibSurface();
}

void HostWindow::fadeInTick() {
  if (!window_) return;
  if (!fading_) {
    KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
    return;
  }
  // Example: alpha 0, then 51, 102, 153, 204, each blended; at 255 the fade stops and the real
  // frame is presented.
  fadeAlpha_ = std::min(255, fadeAlpha_ + kFadeStep);
  if (fadeAlpha_ >= 255) {
    stopFade();
    present();
    return;
  }
  const std::size_t count = static_cast<std::size_t>(size_.cx) * static_cast<std::size_t>(size_.cy);
  // Each tick starts again from the old picture, so blends never stack. frame_ is blended over it
  // at the current alpha, which also shows anything composed during the fade.
  std::copy(fadeFrom_.pixels(), fadeFrom_.pixels() + count, fadeShown_.pixels());
  GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(fadeAlpha_), AC_SRC_ALPHA};
  GdiAlphaBlend(fadeShown_.dc(), 0, 0, size_.cx, size_.cy, frame_.dc(), 0, 0, size_.cx, size_.cy, blend);
  presentSurface(fadeShown_);
}

void HostWindow::presentSurface(const DibSurface& surface, int layeredAlpha) {
  if (!window_ || !surface.valid()) return;
  GdiFlush();
  // A negative alpha means no animation: an ordinary window gets a plain copy, and a layered one
  // gets alpha 255. Other values are clamped to 0..255; 300 becomes 255.
  if (layeredAlpha < 0 && !isLayered()) {
    BitBlt(windowDC_, 0, 0, size_.cx, size_.cy, surface.dc(), 0, 0, SRCCOPY);
    return;
  }
  POINT source{0, 0};
  SIZE size = size_;
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(layeredAlpha < 0 ? 255 : layeredAlpha, 0, 255)),
                      AC_SRC_ALPHA};
  UpdateLayeredWindow(window_, nullptr, nullptr, &size, surface.dc(), &source, 0, &blend, ULW_ALPHA);
}

// --- Window look: caption --------------------------------------------------------------------

// Made while the host is suspended, so none of them is composed before the background exists.
void HostWindow::createCaptionItems() {
  const auto width = static_cast<float>(size_.cx);
  if (styleFlags_ & kStyleCaptionIcon) {
    auto icon = std::make_unique<ImageBox>();
    // The icon sits at 11,11, 16 pixels square, and never takes focus.
    if (icon->createFromIcon(window_, rectF(11, 11, 16, 16), smallIconOf(window_))) {
      icon->focusable(false);
      captionIcon_ = std::move(icon);
    }
  }
  if (styleFlags_ & kStyleTitle) {
    auto label = std::make_unique<LabelControl>();
    LabelOptions o;
    o.textColour = argb(rgb(255, 255, 255), 250);
    // The label is made with no text, and the window's text is set right after.
    if (label->create(window_, {0, 9, width, 18}, "", o)) {
      label->labelTextBytes(windowText(window_));
      titleLabel_ = std::move(label);
    }
  }
  // Buttons are placed right to left from 12 pixels short of the right edge; a button that fails
  // to create takes no room.
  float right = width - kCreationRightMargin;
  for (int flag : kCaptionFlags) {
    if (!(styleFlags_ & flag)) continue;
    const float w = flag == kStyleClose ? kCloseButtonWidth : kCaptionButtonWidth;
    auto button = std::make_unique<CaptionButton>();
    if (!button->create(window_, right - w, kCaptionButtonTop, w, kCaptionButtonHeight, flag)) continue;
    right -= w;
    captionButtons_.push_back(std::move(button));
  }
}

void HostWindow::updateTitleLabel() {
  if (titleLabel_ && titleLabel_->created()) titleLabel_->labelTextBytes(windowText(window_));
}

void HostWindow::layoutCaption() {
  if (!window_) return;
  // Example: width 800 with close gives x 783; the first three buttons move to 755, 727 and 699,
  // and the title runs from 28 with width 671.
  float x = static_cast<float>(size_.cx) -
            ((styleFlags_ & kStyleClose) ? kCaptionRightMarginWithClose : kCaptionRightMargin);
  for (const auto& button : captionButtons_) {
    if (!button->created()) continue;
    x -= kCaptionButtonStep;
    button->move(x, kCaptionButtonTop);
  }
  if (titleLabel_ && titleLabel_->created()) {
    const float left = (styleFlags_ & kStyleCaptionIcon) ? kTitleLeft : kTitleLeftWithoutIcon;
    titleLabel_->move(left, kTitleTop, std::max(0.0f, x - left), kTitleHeight);
  }
}

int HostWindow::captionButtonCount() const { return static_cast<int>(captionButtons_.size()); }

// --- Window look: tooltips -------------------------------------------------------------------

void HostWindow::createTooltip() {
  // The common controls are set up once per process, on the first call, through a function-local
  // static.
  static const bool commonControls = [] {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)commonControls;
  // The tooltip is owned by the host window and kept topmost over it.
  tooltipWindow_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  if (!tooltipWindow_) return;
  SetWindowPos(tooltipWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Setting a maximum width turns on wrapping onto several lines.
  SendMessageW(tooltipWindow_, TTM_SETMAXTIPWIDTH, 0, kTooltipMaxWidth);
  // The tip in the engine's own face and size, like every other text of the window; the
  // system's tooltip font need not have the Chinese characters at all.
  LOGFONTW face{};
  face.lfHeight = -kTooltipFontPixels;
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfQuality = ANTIALIASED_QUALITY;
  const std::wstring family = widen(fontFamilyName(engine().defaultFont.get()));
  // At most 31 characters are copied; the zeroed structure supplies the terminator.
  family.copy(face.lfFaceName, LF_FACESIZE - 1);
  tooltipFont_.reset(CreateFontIndirectW(&face));
  if (tooltipFont_) SendMessageW(tooltipWindow_, WM_SETFONT, reinterpret_cast<WPARAM>(tooltipFont_.get()), FALSE);
  toolInfo_ = {};
  toolInfo_.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_SUBCLASS is why destroyTooltip must run before the window procedure is restored.
  toolInfo_.uFlags = TTF_SUBCLASS;  // the tooltip watches the window's mouse messages itself
  toolInfo_.hwnd = window_;
}

void HostWindow::destroyTooltip() {
  if (!tooltipWindow_) return;
  // The tool is removed before the window is destroyed, and every pointer to it is cleared.
  SendMessageW(tooltipWindow_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo_));
  DestroyWindow(tooltipWindow_);
  tooltipWindow_ = nullptr;
  tooltipFont_.reset();
  toolControl_ = nullptr;
  toolText_.clear();
}

void HostWindow::updateTooltip(Control* control, std::optional<std::string> text) {
  if (!tooltipWindow_) return;
  // A single tool is reused: it is deleted every time, and re-added only for an owned control
  // whose tip text is not empty. Text given here overrides the control's own tip.
  SendMessageW(tooltipWindow_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo_));
  toolControl_ = nullptr;
  if (!owns(control)) return;
  toolText_ = widen(text ? *text : control->tipText());
  if (toolText_.empty()) return;
  const RectF r = control->bounds();
  toolInfo_.rect = {static_cast<LONG>(std::floor(r.x)), static_cast<LONG>(std::floor(r.y)),
                    static_cast<LONG>(std::ceil(r.right())), static_cast<LONG>(std::ceil(r.bottom()))};
  // The text is a member, so the pointer stays valid as long as the tool exists.
  toolInfo_.lpszText = toolText_.data();
  const auto info = reinterpret_cast<LPARAM>(&toolInfo_);
  SendMessageW(tooltipWindow_, TTM_ADDTOOLW, 0, info);
  SendMessageW(tooltipWindow_, TTM_NEWTOOLRECTW, 0, info);
  SendMessageW(tooltipWindow_, TTM_UPDATETIPTEXTW, 0, info);
  toolControl_ = control;
}

// --- Window look: open and close animations --------------------------------------------------
// Each step is drawn from the composed frame into a buffer of its own and put on the screen as
// a layered window (an ordinary window is layered for the time of the animation). The host is
// suspended meanwhile: messages are still handled between the steps, but nothing is composed
// and the mouse is ignored.

void HostWindow::show(int style, int duration) {
  // The open animation runs first; the window may be destroyed while it pumps messages. Afterwards
  // the window is shown, presented and painted at once, and blur is applied again.
  if (!window_) return;
  const AnimationPlan plan = openAnimationPlan(style, duration);
  const bool animated = runAnimation(false, style, plan.steps, plan.intervalMs);
  if (!window_) return;
  if (animated) endAnimation();
  ShowWindow(window_, SW_SHOWNORMAL);
  present();
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  applyBlur();
}

// A window that cannot be seen closes without one.
bool HostWindow::runCloseAnimation() {
  // The close animation runs only for a visible window that is not minimised.
  if (!window_ || !IsWindowVisible(window_) || IsIconic(window_)) return false;
  const AnimationPlan plan = closeAnimationPlan(closeAnimation_);
  return runAnimation(true, closeAnimation_, plan.steps, plan.intervalMs);
}

bool HostWindow::runAnimation(bool closing, int style, int steps, int intervalMs) {
  // Refuses while another animation runs, with no steps, or without a frame. An ordinary window is
  // layered for the duration; the suspension and the layering stay until endAnimation.
  if (!window_ || animating_ || steps <= 0 || !frame_.valid()) return false;
  HWND window = window_;
  DibSurface picture(size_.cx, size_.cy);
  if (!picture.valid()) return false;
  animating_ = true;
  suspended_ = true;
  stopFade();
  madeLayered_ = !isLayered();
  if (madeLayered_) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  }
  GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
  for (int step = 1; step <= steps; ++step) {
    const int alpha = drawAnimationStep(frame_, picture, closing, style, step, steps);
    presentSurface(picture, alpha);
    // An opening window is shown only after its first step is on the screen, and without taking
    // activation.
    if (!closing && step == 1 && !IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
    if (animationStepHook_) animationStepHook_(window, AnimationStep{closing, style, step, steps, alpha, &picture});
    // The loop stops early when the window went away or a quit arrived; the animation still counts
    // as run if the window survives.
    if (window_ != window || !pumpDuringAnimation(intervalMs)) break;
  }
  // Destroyed meanwhile: the detach has already put everything back.
  if (window_ != window) return false;
  animating_ = false;
  return true;
}

// The window back to its own kind, the suspension over, and the real frame in place of the
// last step.
void HostWindow::endAnimation() {
  // Clears the layering the animation added, ends the suspension so deferred areas are drawn, and
  // presents a layered window's real frame.
  if (madeLayered_) {
    SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    madeLayered_ = false;
  }
  endSuspension();
  if (isLayered()) present();
}

// False when the window went away or the application is quitting (the quit stays queued).
bool HostWindow::pumpDuringAnimation(int ms) {
  HWND window = window_;
  // Dispatches everything queued, then waits for new input or the rest of the interval. Example:
  // 30 ms with 12 spent waits up to 18. Unsigned subtraction keeps the elapsed time right across a
  // tick-count wrap.
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit is posted again so the application's own loop still sees it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (window_ != window) return false;
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(std::max(0, ms))) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
  }
}

// --- Properties ------------------------------------------------------------------------------

bool HostWindow::dragAnywhere(bool value) {
  dragAnywhere_ = value;
  return dragAnywhere_;
}

int HostWindow::cornerStyle(int value) {
  // The background is rebuilt and presented only when the style actually changes.
  if (value == cornerStyle_) return cornerStyle_;
  cornerStyle_ = value;
  rebuildBackground(std::nullopt, std::nullopt, 0, true);
  return cornerStyle_;
}

int HostWindow::closeAnimation(int style) {
  // Only stored; runCloseAnimation reads it at the next WM_CLOSE.
  closeAnimation_ = style;
  return closeAnimation_;
}

HCURSOR HostWindow::defaultCursor(int systemCursor) {
  // The id names a system cursor; the cursor is used at the next WM_SETCURSOR whenever the hovered
  // control has none of its own.
  defaultCursor_ = LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursor));
  return defaultCursor_;
}

HCURSOR HostWindow::defaultCursor(HCURSOR handle) {
  defaultCursor_ = handle;
  return defaultCursor_;
}

}  // namespace xh
