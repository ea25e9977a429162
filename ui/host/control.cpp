// Control base: life, tree, geometry, properties, event dispatch, the painting protocol,
// transitions, and the composition of control surfaces into a host's frame.
//
//   Life and tree ........ create, destroy, setParent, setZOrder, unlink
//   Geometry ............. move and the property shortcuts
//   Properties ........... visible, disabled, alpha, cursor, texts
//   Events ............... bindEvent, sendEvent, postEvent, fireEvent
//   Painting ............. beginPaint, endPaint (through PaintScope only), transitions
#include "ui/host/control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ui/primitives/drawing.h"
#include "ui/primitives/gdi_handles.h"
#include "ui/host/host_window.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

bool differs(float a, float b) { return std::fabs(a - b) > kRectTolerance; }

int surfaceExtent(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

void CALLBACK transitionTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  auto* control = reinterpret_cast<Control*>(id - 1);
  HostWindow* host = HostWindow::fromWindow(window);
  if (!host || !host->owns(control)) {
    KillTimer(window, id);
    return;
  }
  control->transitionTick();
}

}  // namespace

Control::~Control() { destroy(); }

// --- Life and tree ---------------------------------------------------------------------------

HostWindow* ControlParent::host() const {
  if (window_) return HostWindow::fromWindow(window_);
  if (!control_ || !control_->created()) return nullptr;
  HostWindow* host = HostWindow::fromWindow(control_->hostWindow());
  return host == control_->host() ? host : nullptr;
}

Control* Control::create(ControlParent parent, const RectF& rect, int kind, const ControlOptions& options) {
  if (self_) return self_;
  if (parent.control() == this) return nullptr;
  HostWindow* host = parent.host();
  if (!host) return nullptr;
  Control* above = parent.control();
  return createOn(above ? above->hostWindow_ : parent.window(), host, above, rect, kind, options);
}

Control* Control::createOn(HWND hostWindow, HostWindow* host, Control* parent, const RectF& rect,
                           int kind, const ControlOptions& options) {
  hostWindow_ = hostWindow;
  self_ = this;
  rect_ = rect;
  previousRect_ = rect;
  tipText_.clear();
  parent_ = nullptr;
  alpha_ = 255;
  kind_ = kind;
  cursor_ = options.systemCursor ? LoadCursorW(nullptr, MAKEINTRESOURCEW(options.systemCursor))
                                 : options.cursor;
  visible_ = options.visible;
  focusable_ = options.focusable;
  focusPolicy_ = options.focusPolicy;
  disabled_ = false;
  redrawEnabled_ = true;
  host_ = host;
  host->controlCreated(this);
  if (parent) {
    setParent(parent);
  } else {
    linkLast();
  }
  makeSurface();
  transitionInterval_ = options.transitionInterval;
  transitionFrames_ = options.transitionFrames;
  transitionDirection_ = options.transitionDirection;
  transitionFrame_ = 0;
  sendEvent(kEventCreated, reinterpret_cast<WPARAM>(surface_.get()),
            reinterpret_cast<LPARAM>(surfaceGraphics_.get()));
  sendEvent(kEventPaint, 0, 0);
  return self_;
}

SIZE Control::deviceExtent(const RectF& r) const {
  const float scale = host_ ? host_->scale() : 1.0f;
  if (scale == 1) return {surfaceExtent(r.width), surfaceExtent(r.height)};
  const RectF device = host_->toDevice(r);
  return {std::max(1, static_cast<int>(device.width)), std::max(1, static_cast<int>(device.height))};
}

