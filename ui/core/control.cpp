// Control base: life, tree, geometry, properties, event dispatch, the painting protocol,
// transitions, and the composition of control surfaces into a host's frame.
//
//   Life and tree ........ create, destroy, setParent, setZOrder, unlink
//   Geometry ............. move and the property shortcuts
//   Properties ........... visible, disabled, alpha, cursor, texts
//   Events ............... bindEvent, sendEvent, postEvent, fireEvent
//   Painting ............. beginPaint, endPaint, PaintScope, transitions
//   Composition .......... composeArea, composeChildren, hitTest
#include "ui/core/control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/core/drawing.h"
#include "ui/core/host_window.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

// Components count as changed only beyond kRectTolerance, so float noise from layout arithmetic
// does not cause a move, a new surface and a recomposition.
bool differs(float a, float b) { return std::fabs(a - b) > kRectTolerance; }

// Rounds to the nearest pixel and never goes below 1, so a zero or negative size still gives a
// 1-pixel bitmap; e.g. 0.4 gives 1 and 99.5 gives 100.
int surfaceExtent(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

// Composition works on whole pixels: BitBlt and the GDI+ clip must agree on the same edges.
RectF pixelAligned(const RectF& r) {
  // The near edges are floored and the far edges ceiled, so the result covers every pixel the
  // rectangle touches; e.g. x 10.3 with right 20.2 becomes 10 to 21.
  const float l = std::floor(r.x), t = std::floor(r.y);
  return rectFromEdges(l, t, std::ceil(r.right()), std::ceil(r.bottom()));
}

void CALLBACK transitionTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // Takes one off the timer id to get the control's address; the pointer is used only after the
  // host confirms it still owns that control.
  auto* control = reinterpret_cast<Control*>(id - 1);
  HostWindow* host = HostWindow::fromWindow(window);
  // A tick for a control this host no longer owns kills its own timer, so it stops firing.
  if (!host || !host->owns(control)) {
    KillTimer(window, id);
    return;
  }
  control->transitionTick();
}

}  // namespace

// destroy returns at once for a control that was never created or is already destroyed, so this
// does nothing in those cases.
Control::~Control() { destroy(); }

// --- Life and tree ---------------------------------------------------------------------------

HostWindow* ControlParent::host() const {
  if (window_) return HostWindow::fromWindow(window_);
  // A control parent yields a host only once created, and only when the host found from its window
  // is the one the control recorded; otherwise nullptr, and create refuses.
  if (!control_ || !control_->created()) return nullptr;
  HostWindow* host = HostWindow::fromWindow(control_->hostWindow());
  return host == control_->host() ? host : nullptr;
}

Control* Control::create(ControlParent parent, const RectF& rect, int kind, const ControlOptions& options) {
  // Creating twice returns the existing handle and changes nothing.
  if (self_) return self_;
  if (parent.control() == this) return nullptr;
  HostWindow* host = parent.host();
  if (!host) return nullptr;
  Control* above = parent.control();
  // A child lives on its parent's host window; a top-level control uses the window passed in.
  return createOn(above ? above->hostWindow_ : parent.window(), host, above, rect, kind, options);
}

