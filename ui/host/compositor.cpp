// Compositor: buffers, redraw requests and their deferral, composing control surfaces into the
// frame, presenting it.
//
//   Buffers ............ makeBuffers, releaseBuffers, keepFrameAsBackground
//   Drawing a control .. writeSlide, writeCrossFade, drawTransitionFrame, blitSurface, drawControl
//   Composing .......... composeChildren, composeArea, composeAreas, suspend / resume, queueRedraw
//   Screen ............. present, presentSurface, paint
#include "ui/host/compositor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/host/control.h"
#include "ui/host/host_window.h"
#include "ui/primitives/pixel_blend.h"
#include "ui/primitives/transition_buffer.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

struct PixelBox {
  int left = 0, top = 0, width = 0, height = 0;
};

// Composition works on whole pixels: BitBlt and the GDI+ clip must agree on the same edges.
RectF pixelAligned(const RectF& r) {
  const float l = floorPixel(r.x), t = floorPixel(r.y);
  return rectFromEdges(l, t, ceilPixel(r.right()), ceilPixel(r.bottom()));
}

PixelBox pixelBox(const RectF& r) {
  const RectF a = pixelAligned(r);
  return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(a.width),
          static_cast<int>(a.height)};
}

void drawAtOwnSize(GpGraphics* g, GpBitmap* image, float x, float y) {
  if (!image) return;
  drawImage(g, image, {x, y, static_cast<float>(imageWidth(image)), static_cast<float>(imageHeight(image))});
}

// Calls `part(left, top, right, bottom)` for each piece of the box (whole pixels) a rounded
// window's outline lets through, or once for the whole box. False when the outline cannot be
// read.
template <class Part>
bool forEachShownPart(Compositor& compositor, int left, int top, int right, int bottom, Part&& part) {
  if (!compositor.clipRegion()) {
    part(left, top, right, bottom);
    return true;
  }
  const std::vector<RECT>* outline = compositor.clipRectangles();
  if (!outline) return false;
  for (const RECT& r : *outline) {
    const int l = std::max<int>(left, r.left), rt = std::min<int>(right, r.right);
    const int t = std::max<int>(top, r.top), b = std::min<int>(bottom, r.bottom);
    if (l < rt && t < b) part(l, t, rt, b);
  }
  return true;
}

// A sliding picture at (x, y), its own size, blended straight into the frame's premultiplied
// pixels inside `clip`, as a still surface is. False, with nothing written, when the case does
// not apply.
bool writeSlide(Compositor& compositor, GpBitmap* picture, float x, float y, const RectF& clip) {
  const DibSurface& frame = compositor.frame();
  if (!picture || !frame.pixels() || !isWholePixel(x) || !isWholePixel(y)) return false;
  const RectF placed{x, y, static_cast<float>(imageWidth(picture)), static_cast<float>(imageHeight(picture))};
  const RectF v = intersectRects(intersectRects(placed, clip), rectF(0, 0, frame.width(), frame.height()));
  if (v.width <= 0 || v.height <= 0) return true;
  if (!onWholePixels(v)) return false;
  if (compositor.clipRegion() && !compositor.clipRectangles()) return false;
  const int x0 = static_cast<int>(v.x), y0 = static_cast<int>(v.y);
  const int w = static_cast<int>(v.width), h = static_cast<int>(v.height);
  const LockedPixels pixels(picture, x0 - static_cast<int>(x), y0 - static_cast<int>(y), w, h,
                            Gdiplus::ImageLockModeRead);
  if (!pixels) return false;
  return forEachShownPart(compositor, x0, y0, x0 + w, y0 + h, [&](int left, int top, int right, int bottom) {
    blendRows(frame.pixels() + static_cast<std::ptrdiff_t>(top) * frame.width() + left, frame.width(),
              pixels.row(top - y0) + (left - x0), pixels.rowPixels(), right - left, bottom - top, 255);
  });
}

