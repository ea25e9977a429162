/*
 * Tests a scroll bar control by creating it in a test window and driving it with simulated
 * presses, moves, releases and timed pumps of the message loop. BarFixture builds one vertical bar
 * and installs a handler that records every value and parent it is told about. It also converts
 * bar-local positions into window pixels for the driver. Geometry tests compare track, thumb and
 * arrow rectangles against sizes and ranges, and range tests check clamping by the setters. Arrow
 * and thumb tests check repeating, dragging and when the handler hears, while look tests read
 * composed frame pixels to judge how dark each part is drawn.
 */
#include "ui/core/scroll_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/ui_driver.h"

namespace xh {
namespace {

using test::TestWindow;

// A light host colour, so anything the bar draws in darker shades measures as positive darkness in
// darkness() below.
constexpr RgbValue kHostColour = rgb(200, 210, 230);

// Only orientation and maximum are set; every other option keeps its default, so minimum,
// liveTracking and quietAtRest come from the defaults.
ScrollBarOptions verticalBar(int maximum = 100) {
  ScrollBarOptions o;
  o.orientation = kScrollVertical;
  o.maximum = maximum;
  return o;
}

// Handler calls in arrival order; values and parents each grow by one entry per call, so equal
// indexes belong to the same call.
struct Heard {
  std::vector<int> values;
  std::vector<Control*> parents;
};

// A vertical bar 10 x 200 at (100, 20) on a light window, recording what its handler hears.
struct BarFixture {
  TestWindow w{TestWindow::plainHost(kHostColour)};
  ScrollBar bar;
  Heard heard;

  // The pump after create and handler lets the first layout and paint finish before a test reads
  // pixels or sends input.
  explicit BarFixture(ScrollBarOptions o = verticalBar()) {
    bar.create(w.hwnd(), 100, 20, 10, 200, o);
    bar.handler([this](Control* parent, int v) {
      heard.values.push_back(v);
      heard.parents.push_back(parent);
    });
    w.ui().pump();
  }
  // A point of the bar in window pixels, from surface coordinates.
  int x(float local) const { return static_cast<int>(bar.left() + local); }
  // The bar's top plus the local coordinate, truncated to an int; for example, local 195 on a bar
  // at top 20 gives window y 215.
  int y(float local) const { return static_cast<int>(bar.top() + local); }
  // Window y of the thumb's centre. At value 0 the default thumb spans local 10..125, so this is
  // y(67.5), which gives 87.
  int thumbMiddleY() const { return y(bar.thumbRect().y + bar.thumbRect().height / 2); }
};

// --- Geometry --------------------------------------------------------------------------------

TEST(ScrollBarGeometry, TrackAndThumbFollowSizeAndRange) {
  // thumb is the expected length in pixels. A 180 track with maximum 100 gives 180*180/280 = 115
  // after truncation. Maximum 10000 would give about 3, yet 30 is expected, so the length is held
  // at a lower bound. Maximum 0 gives no thumb, and a 100 track with maximum 50 gives 10000/150 =
  // 66.
  struct Case {
    int orientation;
    float width, height;
    int maximum;
    RectF track;
    int thumb;
  };
  const Case cases[] = {
      {kScrollVertical, 10, 200, 100, {1, 10, 8, 180}, 115},
      {kScrollVertical, 10, 200, 10000, {1, 10, 8, 180}, 30},
      {kScrollVertical, 10, 200, 0, {1, 10, 8, 180}, 0},
      {kScrollHorizontal, 200, 10, 100, {10, 1, 180, 8}, 115},
      {kScrollHorizontal, 120, 10, 50, {10, 1, 100, 8}, 66},
  };
  TestWindow w(TestWindow::plainHost(kHostColour));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.orientation == kScrollVertical ? "vertical " : "horizontal ")
                                    << c.width << "x" << c.height << " maximum " << c.maximum);
    ScrollBar bar;
    ScrollBarOptions o;
    o.orientation = c.orientation;
    o.maximum = c.maximum;
    ASSERT_TRUE(bar.create(w.hwnd(), 20, 20, c.width, c.height, o));
    EXPECT_EQ(bar.kind(), kKindScrollBar);
    EXPECT_EQ(bar.trackRect(), c.track);
    EXPECT_EQ(bar.thumbLength(), c.thumb);
    // No value is set, so at 0 the thumb's leading edge sits at the track's start: y 10 when
    // vertical, x 10 when horizontal.
    EXPECT_EQ(bar.thumbPosition(), bar.vertical() ? c.track.y : c.track.x);  // value 0: at the start
  }
}