void Control::makeSurface() {
  surfaceGraphics_.reset();
  surfaceScaleX_ = surfaceScaleY_ = 1;
  if (kind_ == kKindNoSurface) {
    surface_ = createSurface(1, 1);
    surfaceGraphics_ = graphicsFor(surface_.get());
    return;
  }
  const SIZE device = deviceExtent(rect_);
  surface_ = createSurface(device.cx, device.cy);
  surfaceGraphics_ = graphicsFor(surface_.get());
  if (host_ && host_->scale() != 1 && surfaceGraphics_) {
    // The logical rectangle fills the device pixels exactly: text is laid out by the font
    // engine at the scaled size and lines are drawn at device width.
    const float scale = host_->scale();
    surfaceScaleX_ = rect_.width > 0 ? static_cast<float>(device.cx) / rect_.width : scale;
    surfaceScaleY_ = rect_.height > 0 ? static_cast<float>(device.cy) / rect_.height : scale;
    GdipScaleWorldTransform(surfaceGraphics_.get(), surfaceScaleX_, surfaceScaleY_, Gdiplus::MatrixOrderPrepend);
  }
}

RectF Control::surfaceBounds() const {
  GpBitmap* s = surface_.get();
  if (!s) return {};
  if (!deviceScaled()) return rectF(0, 0, imageWidth(s), imageHeight(s));
  return {0, 0, rect_.width, rect_.height};
}

void Control::scaleChanged() {
  if (!self_) return;
  if (kind_ != kKindNoSurface) {
    stopTransition();
    previousSurface_.reset();
    makeSurface();
    sendEvent(kEventResized, static_cast<WPARAM>(surfaceExtent(rect_.width)),
              static_cast<LPARAM>(surfaceExtent(rect_.height)));
    sendEvent(kEventPaint, 0, 0);
  }
  for (Control* c = children_.first; c; c = c->nextSibling_) c->scaleChanged();
}

void Control::destroy() {
  if (!self_ || !host_) return;
  visible_ = false;
  invalidate();
  // Children first, each with its own subtree. A child's destroy always leaves the list, so
  // this ends even when a destroy handler takes a sibling with it.
  while (Control* child = children_.first) {
    child->destroy();
    if (children_.first == child) child->unlink();
  }
  handleEvent(kEventDestroying, 0, 0);
  // The control's own timer: a tick left behind would reach whatever control is created at
  // this address next.
  KillTimer(hostWindow_, reinterpret_cast<UINT_PTR>(this));
  stopTransition();
  host_->controlDestroyed(this);
  unlink();
  tipText_.clear();
  tagText_.clear();
  accessibleRole_ = accessibleExtraState_ = 0;
  accessibleName_.reset();
  accessibleItemNamer_ = nullptr;
  surfaceGraphics_.reset();
  surface_.reset();
  previousSurface_.reset();
  eventTable_.clear();
  hostWindow_ = nullptr;
  self_ = nullptr;
  parent_ = nullptr;
  visible_ = disabled_ = focusable_ = redrawEnabled_ = false;
  cursor_ = nullptr;
  rect_ = previousRect_ = {};
  kind_ = 0;
  children_ = {};
  prevSibling_ = nextSibling_ = nullptr;
  transitionFrame_ = transitionInterval_ = transitionFrames_ = transitionDirection_ = 0;
  host_ = nullptr;
  alpha_ = 0;
}

SiblingList& Control::ownList() { return parent_ ? parent_->children_ : host_->topLevel(); }

bool Control::inOwnList() {
  if (!host_) return false;
  for (Control* c = ownList().first; c; c = c->nextSibling_) {
    if (c == this) return true;
  }
  return false;
}

void Control::linkLast() {
  SiblingList& list = ownList();
  prevSibling_ = list.last;
  nextSibling_ = nullptr;
  if (list.last) {
    list.last->nextSibling_ = this;
  } else {
    list.first = this;
  }
  list.last = this;
}

void Control::linkFirst() {
  SiblingList& list = ownList();
  nextSibling_ = list.first;
  prevSibling_ = nullptr;
  if (list.first) {
    list.first->prevSibling_ = this;
  } else {
    list.last = this;
  }
  list.first = this;
}

void Control::unlink() {
  if (!inOwnList()) {
    prevSibling_ = nextSibling_ = nullptr;
    return;
  }
  SiblingList& list = ownList();
  if (list.first == this) list.first = nextSibling_;
  if (list.last == this) list.last = prevSibling_;
  if (prevSibling_) prevSibling_->nextSibling_ = nextSibling_;
  if (nextSibling_) nextSibling_->prevSibling_ = prevSibling_;
  prevSibling_ = nextSibling_ = nullptr;
}