// A cross-fade frame written straight into the frame's pixels: the old and the new surface each
// blended over what lies below, then the two mixed by `amount`, as GDI+ and a blend of constant
// alpha make it. False, with nothing written, when the case does not apply.
bool writeCrossFade(Compositor& compositor, Control* c, const RectF& area, std::uint32_t amount) {
  const DibSurface& frame = compositor.frame();
  GpBitmap* now = c->surface();
  GpBitmap* before = c->previousSurface();
  const RectF r = compositor.deviceBounds(c);
  const auto fits = [&](GpBitmap* b) {
    return !b || (imageWidth(b) == static_cast<int>(r.width) && imageHeight(b) == static_cast<int>(r.height));
  };
  if (!now || !frame.pixels() || !onWholePixels(r) || !fits(now) || !fits(before)) return false;
  const RectF v = intersectRects(intersectRects(r, area), rectF(0, 0, frame.width(), frame.height()));
  if (v.width <= 0 || v.height <= 0) return true;
  if (!onWholePixels(v)) return false;
  if (compositor.clipRegion() && !compositor.clipRectangles()) return false;
  const int x0 = static_cast<int>(v.x), y0 = static_cast<int>(v.y);
  const int w = static_cast<int>(v.width), h = static_cast<int>(v.height);
  const int sx = x0 - static_cast<int>(r.x), sy = y0 - static_cast<int>(r.y);
  const LockedPixels newPixels(now, sx, sy, w, h, Gdiplus::ImageLockModeRead);
  if (!newPixels) return false;
  std::optional<LockedPixels> oldPixels;
  if (before) {
    oldPixels.emplace(before, sx, sy, w, h, Gdiplus::ImageLockModeRead);
    if (!*oldPixels) return false;
  }
  const auto alpha = static_cast<std::uint32_t>(c->alpha());
  std::vector<std::uint32_t> mixed(static_cast<std::size_t>(w));
  return forEachShownPart(compositor, x0, y0, x0 + w, y0 + h, [&](int left, int top, int right, int bottom) {
    const int count = right - left;
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* target = frame.pixels() + static_cast<std::ptrdiff_t>(y) * frame.width() + left;
      copyPixels(mixed.data(), target, count);
      if (oldPixels) blendRow(target, oldPixels->row(y - y0) + (left - x0), count, alpha);
      blendRow(mixed.data(), newPixels.row(y - y0) + (left - x0), count, alpha);
      mixPixels(target, mixed.data(), count, amount);
    }
  });
}

