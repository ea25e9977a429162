// HostWindow: attach and detach, the window procedure and its message table, the hooks and
// the controls created on the window.
//
//   Blocks and lookup ...... postRedrawRequest, sendRedrawRequest, fromWindow, owns
//   Notifications .......... controlCreated, controlDisabled, controlHidden, controlDestroyed
//   Attach and detach ...... attach, detach, onSize
//   Window procedure ....... handleMessage (one row per message)
//   Properties ............. dragAnywhere, defaultCursor
#include "ui/host/host_window.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "ui/primitives/display_scale.h"
#include "ui/primitives/engine.h"
#include "ui/primitives/input_args.h"

namespace xh {

namespace {

// Reading the window property is a round trip to the window server under Wine (about 30 us
// here), and every message a host window gets needs the lookup. Each thread keeps its last
// few answers; any attach or detach anywhere makes every thread forget them.
std::atomic<unsigned> hostsChanged{0};

struct KnownHosts {
  struct Entry {
    HWND window = nullptr;
    HostWindow* host = nullptr;
  };
  unsigned generation = 0;
  std::array<Entry, 8> entries{};
  std::size_t next = 0;
};

thread_local KnownHosts knownHosts{~0u};

void forgetKnownHosts() { hostsChanged.fetch_add(1, std::memory_order_acq_rel); }

// Maximised borderless windows hang their shadow margin over the work area's edges.
constexpr int kMaximisedOverhang = 7;
constexpr int kMinTrackHeight = 38;

}  // namespace

// --- Blocks and lookup -----------------------------------------------------------------------

bool postRedrawRequest(HWND window, const RectF& rect, int mode, std::uint64_t stamp) {
  return postBlock(window, kMsgRedrawRequest, static_cast<WPARAM>(mode), RedrawArea{rect, stamp});
}

LRESULT sendRedrawRequest(HWND window, const RectF& rect, int mode) {
  return sendBlock(window, kMsgRedrawRequest, static_cast<WPARAM>(mode), RedrawArea{rect});
}

HostWindow* HostWindow::fromWindow(HWND window) {
  if (!window) return nullptr;
  KnownHosts& known = knownHosts;
  // Read before the property: a change made meanwhile makes the next lookup ask again.
  const unsigned generation = hostsChanged.load(std::memory_order_acquire);
  if (known.generation != generation) known = {generation};
  for (const KnownHosts::Entry& entry : known.entries) {
    if (entry.window == window) return entry.host;
  }
  auto* host = static_cast<HostWindow*>(GetPropW(window, kHostProperty));
  known.entries[known.next] = {window, host};
  known.next = (known.next + 1) % known.entries.size();
  return host;
}

bool HostWindow::owns(const Control* control) const {
  return control && controls_.count(control) != 0;
}

// --- Notifications ---------------------------------------------------------------------------

void HostWindow::controlCreated(Control* control) { controls_.insert(control); }

void HostWindow::controlDisabled(Control* control) { input_.controlDisabled(control); }

void HostWindow::controlHidden(Control* control) { chrome_.controlGone(control); }

void HostWindow::controlDestroyed(Control* control) {
  accessibility_.controlGone(control);
  chrome_.controlGone(control);
  input_.controlDestroyed(control);
  controls_.erase(control);
}

// --- Attach and detach -----------------------------------------------------------------------

HostWindow::HostWindow() = default;

HostWindow::~HostWindow() {
  if (window_) detach(window_);
}

bool HostWindow::attach(HWND window, const HostOptions& o) {
  if (!window || !IsWindow(window) || window_ || fromWindow(window)) return false;
  window_ = window;
  layered_ = o.layered;
  dragAnywhere_ = o.dragAnywhere;
  presentOnAttach_ = o.presentOnAttach;
  chrome_.configure(o);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  resizable_ = o.resizable.value_or((style & WS_THICKFRAME) != 0);

  int flags = o.styleFlags.value_or(0);
  if (!o.styleFlags || (flags & kStyleDefaults)) {
    flags |= kStyleCaptionIcon | kStyleTitle | kStyleClose;
    if (style & WS_MAXIMIZEBOX) flags |= kStyleMaximise;
    if (style & WS_MINIMIZEBOX) flags |= kStyleMinimise;
  }
  styleFlags_ = (flags & ~kStyleDefaults) | kStyleAlways;
  applyWindowStyles(!o.styleFlags || *o.styleFlags != 0);

  SetPropW(window, kHostProperty, this);
  forgetKnownHosts();
  defaultCursor_ = engine().defaultCursor;
  dpi_ = windowDpi(window);
  scale_ = scaleOfDpi(dpi_);
  RECT r{};
  GetWindowRect(window, &r);
  readDeviceSize({r.right - r.left, r.bottom - r.top});
  windowDC_ = GetDC(window);
  compositor_.makeBuffers(deviceSize_);
  if (layered_ != -1) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  }
  previousProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostWindow::windowProcedure)));

  // The caption items are composed with everything else once the background exists.
  compositor_.suspend();
  chrome_.createCaptionItems();
  compositor_.resumeDiscarding();
  chrome_.rebuildBackground(o.backgroundPicture.empty() ? std::nullopt : std::optional(o.backgroundPicture),
                            o.themeColour, -1, false);
  if (isLayered() && presentOnAttach_ && (styleFlags_ != kStyleAlways || chrome_.backgroundImage())) {
    compositor_.present();
  }
  chrome_.createTooltip();
  if (resizable_) {
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_THICKFRAME);
  }
  // Style changes reach the frame only with a frame-change notice; the host answers it by
  // giving the whole window to the client area.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void HostWindow::applyWindowStyles(bool withSystemMenu) {
  LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  if (withSystemMenu) style |= WS_SYSMENU;
  style |= WS_POPUP;
  style &= ~static_cast<LONG_PTR>(WS_THICKFRAME | WS_DLGFRAME | WS_BORDER);
  if (!(styleFlags_ & kStyleMinimise)) style &= ~static_cast<LONG_PTR>(WS_MINIMIZEBOX);
  if (!(styleFlags_ & kStyleMaximise)) style &= ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX);
  SetWindowLongPtrW(window_, GWL_STYLE, style);
}