void Control::setParent(Control* parent) {
  if (!host_ || parent == parent_) return;
  if (parent) {
    if (parent->host_ != host_) return;
    for (Control* p = parent; p; p = p->parent_) {
      if (p == this) return;
    }
  }
  unlink();
  parent_ = parent;
  linkLast();
  invalidate();
}

void Control::setZOrder(int where, bool redraw) {
  if (!host_) return;
  unlink();
  if (where == kZOrderBottom) {
    linkFirst();
  } else {
    linkLast();
  }
  if (redraw) invalidate();
}

// --- Geometry --------------------------------------------------------------------------------

RectF Control::bounds(const RectF& rect) {
  move(rect.x, rect.y, rect.width, rect.height, true);
  return rect_;
}

void Control::shiftDescendants(float dx, float dy) {
  for (Control* c = children_.first; c; c = c->nextSibling_) {
    c->rect_.x += dx;
    c->rect_.y += dy;
    c->shiftDescendants(dx, dy);
    // Moved with its parent, a child can come to cover other device pixels too.
    if (c->surfaceOffDevicePixels()) c->remakeSurface();
  }
}

bool Control::surfaceOffDevicePixels() const {
  if (kind_ == kKindNoSurface || !deviceScaled() || !surface_) return false;
  const SIZE device = deviceExtent(rect_);
  return device.cx != imageWidth(surface_.get()) || device.cy != imageHeight(surface_.get());
}

void Control::remakeSurface() {
  makeSurface();
  const auto w = static_cast<WPARAM>(surfaceExtent(rect_.width));
  const auto h = static_cast<LPARAM>(surfaceExtent(rect_.height));
  sendEvent(kEventResized, w, h);
  sendEvent(kEventPaint, w, h);
}

void Control::move(std::optional<float> x, std::optional<float> y, std::optional<float> width,
                   std::optional<float> height, bool redraw) {
  if (!self_) return;
  const RectF next{x.value_or(rect_.x), y.value_or(rect_.y), width.value_or(rect_.width),
                   height.value_or(rect_.height)};
  const bool widthChanged = differs(next.width, rect_.width);
  const bool heightChanged = differs(next.height, rect_.height);
  if (!differs(next.x, rect_.x) && !differs(next.y, rect_.y) && !widthChanged && !heightChanged) return;
  previousRect_ = rect_;
  rect_ = next;
  shiftDescendants(next.x - previousRect_.x, next.y - previousRect_.y);
  // At a factor other than 1 a move alone can change the device pixels the control covers.
  if (widthChanged || (heightChanged && kind_ != kKindNoSurface) || surfaceOffDevicePixels()) remakeSurface();
  // While the host is suspended it answers 0 and recomposes both rectangles when the
  // suspension ends; waiting here would never end on the host's own thread.
  SendMessageW(hostWindow_, kMsgControlMoved, reinterpret_cast<WPARAM>(this),
               redraw && visible_ ? 1 : 0);
}

float Control::left(float x) {
  if (differs(x, rect_.x)) move(x, std::nullopt);
  return rect_.x;
}

float Control::top(float y) {
  if (differs(y, rect_.y)) move(std::nullopt, y);
  return rect_.y;
}

float Control::width(float w) {
  if (differs(w, rect_.width)) move(std::nullopt, std::nullopt, w);
  return rect_.width;
}

float Control::height(float h) {
  if (differs(h, rect_.height)) move(std::nullopt, std::nullopt, std::nullopt, h);
  return rect_.height;
}

RectF Control::toLocal(const RectF& r) const {
  return {r.x - rect_.x, r.y - rect_.y, r.width, r.height};
}

// --- Properties ------------------------------------------------------------------------------