// The frame of a running transition, drawn when the class leaves it to the engine.
void drawTransitionFrame(Compositor& compositor, Control* c, const RectF& area, GpGraphics* target) {
  const RectF rect = compositor.deviceBounds(c);
  DibSurface& scratch = ensureScratchBuffer(compositor.frame().width(), compositor.frame().height());
  TransitionContext context{compositor.frame().dc(), target,        scratch.dc(), scratch.graphics(),
                            c->surface(),        c->previousSurface(), rect,   c->transitionFrame(),
                            c->transitionFrames(), c->transitionDirection(), c->alpha()};
  if (fireEvent(c, kEventTransitionFrame, 0, reinterpret_cast<LPARAM>(&context)) >= 1) return;
  const int frame = c->transitionFrame(), frames = std::max(1, c->transitionFrames());
  if (c->transitionDirection() == kCrossFade) {
    const auto amount = static_cast<std::uint32_t>(static_cast<BYTE>(c->alpha() * frame / frames));
    if (target == compositor.frameGraphics() && writeCrossFade(compositor, c, area, amount)) return;
    const PixelBox box = pixelBox(intersectRects(visibleClipBounds(target), rect));
    if (box.width <= 0 || box.height <= 0 || !scratch.valid()) return;
    GdipFlush(target, Gdiplus::FlushIntentionSync);
    BitBlt(scratch.dc(), box.left, box.top, box.width, box.height, compositor.frame().dc(), box.left,
           box.top, SRCCOPY);
    GdiFlush();
    if (c->previousSurface()) drawImageAlpha(target, c->previousSurface(), rect, c->alpha());
    drawImageAlpha(scratch.graphics(), c->surface(), rect, c->alpha());
    GdipFlush(target, Gdiplus::FlushIntentionSync);
    GdipFlush(scratch.graphics(), Gdiplus::FlushIntentionSync);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(c->alpha() * frame / frames), 0};
    GdiAlphaBlend(compositor.frame().dc(), box.left, box.top, box.width, box.height, scratch.dc(),
                  box.left, box.top, box.width, box.height, blend);
    GdiFlush();
    return;
  }
  GdipSetClipRect(target, rect.x, rect.y, rect.width, rect.height, Gdiplus::CombineModeIntersect);
  const float dy = static_cast<float>(frame * static_cast<int>(rect.height / frames));
  const float dx = static_cast<float>(frame * static_cast<int>(rect.width / frames));
  float oldX = rect.x, oldY = rect.y, newX = rect.x, newY = rect.y;
  switch (c->transitionDirection()) {
    case kSlideDown: oldY += dy; newY += dy - rect.height; break;
    case kSlideUp: oldY -= dy; newY += rect.height - dy; break;
    case kSlideRight: oldX += dx; newX += dx - rect.width; break;
    default: oldX -= dx; newX += rect.width - dx; break;
  }
  // Into the frame itself the pictures go as still surfaces do, without GDI+.
  const bool straight = target == compositor.frameGraphics();
  const RectF clip = intersectRects(area, rect);
  if (!straight || !writeSlide(compositor, c->previousSurface(), oldX, oldY, clip)) {
    drawAtOwnSize(target, c->previousSurface(), oldX, oldY);
  }
  if (!straight || !writeSlide(compositor, c->surface(), newX, newY, clip)) drawAtOwnSize(target, c->surface(), newX, newY);
}

// The common case, done without GDI+: a surface at its own size on whole pixels, blended
// straight into the frame's premultiplied pixels inside the clip rectangle and, for a rounded
// window, inside the rectangles its outline is made of. GDI+ would resample every pixel to get
// the same result. Answers false when the case does not apply.
bool blitSurface(Compositor& compositor, Control* c, const RectF& clip, int alpha) {
  const DibSurface& frame = compositor.frame();
  GpBitmap* surface = c->surface();
  const RectF r = compositor.deviceBounds(c);
  if (!surface || !frame.pixels()) return false;
  if (!onWholePixels(r) || imageWidth(surface) != static_cast<int>(r.width) ||
      imageHeight(surface) != static_cast<int>(r.height)) {
    return false;
  }
  const RectF v = intersectRects(intersectRects(r, clip), rectF(0, 0, frame.width(), frame.height()));
  if (v.width <= 0 || v.height <= 0) return true;
  if (!onWholePixels(v)) return false;
  if (compositor.clipRegion() && !compositor.clipRectangles()) return false;
  const int x0 = static_cast<int>(v.x), y0 = static_cast<int>(v.y);
  const int w = static_cast<int>(v.width), h = static_cast<int>(v.height);
  const LockedPixels pixels(surface, x0 - static_cast<int>(r.x), y0 - static_cast<int>(r.y), w, h,
                            Gdiplus::ImageLockModeRead);
  if (!pixels) return false;
  const auto a = static_cast<std::uint32_t>(alpha);
  auto blend = [&](int left, int top, int right, int bottom) {
    blendRows(frame.pixels() + static_cast<std::ptrdiff_t>(top) * frame.width() + left, frame.width(),
              pixels.row(top - y0) + (left - x0), pixels.rowPixels(), right - left, bottom - top, a);
  };
  return forEachShownPart(compositor, x0, y0, x0 + w, y0 + h, blend);
}

