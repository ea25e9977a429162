// ScrollBar: creation, geometry, the event procedure and painting.
//
//   Life ............ create, finishCreate
//   Geometry ........ layout, computeThumbLength, placeThumb, thumbPosition, valueAt, partAt
//   Range ........... value, minimum, maximum, quietAtRest
//   Events .......... handleEvent, onTimer, notify
//   Painting ........ paintBar, drawFullLook, drawQuietLook
#include "ui/core/scroll_bar.h"

#include "ui/host/host_window.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/input_args.h"
#include "ui/primitives/scroll_math.h"

#include <algorithm>

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr int kFadeInterval = 60;  // ms per frame of the hover fade
constexpr int kFadeFrames = 5;
// Period of the arrow repeat timer that paintBar sets on a press; stepArrow runs again on each
// tick until the button is released or the end of the range is reached.
constexpr UINT kRepeatMs = 100;
constexpr float kCornerDiameter = 6;
constexpr float kArrowOutlineDiameter = 4;
// layout sizes each arrow kArrowLength along the axis and kThickness across it, and leaves one
// pixel between each arrow and the track; for a vertical bar 100 high the arrows cover 0..9 and
// 91..100 and the track 10..90.
constexpr float kArrowLength = 9, kThickness = 10;

// Alphas of black for each part of the two looks.
constexpr int kArrowHotAlpha = 140, kArrowAlpha = 60, kArrowOutlineAlpha = 90;
constexpr int kTrackFillAlpha = 40, kTrackLineAlpha = 30;
constexpr int kThumbFillAlpha = 110, kThumbLineAlpha = 80;
constexpr int kQuietFillAlpha = 40, kQuietLineAlpha = 30;

// Every part of both looks is drawn in this black; the parts differ only by alpha.
ColourWord black(int alpha) { return argb(0, alpha); }

struct Point {
  float x, y;
};

// A triangle of three points given relative to the arrow's rectangle.
void fillTriangle(GpGraphics* g, const RectF& box, const Point (&points)[3], ColourWord colour) {
  Gdiplus::PointF p[3];
  for (int i = 0; i < 3; ++i) p[i] = Gdiplus::PointF(box.x + points[i].x, box.y + points[i].y);
  auto brush = solidBrush(colour);
  GdipFillPolygon(g, brush.get(), p, 3, Gdiplus::FillModeAlternate);
}

// Points of the arrows: up, down, left, right.
constexpr Point kUp[3] = {{4.5f, 2}, {1, 5}, {8, 5}};
// The up and down points fit the 10-wide, 9-tall arrow box of a vertical bar. Left and right are
// the same points with x and y swapped, for the 9-wide, 10-tall box of a horizontal bar.
constexpr Point kDown[3] = {{4.5f, 6}, {1, 3}, {8, 3}};
constexpr Point kLeft[3] = {{2, 4.5f}, {5, 1}, {5, 8}};
constexpr Point kRight[3] = {{6, 4.5f}, {3, 1}, {3, 8}};

}  // namespace

// --- Life ------------------------------------------------------------------------------------

Control* ScrollBar::create(ControlParent parent, float x, float y, float width, float height,
                           const ScrollBarOptions& options) {
  const RectF rect{x, y, width, height};
  ControlOptions base;
  base.visible = options.visible;
  // Hover fades run on the base control's transition interval; handleEvent starts a fade only when
  // it is nonzero.
  base.transitionInterval = kFadeInterval;
  // Set before the base is created, so the base's first paint already sees it; finishCreate sets
  // it again along with the other options.
  minimum_ = options.minimum;
  return finishCreate(Control::create(parent, rect, kKindScrollBar, base), options);
}

// The base has already painted once (with the defaults); the options are applied after it and
// the bar paints again with them.
Control* ScrollBar::finishCreate(Control* created, const ScrollBarOptions& options) {
  // When the base could not be created, no option is applied and the caller gets nullptr.
  if (!created) return nullptr;
  minimum_ = options.minimum;
  maximum_ = options.maximum;
  pageStep_ = options.pageStep;
  step_ = options.step;
  liveTracking_ = options.liveTracking;
  orientation_ = options.orientation;
  quietAtRest_ = options.quietAtRest;
  // The value always starts at the new minimum, whatever it was before.
  value_ = minimum_;
  heldPart_ = hotPart_ = kScrollPartNone;
  pointerOn_ = false;
  // Lays out the parts for the created size, then repaints. pointerOn_ is false here, so with
  // quietAtRest only the faint thumb shows.
  layout(width(), height());
  paintBar(kScrollPaint);
  return created;
}

// --- Geometry --------------------------------------------------------------------------------