bool Control::visible(bool value) {
  if (value == visible_) return visible_;
  visible_ = value;
  // A class that draws itself at once when shown answers the request of this change.
  const std::uint64_t changed = host_ ? host_->compositor().requestStamp() : kNoRedrawStamp;
  if (!value && host_) host_->controlHidden(this);
  sendEvent(value ? kEventShown : kEventHidden);
  invalidate(changed);
  return visible_;
}

bool Control::disabled(bool value) {
  if (value == disabled_) return disabled_;
  disabled_ = value;
  if (value && host_) host_->controlDisabled(this);
  postEvent(kEventMouseLeave);
  invalidate();
  return disabled_;
}

bool Control::focusable(bool value) {
  focusable_ = value;
  return focusable_;
}

bool Control::hasFocus() {
  const LRESULT answer = sendEvent(kEventHasFocus);
  if (answer == kDefaultHandling) return host_ && host_->input().focused() == this;
  return answer != 0;
}

int Control::alpha(int value, bool redraw) {
  value = std::clamp(value, 0, 255);
  if (value == alpha_) return alpha_;
  alpha_ = value;
  sendEvent(kEventAlphaChanged, 0, value);
  if (redraw) invalidate();
  return alpha_;
}

HCURSOR Control::cursor(int systemCursor) {
  cursor_ = systemCursor ? LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursor)) : nullptr;
  return cursor_;
}

HCURSOR Control::cursor(HCURSOR handle) {
  cursor_ = handle;
  return cursor_;
}

const std::string& Control::tipText(std::string text, bool notify) {
  tipText_ = std::move(text);
  if (notify) tipTextChanged(tipText_);
  return tipText_;
}

void Control::tipTextChanged(const std::string& text) {
  if (host_) host_->chrome().updateTooltip(this, text);
}

const std::string& Control::tagText(std::string text) {
  tagText_ = std::move(text);
  return tagText_;
}

int Control::transitionFrames(int frames, std::optional<int> interval) {
  transitionFrames_ = frames;
  if (interval) transitionInterval_ = *interval;
  return transitionFrames_;
}

int Control::transitionInterval(int ms) {
  transitionInterval_ = ms;
  return transitionInterval_;
}

int Control::transitionDirection(int direction) {
  transitionDirection_ = direction;
  return transitionDirection_;
}

// --- Events ----------------------------------------------------------------------------------

void Control::bindEvent(int event, EventHandler handler) {
  if (!handler) return bindEvent(event, ChildEventHandler{});
  bindEvent(event, ChildEventHandler([h = std::move(handler)](Control*, Control* control, int e,
                                                              WPARAM w, LPARAM l) { h(control, e, w, l); }));
}

void Control::bindEvent(int event, ChildEventHandler handler) {
  auto it = std::find_if(eventTable_.begin(), eventTable_.end(),
                         [event](const auto& entry) { return entry.first == event; });
  // An empty handler unbinds: calling it would throw from inside the window procedure.
  if (!handler) {
    if (it != eventTable_.end()) eventTable_.erase(it);
    return;
  }
  if (it != eventTable_.end()) {
    it->second = std::move(handler);
  } else {
    eventTable_.emplace_back(event, std::move(handler));
  }
}

LRESULT Control::sendEvent(int event, WPARAM wparam, LPARAM lparam) {
  if (!self_ || !hostWindow_) return 0;
  return sendBlock(hostWindow_, kMsgDeliverEvent, reinterpret_cast<WPARAM>(this), EventBlock{event, wparam, lparam});
}

bool Control::postEvent(int event, WPARAM wparam, LPARAM lparam) {
  if (!self_ || !hostWindow_) return false;
  return postBlock(hostWindow_, kMsgDeliverEvent, reinterpret_cast<WPARAM>(this), EventBlock{event, wparam, lparam});
}

LRESULT Control::handleEvent(int, WPARAM, LPARAM) { return kDefaultHandling; }