TEST(ScrollBarGeometry, ResizingLaysTheBarOutAgain) {
  BarFixture f;
  f.bar.height(300);
  // At height 300 the track runs 10..290 and the second arrow takes the last 9 rows; the thumb
  // becomes 280*280/(280+100) = 206.
  EXPECT_EQ(f.bar.trackRect(), (RectF{1, 10, 8, 280}));
  EXPECT_EQ(f.bar.secondArrowRect(), (RectF{0, 291, 10, 9}));
  EXPECT_EQ(f.bar.thumbLength(), 280 * 280 / 380);
}

// --- Range -----------------------------------------------------------------------------------

TEST(ScrollBarRange, SettersKeepTheValueInRange) {
  BarFixture f;
  // The setter returns the value it kept, clamped to [minimum, maximum]: 150 becomes 100 and -4
  // becomes 0.
  EXPECT_EQ(f.bar.value(150), 100);
  EXPECT_EQ(f.bar.value(-4), 0);
  f.bar.value(60);
  EXPECT_EQ(f.bar.maximum(40), 40);
  EXPECT_EQ(f.bar.value(), 40);  // a smaller maximum pulls the value down
  // With maximum 40 the thumb grows to 180*180/220 = 147.
  EXPECT_EQ(f.bar.thumbLength(), 180 * 180 / 220);
  EXPECT_EQ(f.bar.minimum(10), 10);
  f.bar.value(5);
  EXPECT_EQ(f.bar.value(), 10);
  f.bar.value(0);
  EXPECT_EQ(f.bar.minimum(30), 30);
  EXPECT_EQ(f.bar.value(), 30);  // a larger minimum raises the value
  EXPECT_TRUE(f.heard.values.empty()) << "setters are the owner's own doing and notify nobody";
}

TEST(ScrollBarRange, NoMaximumMeansNoThumbAndNoNotice) {
  // Maximum 0 leaves no range. Holding an arrow and dragging over the track must neither move the
  // value nor reach the handler.
  BarFixture f(verticalBar(0));
  EXPECT_EQ(f.bar.thumbLength(), 0);
  EXPECT_EQ(f.bar.thumbRect(), RectF{});
  f.w.ui().press(f.x(5), f.y(195));  // the down arrow
  f.w.ui().pumpFor(250);
  f.w.ui().release(f.x(5), f.y(195));
  f.w.ui().press(f.x(5), f.y(100));  // where a thumb would be
  f.w.ui().moveTo(f.x(5), f.y(180));
  f.w.ui().release(f.x(5), f.y(180));
  EXPECT_TRUE(f.heard.values.empty());
  EXPECT_EQ(f.bar.value(), 0);
  // A negative maximum also yields no thumb.
  f.bar.maximum(-20);
  EXPECT_EQ(f.bar.thumbLength(), 0);
}

// --- Arrows ----------------------------------------------------------------------------------