void HostWindow::detach(HWND window) {
  if (!window_) return;
  compositor_.suspend();
  chrome_.stopFade();
  // The tooltip's own subclass of the window goes first: restoring the old procedure under it
  // would let its removal put this host's procedure back.
  chrome_.destroyTooltip();
  if (previousProcedure_) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure_));
  }
  compositor_.reset();
  compositor_.suspend();
  while (Control* c = topLevel_.first) {
    c->destroy();
    if (topLevel_.first == c) c->unlink();
  }
  input_.reset();
  topLevel_ = {};
  styleFlags_ = 0;
  compositor_.releaseBuffers();
  if (windowDC_) ReleaseDC(window, windowDC_);
  windowDC_ = nullptr;
  chrome_.detach();
  drainPostedBlocks();
  RemovePropW(window, kHostProperty);
  forgetKnownHosts();
  controls_.clear();
  previousProcedure_ = nullptr;
  compositor_.reset();
  accessibility_.disconnectAll();
  window_ = nullptr;
}

// Posted blocks still queued for this window are freed here; nothing will deliver them now.
void HostWindow::drainPostedBlocks() {
  MSG msg;
  while (PeekMessageW(&msg, window_, kMsgRedrawRequest, kMsgDeliverEvent, PM_REMOVE)) {
    if (msg.message == kMsgRedrawRequest) {
      takeBlock<RedrawArea>(msg.lParam);
    } else if (msg.message == kMsgDeliverEvent) {
      takeBlock<EventBlock>(msg.lParam);
    }
  }
}

RedrawBatch::RedrawBatch(HostWindow* host) {
  if (!host || !host->window()) return;
  window_ = host->window();
  host->compositor().holdRedraws();
}

RedrawBatch::~RedrawBatch() {
  if (HostWindow* host = window_ ? HostWindow::fromWindow(window_) : nullptr) host->compositor().releaseRedraws();
}

RedrawQueue::Entry HostWindow::takeRedrawRequest(WPARAM mode, LPARAM block) {
  const std::optional<RedrawArea> area = takeBlock<RedrawArea>(block);
  if (!area) return {rectF(0, 0, size_.cx, size_.cy), static_cast<int>(mode)};
  return {area->rect, static_cast<int>(mode), area->stamp};
}

void HostWindow::readDeviceSize(SIZE device) {
  deviceSize_ = device;
  size_ = scale_ == 1 ? device
                      : SIZE{static_cast<LONG>(device.cx / scale_ + 0.5f), static_cast<LONG>(device.cy / scale_ + 0.5f)};
}

void HostWindow::onSize(HWND window, int sizeType, bool force) {
  if (sizeType == SIZE_MINIMIZED) return;
  RECT r{};
  GetWindowRect(window, &r);
  const SIZE next{r.right - r.left, r.bottom - r.top};
  if (!force && next.cx == deviceSize_.cx && next.cy == deviceSize_.cy) return;
  readDeviceSize(next);
  if (hooks_.size) hooks_.size(window, size_.cx, size_.cy);
  chrome_.stopFade();  // its buffers have the old size
  compositor_.makeBuffers(deviceSize_);
  chrome_.rebuildBackground(std::nullopt, std::nullopt, 0, true);
}