LRESULT fireEvent(Control* control, int event, WPARAM wparam, LPARAM lparam) {
  if (!control) return 0;
  const LRESULT answer = control->handleEvent(event, wparam, lparam);
  for (const auto& [number, handler] : control->eventTable_) {
    const bool matches = number == kEventDoubleClick
                             ? event == kEventLeftDown && wparam == static_cast<WPARAM>(kDoubleClickMark)
                             : number == event;
    if (!matches) continue;
    // A copy: the handler may rebind its own event or destroy the control.
    ChildEventHandler run = handler;
    run(control->parent_, control, event, wparam, lparam);
    break;
  }
  return answer;
}

// --- Painting --------------------------------------------------------------------------------

void Control::repaint() { sendEvent(kEventPaint, 0, 0); }

std::optional<RectF> Control::shiftSurface(int dy) {
  GpBitmap* target = surface_.get();
  if (!target || hasTransition() || dy == 0) return std::nullopt;
  const RectF logical = surfaceBounds();
  const int w = imageWidth(target), h = imageHeight(target);
  // In device rows; a shift that is no whole number of them is painted whole instead.
  const float rows = static_cast<float>(dy) * surfaceScaleY_;
  const int logicalDy = dy;
  dy = static_cast<int>(floorPixel(rows + 0.5f));
  if (std::fabs(rows - static_cast<float>(dy)) > 1e-3f) return std::nullopt;
  if (dy >= h || -dy >= h) return std::nullopt;
  const LockedPixels pixels(target, 0, 0, w, h,
                            static_cast<Gdiplus::ImageLockMode>(Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite));
  if (!pixels) return std::nullopt;
  const std::size_t bytes = static_cast<std::size_t>(w) * 4;
  // Rows are copied away from the side they move to, so none is overwritten before it moves.
  if (dy > 0) {
    for (int y = h - 1; y >= dy; --y) std::memcpy(pixels.row(y), pixels.row(y - dy), bytes);
  } else {
    for (int y = 0; y < h + dy; ++y) std::memcpy(pixels.row(y), pixels.row(y - dy), bytes);
  }
  if (deviceScaled()) {
    const float lw = logical.width, lh = logical.height, ldy = static_cast<float>(logicalDy);
    return logicalDy > 0 ? RectF{0, 0, lw, ldy} : RectF{0, lh + ldy, lw, -ldy};
  }
  return dy > 0 ? rectF(0, 0, w, dy) : rectF(0, h + dy, w, -dy);
}

void Control::invalidate() {
  if (!host_ || !hostWindow_) return;
  invalidate(host_->compositor().requestStamp());
}

void Control::invalidate(std::uint64_t since) {
  if (!host_ || !hostWindow_) return;
  postRedrawRequest(hostWindow_, rect_, kRedrawNow, since);
}

void Control::stopTransition() {
  KillTimer(hostWindow_, transitionTimerId());
  transitionRunning_ = false;
  transitionFrame_ = transitionFrames_;
}

namespace {

// Transparent is all zero bits: a rectangle on whole pixels is zeroed directly, which costs a
// fraction of the graphics' clear; any other goes through the graphics.
// A surface drawn through a scaling transform is zeroed directly only when the whole of it is
// cleared; a part goes through the graphics, which maps it to pixels as the paint's clip does.
void clearToTransparent(GpBitmap* surface, GpGraphics* g, const RectF& r, const RectF& logical, bool scaled) {
  const RectF whole = rectF(0, 0, imageWidth(surface), imageHeight(surface));
  const RectF v = scaled ? (intersectRects(r, logical) == logical ? whole : RectF{}) : intersectRects(r, whole);
  if (!scaled && (v.width <= 0 || v.height <= 0)) return;
  if (v.width > 0 && v.height > 0 && onWholePixels(v)) {
    const LockedPixels pixels(surface, static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width),
                              static_cast<int>(v.height),
                              static_cast<Gdiplus::ImageLockMode>(Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite));
    if (pixels) {
      for (int y = 0; y < pixels.height(); ++y) {
        std::memset(pixels.row(y), 0, static_cast<std::size_t>(pixels.width()) * sizeof(std::uint32_t));
      }
      return;
    }
  }
  GdipSetClipRect(g, r.x, r.y, r.width, r.height, Gdiplus::CombineModeReplace);
  GdipGraphicsClear(g, argb(0, 0));
  GdipResetClip(g);
}

}  // namespace