// The target's clip for one area, set only when something there is drawn through GDI+: most
// controls are blended straight into the frame's pixels and need none, and setting it costs
// more than blending a small area.
class AreaClip {
 public:
  AreaClip(GpGraphics* target, GpRegion* window, const RectF& area, bool applied)
      : target_(target), window_(window), area_(area), applied_(applied) {}
  void apply() {
    if (applied_) return;
    applied_ = true;
    if (window_) {
      GdipSetClipRegion(target_, window_, Gdiplus::CombineModeReplace);
      GdipSetClipRect(target_, area_.x, area_.y, area_.width, area_.height, Gdiplus::CombineModeIntersect);
    } else {
      GdipSetClipRect(target_, area_.x, area_.y, area_.width, area_.height, Gdiplus::CombineModeReplace);
    }
  }
  bool applied() const { return applied_; }
  void eventRaised() { evented_ = true; }
  // Nothing drew through GDI+ and no handler ran: the frame holds only blended pixels.
  bool quiet() const { return !applied_ && !evented_; }

 private:
  GpGraphics* target_;
  GpRegion* window_;
  RectF area_;
  bool applied_;
  bool evented_ = false;
};

void drawControl(Compositor& compositor, Control* c, const RectF& clip, GpGraphics* target, AreaClip& gdiplusClip) {
  if (c->inTransition()) {
    gdiplusClip.apply();
    return drawTransitionFrame(compositor, c, clip, target);
  }
  int alpha = c->alpha();
  if (c->disabled()) {
    gdiplusClip.eventRaised();
    if (fireEvent(c, kEventDrawDisabled) == kDefaultHandling) alpha /= 2;
  }
  if (alpha <= 0) return;
  if (target == compositor.frameGraphics() && blitSurface(compositor, c, clip, alpha)) return;
  gdiplusClip.apply();
  drawImageAlpha(target, c->surface(), compositor.deviceBounds(c), alpha);
}

void composeSiblings(Compositor& compositor, Control* first, const RectF& area, GpGraphics* target, AreaClip& clip) {
  for (Control* c = first; c; c = c->nextSibling()) {
    if (!c->visible() || !rectsOverlap(compositor.deviceBounds(c), area)) continue;
    // A control without children drawn outside a transition leaves the graphics state alone.
    if (!c->firstChild() && !c->inTransition()) {
      drawControl(compositor, c, area, target, clip);
      continue;
    }
    // The whole graphics state, not only the clip bounds: the window's rounded clip must
    // survive a child list.
    clip.apply();
    Gdiplus::GraphicsState state = 0;
    GdipSaveGraphics(target, &state);
    drawControl(compositor, c, area, target, clip);
    if (c->firstChild()) {
      const RectF r = compositor.deviceBounds(c);
      GdipSetClipRect(target, r.x, r.y, r.width, r.height, Gdiplus::CombineModeIntersect);
      AreaClip inner(target, nullptr, r, true);
      composeSiblings(compositor, c->firstChild(), intersectRects(area, r), target, inner);
    }
    GdipRestoreGraphics(target, state);
  }
}

}  // namespace

// --- Buffers ---------------------------------------------------------------------------------

void Compositor::makeBuffers(SIZE size) {
  releaseBuffers();
  frame_ = DibSurface(size.cx, size.cy);
  background_ = DibSurface(size.cx, size.cy);
  // GDI+ drawing into a bitmap over the DIB's own memory is far cheaper than drawing through
  // the device context, and it keeps the alpha a layered window needs.
  if (frame_.valid()) {
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(frame_.width(), frame_.height(), frame_.width() * 4, kPixelFormatPArgb,
                              reinterpret_cast<BYTE*>(frame_.pixels()), &bitmap);
    frameBitmap_.reset(bitmap);
    frameGraphics_ = graphicsFor(bitmap);
  }
  ensureScratchBuffer(size.cx, size.cy);
  redrawQueue_.open();
}

void Compositor::releaseBuffers() {
  frameGraphics_.reset();
  frameBitmap_.reset();
  frame_ = DibSurface();
  background_ = DibSurface();
}

void Compositor::reset() {
  redrawQueue_.close();
  deferredAreas_.clear();
  clipRegion_.reset();
  composing_ = false;
  suspended_ = false;
}

