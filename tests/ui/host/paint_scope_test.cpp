// A control's paint is begun and ended by one scope object: however the drawing code leaves
// it, the picture reaches the frame.
#include <gtest/gtest.h>

#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "ui/host/control.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

using test::TestWindow;

constexpr ColourWord kRed = 0xFFD03020;
constexpr ColourWord kGreen = 0xFF20B040;
constexpr ColourWord kBlue = 0xFF3060C0;

// Paints its left half in one colour, then (unless told to stop there) its right half in
// another. Stopping is an early return from the middle of the paint.
class HalfPainter : public Control {
 public:
  LRESULT handleEvent(int event, WPARAM, LPARAM) override {
    if (event == kEventPaint) paint();
    return kDefaultHandling;
  }
  ColourWord left = kRed, right = kGreen;
  bool stopHalfway = false;
  int paints = 0;

 private:
  void paint() {
    PaintScope paint(this);
    if (!paint) return;
    ++paints;
    const RectF all = paint.surfaceRect();
    Gdiplus::DllExports::GdipGraphicsClear(paint.graphics(), right);
    fillRect(paint.graphics(), {0, 0, all.width / 2 + 1, all.height + 1}, left);
    if (stopHalfway) return;
    fillRect(paint.graphics(), {all.width / 2, 0, all.width / 2 + 1, all.height + 1}, right);
  }
};

TEST(PaintScope, APaintLeftEarlyStillReachesTheFrame) {
  struct Case {
    const char* what;
    bool stopHalfway;
  };
  for (const Case& c : {Case{"drawn to the end", false}, Case{"left half-way", true}}) {
    TestWindow w;
    HalfPainter p;
    ASSERT_TRUE(p.create(w.hwnd(), rectF(20, 20, 80, 40), kKindPlain)) << c.what;
    w.ui().pump();
    EXPECT_COLOUR(kRed, w.framePixel(30, 40)) << c.what;

    p.stopHalfway = c.stopHalfway;
    p.left = kBlue;
    p.repaint();
    w.ui().pump();
    EXPECT_COLOUR(kBlue, w.framePixel(30, 40)) << c.what;
    EXPECT_COLOUR(kBlue, w.screenPixel(30, 40)) << c.what;
  }
}

TEST(PaintScope, ReportsNothingToPaintForAControlWithoutAHost) {
  HalfPainter p;
  PaintScope paint(&p);
  EXPECT_FALSE(paint);
  EXPECT_EQ(paint.graphics(), nullptr);
}

TEST(PaintScope, ItsSurfaceRectangleIsTheWholeSurface) {
  TestWindow w;
  HalfPainter p;
  ASSERT_TRUE(p.create(w.hwnd(), rectF(10.5f, 20, 41, 17), kKindPlain));
  PaintScope paint(&p, rectF(0, 0, 5, 5), false);
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint.surfaceRect(), rectF(0, 0, 41, 17));
}

}  // namespace
}  // namespace xh