RectF HostWindow::toDevice(const RectF& r) const {
  if (scale_ == 1) return r;
  const auto edge = [this](float v) { return static_cast<float>(toDevicePixels(v, scale_)); };
  return rectFromEdges(edge(r.x), edge(r.y), edge(r.right()), edge(r.bottom()));
}

LPARAM HostWindow::logicalPoint(LPARAM devicePoint) const {
  if (scale_ == 1) return devicePoint;
  const MouseAt at(devicePoint);
  // Floor, not round: the logical pixel a device pixel lies in.
  const auto logical = [this](int v) { return static_cast<int>(floorPixel(static_cast<float>(v) / scale_)); };
  return MouseAt(logical(at.x), logical(at.y)).packed();
}

POINT HostWindow::devicePoint(float x, float y) const {
  return {toDevicePixels(x, scale_), toDevicePixels(y, scale_)};
}

LPARAM HostWindow::cursorPoint() const {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window_, &p);
  return logicalPoint(MouseAt(p.x, p.y).packed());
}

void HostWindow::dpiChanged(int dpi, const RECT* suggested) {
  if (!window_ || dpi <= 0) return;
  const SIZE logical = size_;
  dpi_ = dpi;
  scale_ = scaleOfDpi(dpi);
  RECT r{};
  if (suggested) {
    r = *suggested;
  } else {
    GetWindowRect(window_, &r);
    r.right = r.left + toDevicePixels(static_cast<float>(logical.cx), scale_);
    r.bottom = r.top + toDevicePixels(static_cast<float>(logical.cy), scale_);
  }
  // Every surface at the new device size first, so the background rebuilt by the size change
  // composes them; the size change itself may not come when the device size stays.
  compositor_.suspend();
  for (Control* c = topLevel_.first; c; c = c->nextSibling()) c->scaleChanged();
  compositor_.resumeDiscarding();
  SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  onSize(window_, SIZE_RESTORED, true);
  chrome_.scaleChanged();
}

void HostWindow::onMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int overhang = toDevicePixels(kMaximisedOverhang, scale_);
  info->ptMaxPosition = {work.left - overhang, work.top - overhang};
  info->ptMaxSize = {work.right - work.left + 2 * overhang, work.bottom - work.top + 2 * overhang};
  // Room for the caption buttons (28 each, 11 more for the close button), the icon and a margin.
  const int minWidth = 28 * chrome_.captionButtonCount() + ((styleFlags_ & kStyleClose) ? 11 : 0) + 35 + 1;
  info->ptMinTrackSize.x = toDevicePixels(static_cast<float>(minWidth), scale_);
  info->ptMinTrackSize.y = toDevicePixels(kMinTrackHeight, scale_);
}

// --- Window procedure ------------------------------------------------------------------------

LRESULT CALLBACK HostWindow::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HostWindow* host = fromWindow(window);
  if (!host) return DefWindowProcW(window, message, wparam, lparam);
  return host->handleMessage(message, wparam, lparam);
}

// The redraw queue is flushed synchronously on this thread, so it is always idle when a
// message is passed on: there is nothing to wait for.
LRESULT HostWindow::passOn(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!previousProcedure_) return DefWindowProcW(window_, message, wparam, lparam);
  return CallWindowProcW(previousProcedure_, window_, message, wparam, lparam);
}