bool Control::beginPaint(PaintRecord& record, std::optional<RectF> paintRect, bool clear) {
  if (!hostWindow_ || !host_ || !surface_) return false;
  GpBitmap* surface = surface_.get();
  const int w = imageWidth(surface), h = imageHeight(surface);
  const RectF logical = surfaceBounds();
  record.surface = surface;
  record.graphics = surfaceGraphics_.get();
  record.paintRect = paintRect.value_or(logical);
  record.clear = clear;
  if (clear) {
    previousSurface_.reset();
    if (!host_->compositor().suspended() && hasTransition()) {
      if (inTransition()) {
        // Show the picture the interrupted transition was heading for before starting over.
        stopTransition();
        host_->compositor().recompose(rect_);
      }
      // The whole surface: a partial snapshot would be stretched over the control.
      GpBitmap* snapshot = nullptr;
      GdipCloneBitmapAreaI(0, 0, w, h, kPixelFormatPArgb, surface, &snapshot);
      previousSurface_.reset(snapshot);
    }
    clearToTransparent(surface, record.graphics, record.paintRect, logical, deviceScaled());
  }
  beforePaint(record);
  return true;
}

void Control::endPaint(PaintRecord& record) {
  if (!host_) return;
  afterPaint(record);
  if (!record.clear || !redrawEnabled_ || !visible_) return;
  if (hasTransition()) {
    transitionFrame_ = 0;
    transitionRunning_ = true;
    fireEvent(this, kEventTransitionStarted);
    SetTimer(hostWindow_, transitionTimerId(), static_cast<UINT>(transitionInterval_), transitionTimerProc);
  } else {
    // A paint of part of the surface changed only that part of the window.
    const RectF surface = surfaceBounds();
    RectF changed = rect_;
    if (record.paintRect != surface && !record.wholeSurfaceChanged) {
      const RectF part = intersectRects(record.paintRect, surface);
      changed = intersectRects({changed.x + part.x, changed.y + part.y, part.width, part.height}, changed);
    }
    if (changed.width > 0 && changed.height > 0) sendRedrawRequest(hostWindow_, changed, kRedrawAppend);
  }
}

PaintScope::PaintScope(Control* control, std::optional<RectF> paintRect, bool clear)
    : control_(control), begun_(control && control->beginPaint(record_, paintRect, clear)) {
  // A paint of part of the surface draws only there: its pixels come out as a whole paint
  // makes them and the rest of the surface keeps what it holds.
  clipped_ = begun_ && paintRect.has_value();
  if (clipped_) {
    GdipSetClipRect(record_.graphics, paintRect->x, paintRect->y, paintRect->width, paintRect->height,
                    Gdiplus::CombineModeReplace);
  }
}

PaintScope::~PaintScope() {
  if (!begun_) return;
  if (clipped_) GdipResetClip(record_.graphics);
  control_->endPaint(record_);
}

RectF PaintScope::surfaceRect() const { return control_->surfaceBounds(); }

bool PaintScope::focusFrame() {
  HostWindow* host = begun_ ? control_->host() : nullptr;
  if (!host || host->input().keyboardFocus() != control_) return false;
  drawFrame(record_.graphics, surfaceRect(), kFrameDotted);
  return true;
}

ColourWord contrastTextColour(const Control& control, ColourWord textColour) {
  HostWindow* host = control.host();
  const bool dark =
      host && pictureDarkUnder(host->chrome().backgroundImage(), argb(host->chrome().themeColour()), control.bounds());
  return (textColour & 0xFF000000u) | (dark ? 0x00FFFFFFu : 0u);
}

void Control::transitionTick() {
  if (!host_) return;
  ++transitionFrame_;
  host_->compositor().recompose(rect_);
  if (transitionFrame_ < transitionFrames_) return;
  stopTransition();
  previousSurface_.reset();
  fireEvent(this, kEventTransitionFinished);
}

}  // namespace xh