TEST(ScrollBarArrows, HeldArrowRepeatsAndStopsAtTheEnd) {
  struct Case {
    const char* name;
    int start;
    float localY;  // on the arrow
    std::vector<int> expected;
  };
  // Each case lists the values the handler should hear, in order. The down arrow adds 1 per step
  // and stops at 100, the up arrow stops at 0, and a bar already at 100 reports nothing.
  const Case cases[] = {
      {"down arrow from 95", 95, 195, {96, 97, 98, 99, 100}},
      {"up arrow from 3", 3, 4, {2, 1, 0}},
      {"down arrow at the end", 100, 195, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarFixture f;
    f.bar.value(c.start);
    f.w.ui().press(f.x(5), f.y(c.localY));
    // Waits up to 3000 ms for as many notices as expected. With an empty list it returns at once,
    // and the following 400 ms pump is what proves silence.
    f.w.ui().pumpUntil([&] { return f.heard.values.size() >= c.expected.size(); }, 3000);
    f.w.ui().pumpFor(400);  // the repeat has stopped: nothing more arrives
    EXPECT_EQ(f.heard.values, c.expected);
    // The arrow stays held after the value reaches its end, until release. localY below 100 lies
    // in the upper half, so it is the first arrow.
    EXPECT_EQ(f.bar.heldPart(), c.localY < 100 ? kScrollPartFirstArrow : kScrollPartSecondArrow);
    f.w.ui().release(f.x(5), f.y(c.localY));
    EXPECT_EQ(f.bar.heldPart(), kScrollPartNone);
  }
}

TEST(ScrollBarArrows, AQuickClickStepsOnceAndReleaseStopsTheRepeat) {
  BarFixture f;
  f.bar.value(50);
  // step sets how far one arrow press moves, so a single quick click from 50 gives 55.
  f.bar.step(5);
  f.w.ui().click(f.x(5), f.y(195));
  f.w.ui().pumpFor(350);
  EXPECT_EQ(f.heard.values, std::vector<int>{55});
  EXPECT_EQ(f.heard.parents, std::vector<Control*>{nullptr}) << "a top-level bar has no parent to pass";
}

// --- Thumb -----------------------------------------------------------------------------------

TEST(ScrollBarThumb, DragFollowsThePointerFromWhereItWasGrabbed) {
  BarFixture f;
  const int grabY = f.thumbMiddleY();
  f.w.ui().press(f.x(5), grabY);
  EXPECT_EQ(f.bar.heldPart(), kScrollPartThumb);
  // grabOffset is the pointer's distance from the thumb's leading edge, which lies at local y 10
  // at value 0.
  EXPECT_FLOAT_EQ(f.bar.grabOffset(), static_cast<float>(grabY) - f.bar.top() - 10);
  // 65 pixels of travel for 100 values: 13 pixels are 20 values.
  f.w.ui().moveTo(f.x(5), grabY + 13);
  EXPECT_EQ(f.bar.value(), 20);
  EXPECT_FLOAT_EQ(f.bar.thumbPosition(), 10 + 13);
  f.w.ui().moveTo(f.x(40), grabY + 500);  // far off the bar: still dragging, to the end
  EXPECT_EQ(f.bar.value(), 100);
  f.w.ui().moveTo(f.x(5), grabY - 500);
  EXPECT_EQ(f.bar.value(), 0);
  f.w.ui().release(f.x(5), grabY - 500);
  EXPECT_EQ(f.bar.heldPart(), kScrollPartNone);
}

TEST(ScrollBarThumb, LiveTrackingDecidesWhenTheHandlerHears) {
  // Both settings end at 80 after four 13-pixel moves. Live tracking reports 20, 40, 60 and 80 as
  // they happen, while without it the only report is 80, on release.
  for (bool live : {true, false}) {
    SCOPED_TRACE(live ? "liveTracking 1" : "liveTracking 0");
    ScrollBarOptions o = verticalBar();
    o.liveTracking = live;
    BarFixture f(o);
    const int grabY = f.thumbMiddleY();
    f.w.ui().press(f.x(5), grabY);
    for (int step = 1; step <= 4; ++step) f.w.ui().moveTo(f.x(5), grabY + step * 13);
    const std::vector<int> during = f.heard.values;
    f.w.ui().release(f.x(5), grabY + 52);
    EXPECT_EQ(f.bar.value(), 80);
    if (live) {
      EXPECT_EQ(during, (std::vector<int>{20, 40, 60, 80}));
      EXPECT_EQ(f.heard.values, during) << "the release adds nothing";
    } else {
      EXPECT_TRUE(during.empty());
      EXPECT_EQ(f.heard.values, std::vector<int>{80}) << "once, on release";
    }
  }
}

TEST(ScrollBarThumb, TrackPressHoldsTheTrackWithoutPaging) {
  BarFixture f;
  f.w.ui().press(f.x(5), f.y(185));  // below the thumb (10 .. 125)
  EXPECT_EQ(f.bar.heldPart(), kScrollPartTrack);
  f.w.ui().pumpFor(250);
  f.w.ui().release(f.x(5), f.y(185));
  // A track press neither pages nor notifies, even after a 250 ms hold.
  EXPECT_EQ(f.bar.value(), 0);
  EXPECT_TRUE(f.heard.values.empty());
}

TEST(ScrollBarThumb, ChildBarHandsItsParentToTheHandler) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  Control panel;
  ASSERT_TRUE(panel.create(w.hwnd(), rectF(20, 20, 200, 200), kKindPlain));
  ScrollBar bar;
  ASSERT_TRUE(bar.create(&panel, 200, 20, 10, 200, verticalBar()));
  std::vector<Control*> parents;
  // The bar is created on the panel, so the handler's parent argument is that panel rather than
  // the nullptr a bar on the window passes.
  bar.handler([&](Control* parent, int) { parents.push_back(parent); });
  w.ui().click(205, 215);
  EXPECT_EQ(parents, std::vector<Control*>{&panel});
  bar.destroy();
  panel.destroy();
}