void ScrollBar::layout(float w, float h) {
  if (vertical()) {
    firstArrowRect_ = {0, 0, kThickness, kArrowLength};
    secondArrowRect_ = {0, h - kArrowLength, kThickness, kArrowLength};
    trackRect_ = {1, 10, 8, h - 20};
  } else {
    firstArrowRect_ = {0, 0, kArrowLength, kThickness};
    secondArrowRect_ = {w - kArrowLength, 0, kArrowLength, kThickness};
    trackRect_ = {10, 1, w - 20, 8};
  }
  computeThumbLength();
}

float ScrollBar::trackStart() const { return vertical() ? trackRect_.y : trackRect_.x; }

// A bar shorter than 20 pixels along its axis gives a negative track size, which clamps to 0. For
// a height of 15, trackRect_.height is -5 and the length is 0.
int ScrollBar::trackLength() const {
  return std::max(0, static_cast<int>(vertical() ? trackRect_.height : trackRect_.width));
}

int ScrollBar::computeThumbLength() {
  // Only the track length and maximum_ feed the length here. placeThumb follows so that the
  // rectangle matches the new length.
  thumbLength_ = thumbLengthFor(trackLength(), maximum_);
  placeThumb();
  return thumbLength_;
}

void ScrollBar::placeThumb() {
  // With no thumb, the rectangle is empty: partAt never reports the thumb, the thumb is not
  // painted, and notify stays silent.
  if (thumbLength_ <= 0) {
    thumbRect_ = {};
    return;
  }
  // The thumb spans the track's full width across the axis and starts at thumbPosition along it.
  const float start = thumbPosition(), length = static_cast<float>(thumbLength_);
  thumbRect_ = vertical() ? RectF{trackRect_.x, start, trackRect_.width, length}
                          : RectF{start, trackRect_.y, length, trackRect_.height};
}

float ScrollBar::thumbPosition() const {
  return thumbStartFor(trackStart(), trackLength(), thumbLength_, value_, minimum_, maximum_);
}

int ScrollBar::valueAt(float position) const {
  return valueAtPosition(position, trackStart(), trackLength(), thumbLength_, minimum_, maximum_);
}

int ScrollBar::partAt(float x, float y) const {
  if (pointInRect(firstArrowRect_, x, y)) return kScrollPartFirstArrow;
  if (pointInRect(secondArrowRect_, x, y)) return kScrollPartSecondArrow;
  // The thumb is tested before the track because it lies inside it. The arrows are tested first.
  if (thumbLength_ > 0 && pointInRect(thumbRect_, x, y)) return kScrollPartThumb;
  if (pointInRect(trackRect_, x, y)) return kScrollPartTrack;
  return kScrollPartNone;
}

// --- Range -----------------------------------------------------------------------------------

int ScrollBar::value(int v) {
  // The value is clamped first; for 0..100, value(150) stores 100. An unchanged value returns
  // without a repaint.
  v = clampValue(v, minimum_, maximum_);
  if (v == value_) return value_;
  value_ = v;
  placeThumb();
  if (created()) repaint();
  return value_;
}

int ScrollBar::minimum(int v) {
  if (v == minimum_) return minimum_;
  minimum_ = v;
  // A value below the new minimum is raised to it. computeThumbLength then places the thumb again.
  if (value_ < minimum_) value_ = minimum_;
  computeThumbLength();
  if (created()) repaint();
  return minimum_;
}

int ScrollBar::maximum(int v) {
  if (v == maximum_) return maximum_;
  maximum_ = v;
  // The value is clamped into the new range. The thumb length is recomputed because it depends on
  // maximum_.
  value_ = clampValue(value_, minimum_, maximum_);
  computeThumbLength();
  if (created()) repaint();
  return maximum_;
}

bool ScrollBar::quietAtRest(bool v) {
  if (v == quietAtRest_) return quietAtRest_;
  quietAtRest_ = v;
  if (created()) repaint();
  return quietAtRest_;
}

// --- Events ----------------------------------------------------------------------------------

void ScrollBar::notify() {
  if (thumbLength_ == 0 || !handler_) return;
  // A copy: the handler may replace itself or destroy the bar.
  ScrollHandler run = handler_;
  run(parentControl(), value_);
}

void ScrollBar::stopRepeat() {
  // The timer id is the bar's own address, the same id SetTimer uses in paintBar. It is killed
  // only while repeating_ is set.
  if (repeating_ && hostWindow()) KillTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this));
  repeating_ = false;
}

// A held arrow repeats; the step settles on the end of the range and stops there, and the
// handler hears only real changes.
void ScrollBar::onTimer() {
  // A tick that arrives after the arrow was released finds no held arrow and ends the repeat.
  if (heldPart_ != kScrollPartFirstArrow && heldPart_ != kScrollPartSecondArrow) {
    stopRepeat();
    return;
  }
  stepArrow();
}