LRESULT HostWindow::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = window_;
  if (hooks_.message) {
    const LRESULT answer = hooks_.message(window, message, wparam, lparam);
    if (answer != -1) return answer;
  }
  switch (message) {
    case WM_DESTROY: {
      const WNDPROC previous = previousProcedure_;
      detach(window);
      return previous ? CallWindowProcW(previous, window, message, wparam, lparam)
                      : DefWindowProcW(window, message, wparam, lparam);
    }
    case WM_SIZE:
      onSize(window, static_cast<int>(wparam));
      break;
    case WM_ACTIVATE:
      input_.onActivate(Activation(wparam).gained());
      break;
    case WM_SETTEXT: {
      const LRESULT accepted = passOn(message, wparam, lparam);
      if (accepted && (styleFlags_ & kStyleTitle)) chrome_.titleChanged();
      return accepted;
    }
    case WM_PAINT:
      compositor_.paint(chrome_.shownInstead());
      return 0;
    case WM_CLOSE: {
      const bool animated = chrome_.runCloseAnimation();
      if (!window_) return 0;  // destroyed while the animation pumped messages
      ShowWindow(window, SW_HIDE);
      if (animated) chrome_.endAnimation();
      break;
    }
    case WM_SETCURSOR: {
      if (reinterpret_cast<HWND>(wparam) != window) break;
      const HCURSOR own = input_.hoveredCursor();
      SetCursor(own ? own : defaultCursor_);
      return 1;
    }
    case WM_NCACTIVATE:
      return 1;
    case WM_GETMINMAXINFO:
      onMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_STYLECHANGED:
      if (wparam == static_cast<WPARAM>(GWL_STYLE)) {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        const auto unwanted = static_cast<LONG_PTR>(WS_DLGFRAME | WS_BORDER);
        if (style & unwanted) SetWindowLongPtrW(window, GWL_STYLE, style & ~unwanted);
      }
      break;
    case WM_NCCALCSIZE:
      if (wparam) return 1;
      break;
    case WM_KEYDOWN:
      input_.onKeyDown(message, wparam, lparam);
      break;
    case WM_SYSCHAR:
      if (input_.onSystemCharacter(message, wparam, lparam)) return 0;
      break;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_IME_COMPOSITION:
    case WM_COMMAND:
    case WM_MOUSEWHEEL:
      fireEvent(input_.focused(), static_cast<int>(message), wparam, lparam);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      chrome_.relayMouse(message, wparam, lparam);
      input_.onMouse(message, wparam, logicalPoint(lparam));
      break;
    case WM_DPICHANGED:
      dpiChanged(LOWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_LBUTTONDBLCLK:
      SendMessageW(window, WM_LBUTTONDOWN, static_cast<WPARAM>(kDoubleClickMark), lparam);
      return 0;
    case WM_MOUSELEAVE:
      input_.onMouseLeave();
      break;
    case WM_TIMER: {
      auto* control = reinterpret_cast<Control*>(wparam);
      if (owns(control)) fireEvent(control, kEventTimer, wparam, lparam);
      break;
    }
    case WM_GETOBJECT: {
      LRESULT answer = 0;
      if (accessibility_.answerGetObject(wparam, lparam, answer)) return answer;
      break;
    }
    case kMsgFocusControl: {
      auto* control = reinterpret_cast<Control*>(lparam);
      if (owns(control)) input_.focus(control, false);
      break;
    }
    case kMsgSetMnemonic:
      return input_.setMnemonic(reinterpret_cast<Control*>(wparam), static_cast<int>(lparam));
    case kMsgPresent:
      compositor_.present();
      break;
    case kMsgRedrawRequest: {
      const WPARAM mode = wparam;
      std::vector<RedrawQueue::Entry> requests{takeRedrawRequest(wparam, lparam)};
      // Requests posted behind this one join it: areas asked for again, or overlapping, are
      // then composed once.
      MSG more;
      while (PeekMessageW(&more, window_, kMsgRedrawRequest, kMsgRedrawRequest, PM_REMOVE)) {
        requests.push_back(takeRedrawRequest(more.wParam, more.lParam));
      }
      // A request whose area was composed whole after it was made (a control shown and drawn
      // at once) is answered already.
      std::erase_if(requests, [this](const RedrawQueue::Entry& e) { return compositor_.composedSince(e.stamp, e.rect); });
      compositor_.queueRedraws(requests);
      if (mode == kRedrawNow) return 0;
      break;
    }
    case kMsgControlMoved:
      return onControlMoved(reinterpret_cast<Control*>(wparam), lparam);
    case kMsgDeliverEvent:
      return onDeliverEvent(reinterpret_cast<Control*>(wparam), lparam);
    default:
      break;
  }
  return passOn(message, wparam, lparam);
}

LRESULT HostWindow::onControlMoved(Control* control, LPARAM lparam) {
  if (!owns(control)) return 1;
  fireEvent(control, kEventMoved, reinterpret_cast<WPARAM>(control), lparam);
  if (lparam != 1 || !owns(control)) return 1;
  if (compositor_.suspended()) {
    // Recomposed when the suspension ends.
    compositor_.defer(control->previousRect());
    compositor_.defer(control->bounds());
    return 0;
  }
  compositor_.recompose(control->previousRect());
  compositor_.recompose(control->bounds());
  return 1;
}

LRESULT HostWindow::onDeliverEvent(Control* control, LPARAM block) {
  const std::optional<EventBlock> event = takeBlock<EventBlock>(block);
  if (!event) return 0;
  // A posted event can outlive its control.
  if (!owns(control)) return 0;
  return fireEvent(control, event->event, event->wparam, event->lparam);
}

// --- Properties ------------------------------------------------------------------------------

bool HostWindow::dragAnywhere(bool value) {
  dragAnywhere_ = value;
  return dragAnywhere_;
}

HCURSOR HostWindow::defaultCursor(int systemCursor) {
  defaultCursor_ = LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursor));
  return defaultCursor_;
}

HCURSOR HostWindow::defaultCursor(HCURSOR handle) {
  defaultCursor_ = handle;
  return defaultCursor_;
}

}  // namespace xh