Control* Control::createOn(HWND hostWindow, HostWindow* host, Control* parent, const RectF& rect,
                           int kind, const ControlOptions& options) {
  // Every field is reset here, so an object reused after destroy starts from the same state as a
  // new one.
  hostWindow_ = hostWindow;
  self_ = this;
  rect_ = rect;
  previousRect_ = rect;
  tipText_.clear();
  // Cleared so that setParent sees a change and links into the parent's list; with no parent,
  // linkLast uses the host's top-level list.
  parent_ = nullptr;
  alpha_ = 255;
  kind_ = kind;
  // A nonzero systemCursor takes precedence over options.cursor.
  cursor_ = options.systemCursor ? LoadCursorW(nullptr, MAKEINTRESOURCEW(options.systemCursor))
                                 : options.cursor;
  visible_ = options.visible;
  focusable_ = options.focusable;
  disabled_ = false;
  redrawEnabled_ = true;
  host_ = host;
  // host_ must be set before linking: listFirst and listLast reach the top-level list through it.
  host->adopt(this);
  if (parent) {
    setParent(parent);
  } else {
    linkLast();
  }
  // The surface exists before Created is sent, since that event hands the bitmap and its graphics
  // to handlers; the Paint that follows draws the first face.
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

void Control::makeSurface() {
  // The old graphics draws on the bitmap about to be replaced, so it goes first.
  surfaceGraphics_.reset();
  // Controls of kind kKindNoSurface keep a 1×1 bitmap whatever their size.
  if (kind_ == kKindNoSurface) {
    surface_ = createSurface(1, 1);
  } else {
    surface_ = createSurface(surfaceExtent(rect_.width), surfaceExtent(rect_.height));
  }
  surfaceGraphics_ = graphicsFor(surface_.get());
}

void Control::destroy() {
  if (!self_ || !host_) return;
  // Hidden before invalidating, so the recomposition of its rectangle leaves it out.
  visible_ = false;
  invalidate();
  // Children first, each with its own subtree. A child's destroy always leaves the list, so
  // this ends even when a destroy handler takes a sibling with it.
  while (Control* child = firstChild_) {
    child->destroy();
    // A child whose destroy returned early is still at the head; unlinking it here keeps the loop
    // moving.
    if (firstChild_ == child) child->unlink();
  }
  // Goes straight to the class's handleEvent; handlers bound in the event table are not called for
  // this event.
  handleEvent(kEventDestroying, 0, 0);
  // The control's own timer: a tick left behind would reach whatever control is created at
  // this address next.
  KillTimer(hostWindow_, reinterpret_cast<UINT_PTR>(this));
  stopTransition();
  // The host forgets the control before unlinking, but host_ stays set until the end because
  // unlink needs it to find the list.
  host_->forget(this);
  unlink();
  tipText_.clear();
  tagText_.clear();
  surfaceGraphics_.reset();
  surface_.reset();
  previousSurface_.reset();
  eventTable_.clear();
  hostWindow_ = nullptr;
  // Clearing self_ lets a later create on the same object run instead of returning the old handle.
  self_ = nullptr;
  parent_ = nullptr;
  visible_ = disabled_ = focusable_ = redrawEnabled_ = false;
  cursor_ = nullptr;
  rect_ = previousRect_ = {};
  kind_ = 0;
  firstChild_ = lastChild_ = prevSibling_ = nextSibling_ = nullptr;
  transitionFrame_ = transitionInterval_ = transitionFrames_ = transitionDirection_ = 0;
  host_ = nullptr;
  alpha_ = 0;
}

// The sibling list a control sits in: its parent's children, or the host's top-level controls.
Control** Control::listFirst() { return parent_ ? &parent_->firstChild_ : &host_->firstControl_; }
Control** Control::listLast() { return parent_ ? &parent_->lastChild_ : &host_->lastControl_; }

// Linear walk; unlink uses it so it never edits a list the control is not actually in.
bool Control::inOwnList() {
  if (!host_) return false;
  for (Control* c = *listFirst(); c; c = c->nextSibling_) {
    if (c == this) return true;
  }
  return false;
}

// The end of the list is the top: composeChildren draws first to last and hitTest searches last to
// first.
void Control::linkLast() {
  Control** first = listFirst();
  Control** last = listLast();
  prevSibling_ = *last;
  nextSibling_ = nullptr;
  if (*last) {
    (*last)->nextSibling_ = this;
  } else {
    *first = this;
  }
  *last = this;
}

// The head of the list is the bottom of the sibling order.
void Control::linkFirst() {
  Control** first = listFirst();
  Control** last = listLast();
  nextSibling_ = *first;
  prevSibling_ = nullptr;
  if (*first) {
    (*first)->prevSibling_ = this;
  } else {
    *last = this;
  }
  *first = this;
}

void Control::unlink() {
  // Not in its list: only the sibling pointers are cleared and no list head is touched.
  if (!inOwnList()) {
    prevSibling_ = nextSibling_ = nullptr;
    return;
  }
  Control** first = listFirst();
  Control** last = listLast();
  // When this control is the head or the tail, the head or tail moves to its neighbour.
  if (*first == this) *first = nextSibling_;
  if (*last == this) *last = prevSibling_;
  if (prevSibling_) prevSibling_->nextSibling_ = nextSibling_;
  if (nextSibling_) nextSibling_->prevSibling_ = prevSibling_;
  prevSibling_ = nextSibling_ = nullptr;
}

void Control::setParent(Control* parent) {
  if (!host_ || parent == parent_) return;
  if (parent) {
    // A parent on another host is refused, and so is any parent whose chain leads back to this
    // control, which would make a cycle.
    if (parent->host_ != host_) return;
    for (Control* p = parent; p; p = p->parent_) {
      if (p == this) return;
    }
  }
  // A null parent moves the control to the host's top-level list.
  unlink();
  parent_ = parent;
  // Reparenting puts the control on top of its new siblings.
  linkLast();
  invalidate();
}

void Control::setZOrder(int where, bool redraw) {
  if (!host_) return;
  unlink();
  // kZOrderBottom moves it to the bottom; any other value moves it to the top.
  if (where == kZOrderBottom) {
    linkFirst();
  } else {
    linkLast();
  }
  if (redraw) invalidate();
}

// --- Geometry --------------------------------------------------------------------------------

RectF Control::bounds(const RectF& rect) {
  // Returns the rectangle after the move, which stays unchanged when no difference passes the
  // tolerance.
  move(rect.x, rect.y, rect.width, rect.height, true);
  return rect_;
}

// Children hold host coordinates, so moving a control shifts its whole subtree by the same delta;
// sizes stay and no child gets an event.
void Control::shiftDescendants(float dx, float dy) {
  for (Control* c = firstChild_; c; c = c->nextSibling_) {
    c->rect_.x += dx;
    c->rect_.y += dy;
    c->shiftDescendants(dx, dy);
  }
}

void Control::move(std::optional<float> x, std::optional<float> y, std::optional<float> width,
                   std::optional<float> height, bool redraw) {
  if (!self_) return;
  // Missing parts keep their current values.
  const RectF next{x.value_or(rect_.x), y.value_or(rect_.y), width.value_or(rect_.width),
                   height.value_or(rect_.height)};
  const bool widthChanged = differs(next.width, rect_.width);
  const bool heightChanged = differs(next.height, rect_.height);
  // Nothing changed beyond the tolerance: no event and no message to the host.
  if (!differs(next.x, rect_.x) && !differs(next.y, rect_.y) && !widthChanged && !heightChanged) return;
  previousRect_ = rect_;
  rect_ = next;
  shiftDescendants(next.x - previousRect_.x, next.y - previousRect_.y);
  // A new surface only for a width change, or a height change on a kind with a real surface; a
  // pure move keeps the pixels.
  if (widthChanged || (heightChanged && kind_ != kKindNoSurface)) {
    makeSurface();
    const auto w = static_cast<WPARAM>(surfaceExtent(rect_.width));
    const auto h = static_cast<LPARAM>(surfaceExtent(rect_.height));
    // Resized and then Paint carry the new pixel size; e.g. width 99.6 sends 100.
    sendEvent(kEventResized, w, h);
    sendEvent(kEventPaint, w, h);
  }
  // While the host is suspended it answers 0 and recomposes both rectangles when the
  // suspension ends; waiting here would never end on the host's own thread.
  SendMessageW(hostWindow_, kMsgControlMoved, reinterpret_cast<WPARAM>(this),
               redraw && visible_ ? 1 : 0);
}

float Control::left(float x) {
  // Each shortcut moves only on a real change and answers the current value either way.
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
  // Host coordinates to the control's own; size is kept.
  return {r.x - rect_.x, r.y - rect_.y, r.width, r.height};
}

// --- Properties ------------------------------------------------------------------------------

bool Control::visible(bool value) {
  if (value == visible_) return visible_;
  visible_ = value;
  // Shown or Hidden is sent synchronously before the area is invalidated; setting the same value
  // sends nothing.
  sendEvent(value ? kEventShown : kEventHidden);
  invalidate();
  return visible_;
}

bool Control::disabled(bool value) {
  if (value == disabled_) return disabled_;
  disabled_ = value;
  // Any change of value, enabling included, takes host focus from this control, also clears
  // keyboard focus when it held that, and posts LostFocus.
  if (host_ && host_->focused_ == this) {
    host_->focused_ = nullptr;
    if (host_->keyboardFocus_ == this) host_->keyboardFocus_ = nullptr;
    postEvent(kEventLostFocus);
  }
  // MouseLeave is posted on every change so hover painting resets.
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
  // Only kDefaultHandling falls back to the host's focused control; any other answer means focused
  // when nonzero.
  if (answer == kDefaultHandling) return host_ && host_->focused_ == this;
  return answer != 0;
}

int Control::alpha(int value, bool redraw) {
  // Clamped first; e.g. 300 becomes 255. The new value travels in lparam.
  value = std::clamp(value, 0, 255);
  if (value == alpha_) return alpha_;
  alpha_ = value;
  sendEvent(kEventAlphaChanged, 0, value);
  if (redraw) invalidate();
  return alpha_;
}

HCURSOR Control::cursor(int systemCursor) {
  // Zero clears the cursor.
  cursor_ = systemCursor ? LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursor)) : nullptr;
  return cursor_;
}