const std::vector<RECT>* Compositor::clipRectangles() {
  if (!clipRegion_) return nullptr;
  if (!clipRectangles_) {
    clipRectangles_.emplace();
    HRGN region = nullptr;
    if (GdipGetRegionHRgn(clipRegion_.get(), frameGraphics(), &region) != Gdiplus::Ok || !region) {
      clipRectangles_.reset();
      return nullptr;
    }
    const GdiObject<HRGN> owned(region);
    const DWORD bytes = GetRegionData(region, 0, nullptr);
    std::vector<std::uint8_t> data(bytes);
    if (bytes < sizeof(RGNDATAHEADER) || GetRegionData(region, bytes, reinterpret_cast<RGNDATA*>(data.data())) != bytes) {
      clipRectangles_.reset();
      return nullptr;
    }
    const auto* header = reinterpret_cast<const RGNDATA*>(data.data());
    const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
    clipRectangles_->assign(rects, rects + header->rdh.nCount);
  }
  return &*clipRectangles_;
}

void Compositor::keepFrameAsBackground() {
  if (!frame_.valid() || !background_.valid()) return;
  GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
  BitBlt(background_.dc(), 0, 0, frame_.width(), frame_.height(), frame_.dc(), 0, 0, SRCCOPY);
  GdiFlush();
}

// --- Composing -------------------------------------------------------------------------------

void Compositor::composeChildren(Control* first, const RectF& area, GpGraphics* target) {
  AreaClip clip(target, nullptr, area, true);
  composeSiblings(*this, first, area, target, clip);
}

RectF Compositor::deviceBounds(const Control* c) const { return host_.toDevice(c->bounds()); }

RectF Compositor::deviceArea(const RectF& area) const {
  const float scale = host_.scale();
  if (scale == 1) return pixelAligned(area);
  // Every device pixel the logical area touches.
  return rectFromEdges(floorPixel(area.x * scale), floorPixel(area.y * scale), ceilPixel(area.right() * scale),
                       ceilPixel(area.bottom() * scale));
}

void Compositor::copyBackground(int boxLeft, int boxTop, int boxWidth, int boxHeight) {
  if (!frame_.pixels() || !background_.pixels() || frame_.width() != background_.width() ||
      frame_.height() != background_.height()) {
    BitBlt(frame_.dc(), boxLeft, boxTop, boxWidth, boxHeight, background_.dc(), boxLeft, boxTop, SRCCOPY);
    GdiFlush();
    return;
  }
  const int left = std::max(0, boxLeft), right = std::min(frame_.width(), boxLeft + boxWidth);
  const int top = std::max(0, boxTop), bottom = std::min(frame_.height(), boxTop + boxHeight);
  if (left >= right) return;
  if (top >= bottom) return;
  const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(top) * frame_.width() + left;
  copyRows(frame_.pixels() + at, frame_.width(), background_.pixels() + at, background_.width(), right - left,
           bottom - top);
}

void Compositor::defer(const RectF& area) {
  // The same area asked for twice is composed once.
  if (std::find(deferredAreas_.begin(), deferredAreas_.end(), area) == deferredAreas_.end()) {
    deferredAreas_.push_back(area);
  }
}

Compositor::TallyTime::TallyTime(Compositor& compositor)
    : compositor_(compositor), outermost_(!compositor.timing_) {
  if (!outermost_) return;
  compositor_.timing_ = true;
  started_ = std::chrono::steady_clock::now();
}

Compositor::TallyTime::~TallyTime() {
  if (!outermost_) return;
  compositor_.tally_.microseconds +=
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started_).count();
  compositor_.timing_ = false;
}