LRESULT ScrollBar::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  switch (event) {
    case kEventDestroying:
      stopRepeat();
      // Zeroing thumbLength_ and clearing handler_ keeps any later notify silent.
      thumbLength_ = value_ = maximum_ = minimum_ = 0;
      handler_ = nullptr;
      heldPart_ = hotPart_ = kScrollPartNone;
      pointerOn_ = false;
      break;
    case kEventPaint:
      paintBar(kScrollPaint);
      break;
    case kEventMouseMove:
      // While an arrow is held, pointer moves neither repaint nor change the held part, so the
      // repeat goes on even off the arrow.
      if (heldPart_ != kScrollPartFirstArrow && heldPart_ != kScrollPartSecondArrow) {
        paintBar(kScrollPointerMove, lparam);
      }
      break;
    case kEventLeftDown:
      paintBar(kScrollButtonDown, lparam);
      break;
    case kEventLeftUp: {
      // heldPart_ is cleared before notify runs. Without live tracking, the handler hears a drag's
      // value only here, on release.
      const bool thumbReleased = heldPart_ == kScrollPartThumb;
      heldPart_ = kScrollPartNone;
      stopRepeat();
      if (thumbReleased && !liveTracking_) notify();
      break;
    }
    case kEventTimer:
      onTimer();
      break;
    case kEventMouseEnter:
      pointerOn_ = true;
      if (transitionInterval() != 0) transitionFrames(kFadeFrames);
      // The position is fetched from the host so that the part under the pointer lights at once.
      paintBar(kScrollPointerMove, pointerParam());
      break;
    case kEventMouseLeave:
      pointerOn_ = false;
      if (transitionInterval() != 0) transitionFrames(kFadeFrames);
      paintBar(kScrollPaint);
      break;
    case kEventResized:
      // The new width and height arrive in wparam and lparam.
      layout(static_cast<float>(wparam), static_cast<float>(lparam));
      break;
    case kEventTakePress:
      return 1;
    case kEventTransitionFinished:
      transitionFrames(0);
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

LPARAM ScrollBar::pointerParam() const {
  if (!host()) return 0;
  return host()->cursorPoint();
}

// --- Painting --------------------------------------------------------------------------------

void ScrollBar::paintBar(int action, LPARAM lparam) {
  const RectF box = bounds();
  const MouseAt at(lparam);
  // Converts host-window client pixels to surface coordinates. With bounds at x = 200, a pointer
  // at x = 215 gives px = 15.
  const float px = static_cast<float>(at.x) - box.x, py = static_cast<float>(at.y) - box.y;
  bool moved = false;
  if (action == kScrollPointerMove && heldPart_ == kScrollPartThumb) {
    // Subtracting the grab offset keeps the point of the thumb where the user grabbed it. Grabbed
    // 4 pixels into the thumb with the pointer at 54, the thumb starts at 50. An unchanged value
    // returns without painting.
    const int next = valueAt(along(px, py) - grabOffset_);
    if (next == value_) return;
    value_ = next;
    placeThumb();
    moved = true;
    if (liveTracking_) {
      notify();
      // The handler may have destroyed the bar, so nothing more may be touched.
      if (!created()) return;
    }
  }

  const bool pointerAction = action != kScrollPaint;
  // A held part wins. Otherwise, pointer actions hit-test, and a plain repaint keeps the last hot
  // part while the pointer rests on the bar.
  int part = heldPart_;
  if (part == kScrollPartNone) {
    if (pointerAction) {
      part = partAt(px, py);
    } else if (pointerOn_) {
      part = hotPart_;  // the owner repainted while the pointer rests on the bar
    }
  }
  if (action == kScrollButtonDown) {
    heldPart_ = part;
    if (part == kScrollPartThumb) grabOffset_ = along(px, py) - thumbPosition();
  }
  // The quiet look shows only when the bar is at rest: a plain repaint, quietAtRest on, the
  // pointer off the bar and nothing held.
  const bool full = pointerAction || !quietAtRest_ || pointerOn_ || heldPart_ != kScrollPartNone;

  if (action == kScrollButtonDown && (part == kScrollPartFirstArrow || part == kScrollPartSecondArrow)) {
    // The first step comes with the press, so a quick click moves too; the timer repeats it.
    SetTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this), kRepeatMs, nullptr);
    repeating_ = true;
    stepArrow();
    // stepArrow has already painted, so the rest of this method is skipped.
    return;
  }
  // A move that changed neither value, hot part nor look paints nothing.
  if (action == kScrollPointerMove && !moved && part == hotPart_ && full == fullShown_) return;
  paintLook(part, full);
}