HCURSOR Control::cursor(HCURSOR handle) {
  cursor_ = handle;
  return cursor_;
}

const std::string& Control::tipText(std::string text, bool notify) {
  tipText_ = std::move(text);
  // The host's tooltip is updated only when notify is set and the control has a host.
  if (notify) tipTextChanged(tipText_);
  return tipText_;
}

void Control::tipTextChanged(const std::string& text) {
  if (host_) host_->updateTooltip(this, text);
}

const std::string& Control::tagText(std::string text) {
  tagText_ = std::move(text);
  return tagText_;
}

int Control::transitionFrames(int frames, std::optional<int> interval) {
  transitionFrames_ = frames;
  // The interval is replaced only when one is given.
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
  // An empty plain handler unbinds through an empty child handler.
  if (!handler) return bindEvent(event, ChildEventHandler{});
  // Wrapped into the child form; the parent argument is dropped.
  bindEvent(event, ChildEventHandler([h = std::move(handler)](Control*, Control* control, int e,
                                                              WPARAM w, LPARAM l) { h(control, e, w, l); }));
}

void Control::bindEvent(int event, ChildEventHandler handler) {
  // One entry per event number; binding again replaces the handler in place and keeps its
  // position.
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
  // Before create or after destroy, answers 0 and sends nothing.
  if (!self_ || !hostWindow_) return 0;
  // The block lives on this stack; it stays valid because SendMessageW returns only after
  // delivery.
  EventBlock block{event, wparam, lparam, false};
  return SendMessageW(hostWindow_, kMsgDeliverEvent, reinterpret_cast<WPARAM>(this),
                      reinterpret_cast<LPARAM>(&block));
}