void Compositor::composeArea(const RectF& area, GpGraphics* target, bool present) {
  if (!target || !frame_.valid()) return;
  const RectF whole = rectF(0, 0, frame_.width(), frame_.height());
  const RectF a = intersectRects(deviceArea(area), whole);
  if (a.width <= 0 || a.height <= 0) return;
  // A request made while the host is suspended (an open animation, attach) or while drawing
  // (an event raised by composition asking for more) waits for that to end.
  if (suspended_ || composing_) {
    defer(host_.scale() == 1 ? a : area);
    return;
  }
  const TallyTime timed(*this);
  composing_ = true;
  tally_.areas += 1;
  tally_.pixels += static_cast<double>(a.width) * a.height;
  tally_.lastArea = a;
  const PixelBox box = pixelBox(a);
  if (!settled_) {
    GdipFlush(target, Gdiplus::FlushIntentionSync);
    GdiFlush();
  }
  copyBackground(box.left, box.top, box.width, box.height);
  AreaClip clip(target, clipRegion_.get(), a, false);
  composeSiblings(*this, host_.firstControl(), a, target, clip);
  if (clip.applied()) {
    GdipResetClip(target);
    GdipFlush(target, Gdiplus::FlushIntentionSync);
  }
  composing_ = false;
  settled_ = inRound_ && clip.quiet() && deferredAreas_.empty();
  if (present) this->present(a);
  while (!deferredAreas_.empty() && !suspended_) {
    const RectF next = deferredAreas_.back();
    deferredAreas_.pop_back();
    composeArea(next, target, true);
  }
}

void Compositor::composeAreas(const std::vector<RectF>& areas, GpGraphics* target, bool present) {
  // Between two areas of one round nothing else draws, so a quiet area leaves the next one
  // nothing to flush.
  settled_ = false;
  inRound_ = true;
  for (const RectF& area : areas) composeArea(area, target, present);
  inRound_ = settled_ = false;
}

void Compositor::resume() {
  suspended_ = false;
  std::vector<RectF> areas;
  areas.swap(deferredAreas_);
  for (const RectF& area : areas) recompose(area);
}

void Compositor::resumeDiscarding() {
  deferredAreas_.clear();
  suspended_ = false;
}

void Compositor::queueRedraw(const RectF& rect, int mode) { redrawQueue_.add(rect, mode); }

// An ordinary window gets each area at once; a layered one is presented whole, once.
void Compositor::composeRequested(const std::vector<RectF>& areas) {
  composeAreas(areas, frameGraphics(), !host_.isLayered());
}

void Compositor::requestsComposed() {
  if (host_.isLayered() && !suspended_) present();
}

void Compositor::recompose(const RectF& area, bool present) { composeArea(area, frameGraphics(), present); }

// --- Screen ----------------------------------------------------------------------------------

void Compositor::present(std::optional<RectF> rect) {
  // A fade-in or a window animation owns the screen until it ends.
  HWND window = host_.window();
  if (!window || !frame_.valid() || presenter_ != Presenter::kCompositor) return;
  GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
  const SIZE size = host_.deviceSize();
  if (!host_.isLayered()) {
    const PixelBox box = pixelBox(rect ? *rect : rectF(0, 0, size.cx, size.cy));
    BitBlt(host_.windowDC(), box.left, box.top, box.width, box.height, frame_.dc(), box.left, box.top, SRCCOPY);
    return;
  }
  presentSurface(frame_, 255);
}

void Compositor::presentSurface(const DibSurface& surface, int layeredAlpha) {
  HWND window = host_.window();
  if (!window || !surface.valid()) return;
  GdiFlush();
  SIZE size = host_.deviceSize();
  if (layeredAlpha < 0 && !host_.isLayered()) {
    BitBlt(host_.windowDC(), 0, 0, size.cx, size.cy, surface.dc(), 0, 0, SRCCOPY);
    return;
  }
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(layeredAlpha < 0 ? 255 : layeredAlpha, 0, 255)),
                      AC_SRC_ALPHA};
  UpdateLayeredWindow(window, nullptr, nullptr, &size, surface.dc(), &source, 0, &blend, ULW_ALPHA);
}

void Compositor::paint(const DibSurface* shown) {
  HWND window = host_.window();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!shown) shown = &frame_;
  if (dc && shown->valid()) {
    GdipFlush(frameGraphics(), Gdiplus::FlushIntentionSync);
    const RECT& r = ps.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, shown->dc(), r.left, r.top, SRCCOPY);
  }
  EndPaint(window, &ps);
}

}  // namespace xh