void ScrollBar::stepArrow() {
  const bool first = heldPart_ == kScrollPartFirstArrow;
  const int before = value_;
  int next = first ? value_ - step_ : value_ + step_;
  // Reaching an end snaps to it and stops the repeat. With step 1, minimum 0 and value 1, the
  // first arrow gives 0 and the timer stops. At the minimum already, the next value would be -1,
  // which settles to 0; the value is unchanged, so there is no notify.
  if (first ? next <= minimum_ : next >= maximum_) {
    next = first ? minimum_ : maximum_;
    stopRepeat();
  }
  value_ = clampValue(next, minimum_, maximum_);
  placeThumb();
  paintLook(heldPart_, true);
  if (value_ != before) notify();
}

void ScrollBar::paintLook(int part, bool full) {
  // Records what is drawn even when the paint scope fails, for paintBar's skip test. With no
  // thumb, nothing counts as hot.
  hotPart_ = thumbLength_ > 0 ? part : kScrollPartNone;
  fullShown_ = full;
  PaintScope paint(this);
  if (!paint) return;
  if (full) {
    drawFullLook(paint.graphics());
  } else {
    drawQuietLook(paint.graphics());
  }
}

void ScrollBar::drawFullLook(GpGraphics* g) {
  const bool hasThumb = thumbLength_ > 0;
  const struct {
    int part;
    const RectF& box;
    const Point (&points)[3];
  } arrows[] = {
      {kScrollPartFirstArrow, firstArrowRect_, vertical() ? kUp : kLeft},
      {kScrollPartSecondArrow, secondArrowRect_, vertical() ? kDown : kRight},
  };
  for (const auto& a : arrows) {
    // Arrows light only when there is a thumb, matching hotPart_ as paintLook sets it.
    const bool hot = hotPart_ == a.part && hasThumb;
    fillTriangle(g, a.box, a.points, black(hot ? kArrowHotAlpha : kArrowAlpha));
    if (hot) drawRoundedRect(g, a.box, kArrowOutlineDiameter, black(kArrowOutlineAlpha));
  }
  // A track clamped to nothing is not drawn.
  if (trackRect_.width > 0 && trackRect_.height > 0) {
    fillRoundedRect(g, trackRect_, kCornerDiameter, black(kTrackFillAlpha));
    drawRoundedRect(g, trackRect_, kCornerDiameter, black(kTrackLineAlpha));
  }
  if (!hasThumb) return;
  fillRoundedRect(g, thumbRect_, kCornerDiameter, black(kThumbFillAlpha));
  drawRoundedRect(g, thumbRect_, kCornerDiameter, black(kThumbLineAlpha));
}

void ScrollBar::drawQuietLook(GpGraphics* g) {
  // The quiet look is the thumb alone, so a bar without a thumb draws nothing.
  if (thumbLength_ <= 0) return;
  fillRoundedRect(g, thumbRect_, kCornerDiameter, black(kQuietFillAlpha));
  drawRoundedRect(g, thumbRect_, kCornerDiameter, black(kQuietLineAlpha));
}

// --- Embedded in a scrolling view ---------------------------------------------------------------

namespace {
RectF embeddedBarRect(const Control& view, float rightInset) {
  const RectF r = view.bounds();
  // A view whose right edge is 300 with inset 1 gives x = 289 and width 10, one pixel below its
  // top and two pixels shorter than the view.
  return {r.right() - rightInset - kEmbeddedBarWidth, r.y + 1, kEmbeddedBarWidth, r.height - 2};
}
}  // namespace

void embedVerticalBar(ScrollBar& bar, Control& view, float rightInset, int step,
                      std::function<void(int value)> onScroll, std::function<void(WPARAM wparam)> onWheel) {
  ScrollBarOptions o;
  o.orientation = kScrollVertical;
  // Step 0 or less keeps ScrollBarOptions' default of 1. The bar is created hidden.
  if (step > 0) o.step = step;
  o.visible = false;
  const RectF r = embeddedBarRect(view, rightInset);
  bar.create(&view, r.x, r.y, r.width, r.height, o);
  // The bar's parent argument is dropped; onScroll gets only the value.
  bar.handler([onScroll = std::move(onScroll)](Control*, int value) { onScroll(value); });
  bar.bindEvent(kEventMouseWheel,
                [onWheel = std::move(onWheel)](Control*, int, WPARAM wparam, LPARAM) { onWheel(wparam); });
}

void placeVerticalBar(ScrollBar& bar, const Control& view, float rightInset) {
  // Nothing happens before the bar is created.
  if (!bar.created()) return;
  const RectF r = embeddedBarRect(view, rightInset);
  bar.move(r.x, r.y, r.width, r.height, false);
}

}  // namespace xh