bool Control::postEvent(int event, WPARAM wparam, LPARAM lparam) {
  if (!self_ || !hostWindow_) return false;
  // A posted block must outlive this call, so it is allocated here and marked true; it is deleted
  // here only when posting fails.
  auto* block = new EventBlock{event, wparam, lparam, true};
  if (PostMessageW(hostWindow_, kMsgDeliverEvent, reinterpret_cast<WPARAM>(this),
                   reinterpret_cast<LPARAM>(block))) {
    return true;
  }
  delete block;
  return false;
}

// The base class handles nothing.
LRESULT Control::handleEvent(int, WPARAM, LPARAM) { return kDefaultHandling; }

LRESULT fireEvent(Control* control, int event, WPARAM wparam, LPARAM lparam) {
  if (!control) return 0;
  // The class answers first, then at most one bound handler runs; the class's answer is returned
  // and the handler's result is dropped.
  const LRESULT answer = control->handleEvent(event, wparam, lparam);
  for (const auto& [number, handler] : control->eventTable_) {
    // A handler bound to kEventDoubleClick runs for a left-down whose wparam is kDoubleClickMark;
    // other handlers match by event number.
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

void Control::invalidate() {
  if (!host_ || !hostWindow_) return;
  // Queues a redraw of the control's rectangle on the host window; does nothing without a host.
  postRedrawRequest(hostWindow_, rect_, kRedrawNow);
}

void Control::stopTransition() {
  KillTimer(hostWindow_, transitionTimerId());
  transitionRunning_ = false;
  // Parks the counter at the last frame, the value where transitionTick stops.
  transitionFrame_ = transitionFrames_;
}

bool beginPaint(Control* control, PaintRecord& record, std::optional<RectF> paintRect, bool clear) {
  // Without window, host or surface, answers false and PaintScope will not call endPaint.
  if (!control || !control->hostWindow_ || !control->host_ || !control->surface_) return false;
  HostWindow* host = control->host_;
  GpBitmap* surface = control->surface_.get();
  const int w = imageWidth(surface), h = imageHeight(surface);
  record.host = host;
  record.windowDC = host->windowDC();
  record.frameDC = host->frame().dc();
  record.frameGraphics = host->frameGraphics();
  record.surface = surface;
  record.window = control->hostWindow_;
  record.graphics = control->surfaceGraphics_.get();
  // Defaults to the whole surface.
  record.paintRect = paintRect.value_or(rectF(0, 0, w, h));
  record.clear = clear;
  if (clear) {
    // Each clearing paint drops the old snapshot; a new one is taken only when a transition will
    // run.
    control->previousSurface_.reset();
    if (!host->suspended() && control->hasTransition()) {
      if (control->inTransition()) {
        // Show the picture the interrupted transition was heading for before starting over.
        control->stopTransition();
        host->recompose(control->rect_);
      }
      // The whole surface: a partial snapshot would be stretched over the control.
      GpBitmap* snapshot = nullptr;
      // Taken before the clear below, so the transition fades or slides from the old pixels.
      GdipCloneBitmapAreaI(0, 0, w, h, kPixelFormatPArgb, surface, &snapshot);
      control->previousSurface_.reset(snapshot);
    }
    GpGraphics* g = record.graphics;
    const RectF& r = record.paintRect;
    // Clearing to transparent is limited to the paint rectangle; the clip is reset so the caller
    // draws unclipped.
    GdipSetClipRect(g, r.x, r.y, r.width, r.height, Gdiplus::CombineModeReplace);
    GdipGraphicsClear(g, argb(0, 0));
    GdipResetClip(g);
  }
  // The hook runs after clearing, before the caller draws.
  control->beforePaint(record);
  return true;
}

void endPaint(Control* control, PaintRecord& record) {
  if (!control || !control->host_) return;
  control->afterPaint(record);
  // afterPaint always runs, but a transition or redraw follows only a clearing paint of a visible
  // control with redraw enabled.
  if (!record.clear || !control->redrawEnabled_ || !control->visible_) return;
  if (control->hasTransition()) {
    // Starts at frame 0; each timer tick at transitionInterval_ advances and recomposes.
    control->transitionFrame_ = 0;
    control->transitionRunning_ = true;
    fireEvent(control, kEventTransitionStarted);
    SetTimer(control->hostWindow_, control->transitionTimerId(),
             static_cast<UINT>(control->transitionInterval_), transitionTimerProc);
  } else {
    // Without a transition the rectangle is appended to a redraw request sent synchronously.
    sendRedrawRequest(control->hostWindow_, control->rect_, kRedrawAppend);
  }
}

PaintScope::PaintScope(Control* control, std::optional<RectF> paintRect, bool clear)
    : control_(control), begun_(beginPaint(control, record_, paintRect, clear)) {}

PaintScope::~PaintScope() {
  if (begun_) endPaint(control_, record_);
}

RectF PaintScope::surfaceRect() const {
  return rectF(0, 0, imageWidth(record_.surface), imageHeight(record_.surface));
}

bool PaintScope::focusFrame() {
  // Dotted frame round the whole surface, only when the host's keyboard focus is this control.
  if (!begun_ || !record_.host || record_.host->keyboardFocus() != control_) return false;
  drawFrame(record_.graphics, surfaceRect(), kFrameDotted);
  return true;
}

ColourWord contrastTextColour(const Control& control, ColourWord textColour) {
  HostWindow* host = control.host();
  const bool dark =
      host && pictureDarkUnder(host->backgroundImage(), argb(host->themeColour()), control.bounds());
  // Keeps the alpha byte and picks white over a dark background, black otherwise; e.g. 0xD2000000
  // on dark becomes 0xD2FFFFFF. Without a host it is black.
  return (textColour & 0xFF000000u) | (dark ? 0x00FFFFFFu : 0u);
}

void Control::transitionTick() {
  if (!host_) return;
  // With 4 frames at 60 ms, four ticks recompose the area over about 240 ms before Finished fires.
  ++transitionFrame_;
  host_->recompose(rect_);
  if (transitionFrame_ < transitionFrames_) return;
  stopTransition();
  previousSurface_.reset();
  fireEvent(this, kEventTransitionFinished);
}

// --- Composition -----------------------------------------------------------------------------

namespace {

struct PixelBox {
  int left = 0, top = 0, width = 0, height = 0;
};

PixelBox pixelBox(const RectF& r) {
  // Whole-pixel box used as GDI coordinates for BitBlt and GdiAlphaBlend.
  const RectF a = pixelAligned(r);
  return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(a.width),
          static_cast<int>(a.height)};
}

void drawAtOwnSize(GpGraphics* g, GpBitmap* image, float x, float y) {
  if (!image) return;
  // Drawn at the image's own size, not scaled to the control.
  drawImage(g, image, {x, y, static_cast<float>(imageWidth(image)), static_cast<float>(imageHeight(image))});
}

// The frame of a running transition, drawn when the class leaves it to the engine.
void drawTransitionFrame(HostWindow* host, Control* c, GpGraphics* target) {
  const RectF rect = c->bounds();
  DibSurface& scratch = ensureScratchBuffer(host->size().cx, host->size().cy);
  TransitionContext context{host->frame().dc(), target,        scratch.dc(), scratch.graphics(),
                            c->surface(),        c->previousSurface(), rect,   c->transitionFrame(),
                            c->transitionFrames(), c->transitionDirection(), c->alpha()};
  // A handler answering 1 or more has drawn the frame itself.
  if (fireEvent(c, kEventTransitionFrame, 0, reinterpret_cast<LPARAM>(&context)) >= 1) return;
  // At least 1 so the divisions below never divide by zero.
  const int frame = c->transitionFrame(), frames = std::max(1, c->transitionFrames());
  if (c->transitionDirection() == kCrossFade) {
    const RectF area = intersectRects(visibleClipBounds(target), rect);
    const PixelBox box = pixelBox(area);
    if (box.width <= 0 || box.height <= 0 || !scratch.valid()) return;
    // GDI+ and GDI share the frame's memory: GDI+ is flushed before GDI reads, GDI before GDI+
    // draws.
    GdipFlush(target, Gdiplus::FlushIntentionSync);
    // The scratch takes the frame's pixels in the box, so the new surface is composed over the
    // same background.
    BitBlt(scratch.dc(), box.left, box.top, box.width, box.height, host->frame().dc(), box.left,
           box.top, SRCCOPY);
    GdiFlush();
    // The old snapshot goes straight onto the frame; the new surface onto the scratch copy.
    if (c->previousSurface()) drawImageAlpha(target, c->previousSurface(), rect, c->alpha());
    drawImageAlpha(scratch.graphics(), c->surface(), rect, c->alpha());
    GdipFlush(target, Gdiplus::FlushIntentionSync);
    GdipFlush(scratch.graphics(), Gdiplus::FlushIntentionSync);
    // The scratch is blended back at alpha × frame / frames; e.g. alpha 255, frame 1 of 4 gives
    // 63.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(c->alpha() * frame / frames), 0};
    GdiAlphaBlend(host->frame().dc(), box.left, box.top, box.width, box.height, scratch.dc(),
                  box.left, box.top, box.width, box.height, blend);
    GdiFlush();
    return;
  }
  // Slides are clipped to the control so neither picture draws outside it.
  GdipSetClipRect(target, rect.x, rect.y, rect.width, rect.height, Gdiplus::CombineModeIntersect);
  // Steps are whole pixels of size / frames; e.g. height 30 over 4 frames steps 7, so frame 2
  // gives dy 14.
  const float dy = static_cast<float>(frame * static_cast<int>(rect.height / frames));
  const float dx = static_cast<float>(frame * static_cast<int>(rect.width / frames));
  float oldX = rect.x, oldY = rect.y, newX = rect.x, newY = rect.y;
  switch (c->transitionDirection()) {
    // The old picture slides down by dy while the new one enters from above; e.g. height 30, dy 14
    // puts it 16 pixels up.
    case kSlideDown: oldY += dy; newY += dy - rect.height; break;
    case kSlideUp: oldY -= dy; newY += rect.height - dy; break;
    case kSlideRight: oldX += dx; newX += dx - rect.width; break;
    // Any other direction slides left.
    default: oldX -= dx; newX += rect.width - dx; break;
  }
  drawAtOwnSize(target, c->previousSurface(), oldX, oldY);
  drawAtOwnSize(target, c->surface(), newX, newY);
}

// x * y / 255, rounded, for bytes.
inline std::uint32_t mulDiv255(std::uint32_t x, std::uint32_t y) {
  // e.g. 255 × 255: t 65153, plus 254 then shifted gives 255; 128 × 128 gives 64.
  const std::uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

bool isWhole(float v) { return v == std::floor(v); }

// The common case, done without GDI+: a surface at its own size on whole pixels, clipped to
// rectangles only, blended straight into the frame's premultiplied pixels. GDI+ would resample
// every pixel to get the same result. Answers false when the case does not apply.
bool blitSurface(HostWindow* host, Control* c, const RectF& clip, int alpha) {
  const DibSurface& frame = host->frame();
  GpBitmap* surface = c->surface();
  const RectF r = c->bounds();
  // A host clip region, a missing surface or frame pixel memory sends drawing back to GDI+.
  if (host->clipRegion() || !surface || !frame.pixels()) return false;
  // Only an unscaled surface at whole-pixel position: its pixel size must equal the rectangle
  // exactly.
  if (!isWhole(r.x) || !isWhole(r.y) || imageWidth(surface) != static_cast<int>(r.width) ||
      imageHeight(surface) != static_cast<int>(r.height) || !isWhole(r.width) || !isWhole(r.height)) {
    return false;
  }
  const RectF v = intersectRects(intersectRects(r, clip), rectF(0, 0, frame.width(), frame.height()));
  // Nothing visible counts as done.
  if (v.width <= 0 || v.height <= 0) return true;
  if (!isWhole(v.x) || !isWhole(v.y) || !isWhole(v.width) || !isWhole(v.height)) return false;
  const int x0 = static_cast<int>(v.x), y0 = static_cast<int>(v.y);
  const int w = static_cast<int>(v.width), h = static_cast<int>(v.height);
  // The lock rectangle is the visible part in surface coordinates.
  Gdiplus::Rect part(x0 - static_cast<int>(r.x), y0 - static_cast<int>(r.y), w, h);
  Gdiplus::BitmapData data{};
  // Premultiplied pixels make the blend below a plain source-over with no division by alpha.
  if (GdipBitmapLockBits(surface, &part, Gdiplus::ImageLockModeRead, kPixelFormatPArgb, &data) != Gdiplus::Ok) {
    return false;
  }
  const auto a = static_cast<std::uint32_t>(alpha);
  for (int row = 0; row < h; ++row) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                             static_cast<std::ptrdiff_t>(row) * data.Stride);
    // Frame rows are frame.width() pixels apart.
    std::uint32_t* dst = frame.pixels() + static_cast<std::ptrdiff_t>(y0 + row) * frame.width() + x0;
    for (int i = 0; i < w; ++i) {
      std::uint32_t p = src[i];
      // The control's alpha scales all four premultiplied channels.
      if (a != 255) {
        p = (mulDiv255(p >> 24, a) << 24) | (mulDiv255((p >> 16) & 255, a) << 16) |
            (mulDiv255((p >> 8) & 255, a) << 8) | mulDiv255(p & 255, a);
      }
      const std::uint32_t sa = p >> 24;
      // Transparent pixels are skipped; opaque ones overwrite.
      if (sa == 0) continue;
      if (sa == 255) {
        dst[i] = p;
        continue;
      }
      // Source-over per channel: source plus destination × (255 − sa) / 255; e.g. sa 128,
      // destination 200 gives source + 100.
      const std::uint32_t d = dst[i], k = 255 - sa;
      dst[i] = ((sa + mulDiv255(d >> 24, k)) << 24) | ((((p >> 16) & 255) + mulDiv255((d >> 16) & 255, k)) << 16) |
               ((((p >> 8) & 255) + mulDiv255((d >> 8) & 255, k)) << 8) | ((p & 255) + mulDiv255(d & 255, k));
    }
  }
  GdipBitmapUnlockBits(surface, &data);
  return true;
}

void drawControl(HostWindow* host, Control* c, const RectF& clip, GpGraphics* target) {
  // A running transition replaces the plain surface.
  if (c->inTransition()) return drawTransitionFrame(host, c, target);
  int alpha = c->alpha();
  // Disabled controls draw at half alpha, e.g. 255 to 127, unless a DrawDisabled handler answers
  // otherwise.
  if (c->disabled() && fireEvent(c, kEventDrawDisabled) == kDefaultHandling) alpha /= 2;
  if (alpha <= 0) return;
  // The fast path applies only when drawing into the host's own frame.
  if (target == host->frameGraphics() && blitSurface(host, c, clip, alpha)) return;
  drawImageAlpha(target, c->surface(), c->bounds(), alpha);
}

}  // namespace