// --- Look ------------------------------------------------------------------------------------

// The darkest channel sum in a box of the frame: a cheap "how much black is drawn here".
// Anything under kFaint is rounding, not drawing.
constexpr int kFaint = 10;

// Scans the inclusive box x0..x1, y0..y1 and returns the largest drop of a pixel's red+green+blue
// sum below the host colour's. Pixels lighter than the host count as 0, because most starts at 0.
// For example, a host sum of 640 against a pixel sum of 600 gives 40.
int darkness(const TestWindow& w, int x0, int y0, int x1, int y1) {
  const ColourWord host = argb(kHostColour);
  int most = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const ColourWord c = w.framePixel(x, y);
      const int d = (redOf(host) + greenOf(host) + blueOf(host)) - (redOf(c) + greenOf(c) + blueOf(c));
      most = std::max(most, d);
    }
  }
  return most;
}

TEST(ScrollBarLook, QuietAtRestHoveredInFullAndFadesBack) {
  BarFixture f;
  // Boxes in bar-local coordinates: the first arrow at rows 1..7, the track at 160..170 below the
  // thumb (10..125), and the thumb at 60..70.
  auto arrow = [&] { return darkness(f.w, f.x(1), f.y(1), f.x(8), f.y(7)); };
  auto track = [&] { return darkness(f.w, f.x(2), f.y(160), f.x(7), f.y(170)); };  // below the thumb
  auto thumb = [&] { return darkness(f.w, f.x(2), f.y(60), f.x(7), f.y(70)); };
  EXPECT_LT(arrow(), kFaint) << "at rest no arrow is drawn";
  EXPECT_LT(track(), kFaint) << "at rest no track is drawn";
  const int quietThumb = thumb();
  EXPECT_GT(quietThumb, kFaint) << "a faint thumb shows at rest";

  f.w.ui().moveTo(f.x(5), f.y(165));
  // The hover either has started a fade, with frames pending, or has already made the track hot.
  EXPECT_TRUE(f.bar.transitionFrames() > 0 || f.bar.hotPart() == kScrollPartTrack);
  // Waits up to 2000 ms for the fade to end, then 100 ms more so the last frame is composed before
  // pixels are read.
  f.w.ui().pumpUntil([&] { return !f.bar.inTransition(); }, 2000);
  f.w.ui().pumpFor(100);
  EXPECT_GT(arrow(), kFaint);
  EXPECT_GT(track(), kFaint);
  EXPECT_GT(thumb(), quietThumb + 30) << "the hovered thumb is darker";
  EXPECT_EQ(f.bar.transitionFrames(), 0) << "after the fade, changes show at once";

  // The hot arrow is darker and outlined: its corner pixel is drawn only when hot.
  const int coldArrow = arrow();
  // Local y 4 lies on the first arrow, which makes that arrow the hot part.
  f.w.ui().moveTo(f.x(5), f.y(4));
  f.w.ui().pumpFor(100);
  EXPECT_EQ(f.bar.hotPart(), kScrollPartFirstArrow);
  EXPECT_GT(arrow(), coldArrow);
  EXPECT_GT(darkness(f.w, f.x(0), f.y(2), f.x(0), f.y(6)), kFaint) << "the outline runs along the arrow's edge";

  // Leaving the window fades the bar back to its quiet look, so arrow and track fall below kFaint
  // again.
  f.w.ui().leave();
  f.w.ui().pumpUntil([&] { return !f.bar.inTransition(); }, 2000);
  f.w.ui().pumpFor(100);
  EXPECT_LT(arrow(), kFaint);
  EXPECT_LT(track(), kFaint);
}

TEST(ScrollBarLook, AlwaysFullWhenNotQuietAtRest) {
  ScrollBarOptions o = verticalBar();
  o.quietAtRest = false;
  BarFixture f(o);
  // With quietAtRest off, arrow and track are drawn darker than kFaint without any hover.
  EXPECT_GT(darkness(f.w, f.x(1), f.y(1), f.x(8), f.y(7)), kFaint);
  EXPECT_GT(darkness(f.w, f.x(2), f.y(160), f.x(7), f.y(170)), kFaint);
}

}  // namespace
}  // namespace xh
