#pragma once
// ScrollBar: a thin scroll bar (about 10 pixels thick) in translucent black that suits any
// skin: two small arrows, a track and a rounded thumb. At rest only a faint thumb shows; with
// the pointer on it the arrows, the track and a darker thumb fade in over five frames of
// 60 ms and fade out again when it leaves. The owner hears about new values through one
// handler.
//
//   Life ............ create (kind 19)
//   Range ........... value, minimum, maximum, pageStep, step (setters clamp the value)
//   Behaviour ....... liveTracking, quietAtRest, orientation, handler
//   Geometry ........ layout, trackRect, thumbRect, firstArrowRect, secondArrowRect,
//                     thumbLength, thumbPosition, valueAt
//   Input, paint .... handleEvent, paintBar, notify
//
// Parts and what the left button does on them:
//   1 first arrow (up / left)     value - step at once and every 100 ms, stopping at minimum
//   2 second arrow (down / right) value + step at once and every 100 ms, stopping at maximum
//   3 thumb                       drag: the value follows the pointer (liveTracking 0: the
//                                 handler hears only the release)
//   4 track                       held (drawn hot); the bar itself does not page
//
// Rectangles of parts are in surface coordinates (0, 0 = the bar's top-left corner).
#include "ui/host/control.h"

#include <functional>

namespace xh {

enum ScrollOrientation : int { kScrollVertical = 0, kScrollHorizontal = 1 };

enum ScrollPart : int {
  kScrollPartNone = 0,
  kScrollPartFirstArrow = 1,
  kScrollPartSecondArrow = 2,
  kScrollPartThumb = 3,
  kScrollPartTrack = 4,
};

enum ScrollBarAction : int { kScrollPaint = 0, kScrollPointerMove = 1, kScrollButtonDown = 2 };

struct ScrollBarOptions {
  int minimum = 0;
  int maximum = 100;
  int pageStep = 10;
  int step = 1;
  bool liveTracking = true;
  int orientation = kScrollHorizontal;  // anything but kScrollHorizontal is vertical
  bool quietAtRest = true;
  bool visible = true;
};

// The new value; `parent` is the bar's parent control, nullptr for a top-level bar.
using ScrollHandler = std::function<void(Control* parent, int value)>;

class ScrollBar : public Control {
 public:
  ScrollBar() = default;

  Control* create(ControlParent parent, float x, float y, float width, float height,
                  const ScrollBarOptions& options = {});

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;
  // action: kScrollPaint, kScrollPointerMove or kScrollButtonDown; lparam the pointer in
  // host-window client pixels (ignored for kScrollPaint).
  void paintBar(int action, LPARAM lparam = 0);
  // The value meant by a thumb starting at `position` (surface pixels along the axis).
  int valueAt(float position) const;
  // The start of the thumb along the axis, in surface pixels.
  float thumbPosition() const;
  int computeThumbLength();
  // Calls the handler with the value, unless there is no thumb (nothing to scroll).
  void notify();
  void layout(float width, float height);

  // --- Range -----------------------------------------------------------------------------------

  int value() const { return value_; }
  // Kept in minimum..maximum; a change repaints.
  int value(int v);
  int minimum() const { return minimum_; }
  int minimum(int v);
  int maximum() const { return maximum_; }
  int maximum(int v);
  int pageStep() const { return pageStep_; }
  int pageStep(int v) { return pageStep_ = v; }
  int step() const { return step_; }
  int step(int v) { return step_ = v; }

  // --- Behaviour -------------------------------------------------------------------------------

  bool liveTracking() const { return liveTracking_; }
  bool liveTracking(bool v) { return liveTracking_ = v; }
  bool quietAtRest() const { return quietAtRest_; }
  bool quietAtRest(bool v);
  int orientation() const { return orientation_; }
  bool vertical() const { return orientation_ != kScrollHorizontal; }
  void handler(ScrollHandler routine) { handler_ = std::move(routine); }
  const ScrollHandler& handler() const { return handler_; }

  // --- State -----------------------------------------------------------------------------------

  int heldPart() const { return heldPart_; }
  int hotPart() const { return hotPart_; }
  int thumbLength() const { return thumbLength_; }
  float grabOffset() const { return grabOffset_; }
  const RectF& trackRect() const { return trackRect_; }
  const RectF& thumbRect() const { return thumbRect_; }
  const RectF& firstArrowRect() const { return firstArrowRect_; }
  const RectF& secondArrowRect() const { return secondArrowRect_; }
  // The part under a point in surface coordinates, in the order arrows, thumb, track.
  int partAt(float x, float y) const;

 private:
  Control* finishCreate(Control* created, const ScrollBarOptions& options);
  float trackStart() const;
  int trackLength() const;
  float along(float x, float y) const { return vertical() ? y : x; }
  void placeThumb();
  void onTimer();
  void stepArrow();
  void paintLook(int part, bool full);
  // The cursor in host-window client pixels, packed as mouse events carry it.
  LPARAM pointerParam() const;
  void stopRepeat();
  void drawFullLook(GpGraphics* g);
  void drawQuietLook(GpGraphics* g);

  int minimum_ = 0;
  int maximum_ = 100;
  int pageStep_ = 10;
  int step_ = 1;
  bool liveTracking_ = true;
  int orientation_ = kScrollHorizontal;
  int heldPart_ = kScrollPartNone;
  bool quietAtRest_ = true;
  int value_ = 0;
  int thumbLength_ = 0;
  float grabOffset_ = 0;
  RectF trackRect_, thumbRect_, firstArrowRect_, secondArrowRect_;
  ScrollHandler handler_;
  int hotPart_ = kScrollPartNone;
  bool pointerOn_ = false;  // between entered and left: a repaint keeps the full look
  bool repeating_ = false;  // the arrow repeat timer is set
  bool fullShown_ = false;  // the last paint drew the full look
};

// A vertical bar inside a scrolling view, along its right edge `rightInset` pixels in from it
// and one pixel clear of its top and bottom, hidden until the view's content overflows. The
// bar's values go to `onScroll`; the wheel turned over the bar goes to `onWheel`, so the wheel
// scrolls the view wherever the pointer is on it. `step` 0 keeps the bar's own step.
inline constexpr float kEmbeddedBarWidth = 10;
void embedVerticalBar(ScrollBar& bar, Control& view, float rightInset, int step,
                      std::function<void(int value)> onScroll, std::function<void(WPARAM wparam)> onWheel);
// Back along the view's right edge after the view moved or changed size.
void placeVerticalBar(ScrollBar& bar, const Control& view, float rightInset);

}  // namespace xh
