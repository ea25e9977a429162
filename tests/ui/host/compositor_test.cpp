// The compositor driven by real messages: redraw requests from any thread, their merging and
// ordering, and the window painting the composed frame.
#include "ui/host/compositor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "tests/ui/host/host_fixtures.h"
#include "ui/host/host_window.h"

namespace xh {
namespace {

// --- Redraw requests -------------------------------------------------------------------------

TEST(HostRedraw, RequestsFromAnyThreadAreComposedWhenTheMessageArrives) {
  TwoControls s;
  s.w.host().compositor().resetTally();
  postRedrawRequest(s.w.hwnd(), rectF(20, 20, 10, 10), kRedrawAppend);
  postRedrawRequest(s.w.hwnd(), rectF(40, 20, 10, 10), kRedrawNow);
  postRedrawRequest(s.w.hwnd(), rectF(60, 20, 10, 10), kRedrawFirst);
  EXPECT_EQ(s.w.host().compositor().tally().areas, 0);
  s.w.ui().pump();
  EXPECT_EQ(s.w.host().compositor().tally().areas, 3);
  EXPECT_EQ(s.w.host().compositor().tally().pixels, 300);
}

TEST(HostRedraw, RepeatedAndOverlappingRequestsAreComposedOnce) {
  TwoControls s;
  s.w.host().compositor().resetTally();
  for (int i = 0; i < 3; ++i) postRedrawRequest(s.w.hwnd(), rectF(20, 20, 10, 10), kRedrawNow);
  postRedrawRequest(s.w.hwnd(), {25.5f, 25, 10, 10}, kRedrawAppend);  // widened to 25..36
  postRedrawRequest(s.w.hwnd(), rectF(35, 34, 10, 10), kRedrawFirst);  // reaches the merged one
  postRedrawRequest(s.w.hwnd(), rectF(100, 100, 10, 10), kRedrawAppend);
  postRedrawRequest(s.w.hwnd(), rectF(110, 100, 10, 10), kRedrawAppend);  // only touches the last
  s.w.ui().pump();
  EXPECT_EQ(s.w.host().compositor().tally().areas, 3);
  EXPECT_EQ(s.w.host().compositor().tally().pixels, 25 * 24 + 100 + 100);
}

TEST(HostRedraw, AShowAnsweredByACompositionOfItsWholeAreaIsNotComposedAgain) {
  // Shown, a control asks for its area by a posted request; when its class composes the whole
  // area at once on the way, the request has nothing left to do. Part of the area answers
  // nothing, and neither does a composition made before the change.
  struct Case {
    const char* name;
    bool composedBefore;  // the area composed before the control is shown, not while
    std::optional<RectF> composed;
    int areas;  // compositions once everything arrived
  };
  const Case cases[] = {
      {"nothing composed at once", false, std::nullopt, 1},
      {"the whole area at once", false, rectF(20, 20, 100, 60), 1},
      {"more than the area at once", false, rectF(10, 10, 130, 80), 1},
      {"part of the area at once", false, rectF(20, 20, 50, 60), 2},
      {"the whole area before", true, rectF(20, 20, 100, 60), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoControls s;
    s.a.visible(false);
    s.w.ui().pump();
    if (c.composed && !c.composedBefore) {
      s.a.bindEvent(kEventShown, [&](Control*, int, WPARAM, LPARAM) {
        sendRedrawRequest(s.w.hwnd(), *c.composed, kRedrawAppend);
      });
    }
    s.w.host().compositor().resetTally();
    if (c.composed && c.composedBefore) sendRedrawRequest(s.w.hwnd(), *c.composed, kRedrawAppend);
    s.a.visible(true);
    s.w.ui().pump();
    EXPECT_EQ(s.w.host().compositor().tally().areas, c.areas);
    EXPECT_EQ(s.w.framePixel(70, 50), s.a.currentColour()) << "the control shows";
  }
}

TEST(HostRedraw, MergedAreasShareNoPixel) {
  struct Case {
    const char* name;
    std::vector<RectF> asked;
    std::vector<RectF> composed;
  };
  const Case cases[] = {
      {"one", {rectF(1, 2, 3, 4)}, {rectF(1, 2, 3, 4)}},
      {"repeated", {rectF(1, 2, 3, 4), rectF(1, 2, 3, 4)}, {rectF(1, 2, 3, 4)}},
      {"inside another", {rectF(0, 0, 10, 10), rectF(2, 2, 3, 3)}, {rectF(0, 0, 10, 10)}},
      {"inside a later one", {rectF(50, 0, 10, 10), rectF(0, 0, 10, 10), rectF(2, 2, 3, 3)},
       {rectF(50, 0, 10, 10), rectF(0, 0, 10, 10)}},
      {"around an earlier one", {rectF(50, 0, 10, 10), rectF(2, 2, 3, 3), rectF(0, 0, 10, 10)},
       {rectF(50, 0, 10, 10), rectF(0, 0, 10, 10)}},
      {"sharing an edge", {rectF(0, 0, 10, 10), rectF(10, 0, 10, 10)}, {rectF(0, 0, 10, 10), rectF(10, 0, 10, 10)}},
      {"off whole pixels", {{0.5f, 0, 9, 10}, {9.5f, 0, 5, 10}}, {rectF(0, 0, 15, 10)}},
      {"a union reaching an earlier one",
       {rectF(30, 0, 10, 10), rectF(0, 0, 10, 10), rectF(5, 5, 10, 10), rectF(12, 8, 20, 4)},
       {rectF(0, 0, 40, 15)}},
      {"empty", {rectF(5, 5, 0, 3)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mergeAreas(c.asked), c.composed);
  }
}

TEST(HostRedraw, RequestsMadeDuringAFlushJoinIt) {
  // Disabled probes are asked how to draw themselves each time they are composed, so the
  // order of their questions is the order of composition.
  EventLog log;
  TestWindow w;
  RecordingControl trigger(log), late(log), early(log);
  trigger.create(w.hwnd(), rectF(10, 10, 20, 20), kKindPlain);
  late.create(w.hwnd(), rectF(40, 10, 20, 20), kKindPlain);
  early.create(w.hwnd(), rectF(70, 10, 20, 20), kKindPlain);
  for (Control* c : {&trigger, &late, &early}) c->disabled(true);
  w.ui().pump();
  bool armed = true;
  trigger.bindEvent(kEventDrawDisabled, [&](Control*, int, WPARAM, LPARAM) {
    if (!armed) return;
    armed = false;
    w.host().compositor().queueRedraw(late.bounds(), kRedrawAppend);
    w.host().compositor().queueRedraw(early.bounds(), kRedrawFirst);
    EXPECT_EQ(log.count(&late, kEventDrawDisabled), 0);  // nothing nested
  });
  log.clear();
  w.host().compositor().resetTally();

  sendRedrawRequest(w.hwnd(), trigger.bounds(), kRedrawAppend);
  std::vector<Control*> order;
  for (const auto& r : log.records()) {
    if (r.event == kEventDrawDisabled) order.push_back(r.control);
  }
  EXPECT_EQ(order, (std::vector<Control*>{&trigger, &early, &late}));
  EXPECT_EQ(w.host().compositor().tally().areas, 3);
}

TEST(HostRedraw, WindowPaintingShowsTheComposedFrame) {
  TwoControls s;
  s.a.setPalette(solid(kRed));
  s.w.ui().pump();
  // Scribble on the screen, then let the window repaint itself.
  HDC dc = GetDC(s.w.hwnd());
  RECT all{0, 0, 320, 240};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(s.w.hwnd(), dc);
  InvalidateRect(s.w.hwnd(), nullptr, FALSE);
  UpdateWindow(s.w.hwnd());
  EXPECT_COLOUR(kRed, s.w.screenPixel(30, 30));
  EXPECT_COLOUR(kBackground, s.w.screenPixel(300, 200));
}

}  // namespace
}  // namespace xh