void composeChildren(HostWindow* host, Control* first, const RectF& area, GpGraphics* target) {
  for (Control* c = first; c; c = c->nextSibling()) {
    // Siblings draw first to last, later ones on top; hidden ones and those outside the area are
    // skipped.
    if (!c->visible() || !rectsOverlap(c->bounds(), area)) continue;
    // The whole graphics state, not only the clip bounds: the window's rounded clip must
    // survive a child list.
    Gdiplus::GraphicsState state = 0;
    GdipSaveGraphics(target, &state);
    drawControl(host, c, area, target);
    if (c->firstChild()) {
      const RectF r = c->bounds();
      // Children are clipped to their parent and the area shrinks to the overlap.
      GdipSetClipRect(target, r.x, r.y, r.width, r.height, Gdiplus::CombineModeIntersect);
      composeChildren(host, c->firstChild(), intersectRects(area, r), target);
    }
    GdipRestoreGraphics(target, state);
  }
}

void composeArea(HWND window, const RectF& area, HostWindow* host, GpGraphics* target, bool present) {
  // A suspended host, missing target or invalid frame composes nothing.
  if (!host || host->suspended_ || !target || !host->frame_.valid()) return;
  const RectF whole = rectF(0, 0, host->frame_.width(), host->frame_.height());
  // Grown to whole pixels, then trimmed to the frame.
  const RectF a = intersectRects(pixelAligned(area), whole);
  if (a.width <= 0 || a.height <= 0) return;
  // An event raised while drawing may ask for more drawing; it waits for this composition.
  if (host->composing_) {
    host->deferredAreas_.push_back(a);
    return;
  }
  host->composing_ = true;
  // Counts areas and pixels composed and keeps the last area.
  host->tally_.areas += 1;
  host->tally_.pixels += static_cast<double>(a.width) * a.height;
  host->tally_.lastArea = a;
  const PixelBox box = pixelBox(a);
  // A window clip region is combined with the area; otherwise the area alone is the clip.
  if (host->clipRegion()) {
    GdipSetClipRegion(target, host->clipRegion(), Gdiplus::CombineModeReplace);
    GdipSetClipRect(target, a.x, a.y, a.width, a.height, Gdiplus::CombineModeIntersect);
  } else {
    GdipSetClipRect(target, a.x, a.y, a.width, a.height, Gdiplus::CombineModeReplace);
  }
  GdipFlush(target, Gdiplus::FlushIntentionSync);
  // The background is copied over the area first, erasing old control pixels, then controls are
  // drawn on top.
  BitBlt(host->frame_.dc(), box.left, box.top, box.width, box.height, host->background_.dc(),
         box.left, box.top, SRCCOPY);
  GdiFlush();  // GDI+ draws on the same memory next
  composeChildren(host, host->firstControl(), a, target);
  GdipResetClip(target);
  GdipFlush(target, Gdiplus::FlushIntentionSync);
  host->composing_ = false;
  if (present) host->present(a);
  // Deferred areas run afterwards, newest first, each presented; a suspension stops the loop.
  while (!host->deferredAreas_.empty() && !host->suspended_) {
    const RectF next = host->deferredAreas_.back();
    host->deferredAreas_.pop_back();
    composeArea(window, next, host, target, true);
  }
}

Control* hitTest(Control* last, float x, float y) {
  // Searches from the topmost sibling backwards; the deepest visible, enabled control containing
  // the point wins, and a child is reached only through a parent that contains the point.
  for (Control* c = last; c; c = c->prevSibling()) {
    if (!c->visible() || c->disabled() || !pointInRect(c->bounds(), x, y)) continue;
    if (Control* inner = hitTest(c->lastChild(), x, y)) return inner;
    return c;
  }
  return nullptr;
}

}  // namespace xh
