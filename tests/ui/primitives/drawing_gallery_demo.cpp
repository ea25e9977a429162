// Writes drawing_gallery.png into the working folder: every primitive on one sheet, for a
// person to look at. It asserts only that the sheet was written.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/screenshot.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

TEST(DrawingGallery, WritesEveryPrimitive) {
  // The sheet is 760 by 560, and each row below keeps to its own band of y.
  BitmapPtr sheet = createSurface(760, 560);
  GraphicsPtr g = graphicsFor(sheet.get());
  GpGraphics* gr = g.get();
  fillGradient(gr, rectF(0, 0, 761, 561), argb(rgb(24, 26, 64)), argb(rgb(58, 36, 104)), 1);
  FontPtr caption = createFont("微软雅黑", 12);
  FontPtr big = createFont("宋体", 20, kFontBold);
  // Each label is a 400 by 16 box in the 12-point caption font, white at alpha 220.
  auto label = [&](int x, int y, const char* text) {
    drawText(gr, rectF(x, y, 400, 16), text, caption.get(), argb(0xFFFFFF, 220));
  };

  // Row 1: fills, gradients, lines.
  label(10, 8, "fillRect / fillGradient 0-3");
  fillRect(gr, rectF(10, 28, 60, 40), argb(rgb(53, 137, 221)));
  // Gradient modes 0 to 3 side by side, 70 apart, with the same two colours.
  for (int mode = 0; mode < 4; ++mode)
    fillGradient(gr, rectF(80 + mode * 70, 28, 60, 40), argb(rgb(120, 80, 230)), argb(rgb(40, 200, 255)), mode);
  label(380, 8, "drawLine, rounded paths");
  // Five crossing lines whose widths grow from 1.0 to 3.0 in steps of 0.5.
  for (int i = 0; i < 5; ++i) drawLine(gr, argb(0xFFFFFF, 200), 380, 28 + i * 10, 470, 68 - i * 10, 1.0f + i * 0.5f);
  drawRoundedRect(gr, rectF(490, 28, 80, 40), 12, argb(rgb(255, 200, 80)), 0, 2.0f);
  fillRoundedRect(gr, rectF(590, 28, 80, 40), 16, argb(rgb(255, 90, 140), 200));
  drawRoundedRect(gr, rectF(680, 28, 70, 40), 8, argb(0xFFFFFF), 1);

  // Row 2: frame styles and shadows.
  label(10, 84, "drawFrame 1 sunken, 2 raised, 3 plain, 4 dotted, colour");
  // The fifth entry passes a colour in place of a style number. It is widened to a 64-bit integer
  // so that an opaque ARGB word stays a large positive value, far above 1 to 4.
  const std::int64_t styles[] = {1, 2, 3, 4, static_cast<std::int64_t>(argb(rgb(80, 255, 160)))};
  for (int i = 0; i < 5; ++i) {
    fillRect(gr, rectF(10 + i * 80, 104, 64, 44), argb(rgb(90, 100, 140)));
    drawFrame(gr, rectF(10 + i * 80, 104, 64, 44), styles[i]);
  }
  label(420, 84, "drawSoftShadow small / large, window frame");
  // Each shadow is drawn before its box, so the fill covers the shadow's inside.
  drawSoftShadow(gr, rectF(430, 108, 70, 40), false, argb(0));
  fillRect(gr, rectF(430, 108, 70, 40), argb(0xFFFFFF, 230));
  drawSoftShadow(gr, rectF(520, 108, 70, 40), true, argb(rgb(120, 200, 255)));
  {
    // The frame surface and its graphics are scoped to this block and end at its closing brace,
    // once the frame has been drawn onto the sheet.
    BitmapPtr frame = createSurface(140, 70);
    GraphicsPtr fg = graphicsFor(frame.get());
    paintWindowFrame(fg.get(), 140, 70);
    drawImage(gr, frame.get(), rectF(605, 94, 140, 70));
  }

  // Row 3: pictures.
  label(10, 172, "nine-grid 30x30 -> 220x80, alpha 128, natural, stretched");
  OwnedImage grid = imageFromBytes(test::readFixture("pictures/nine_grid.png"));
  // A nine-grid of 30 by 30 is stretched to 220 by 80 with 10-pixel borders, then drawn again
  // smaller at alpha 128; the last two pictures are natural size and alpha 102.
  drawNineGrid(gr, grid.get(), rectF(10, 192, 220, 80), {10, 10, 10, 10});
  drawNineGrid(gr, grid.get(), rectF(240, 192, 120, 80), {10, 10, 10, 10}, 128);
  drawImageNatural(gr, grid.get(), rectF(370, 192, 60, 80), true);
  drawImageAlpha(gr, grid.get(), rectF(440, 192, 80, 80), 102);
  OwnedImage gif = imageFromBytes(test::readFixture("pictures/three_frames.gif"), false, true);
  // Each GIF frame is selected and then drawn, 70 apart, so all three are seen together.
  for (int i = 0; i < frameCount(gif.get()); ++i) {
    selectFrame(gif.get(), i);
    drawImage(gr, gif.get(), rectF(540 + i * 70, 200, 60, 45));
  }
  label(540, 250, "GIF frames 1-3");

  // Row 4: text with each effect, on light and dark grounds.
  label(10, 290, "drawText effects 0, 3 (halo), 4 (outline); automatic halo colour");
  fillRect(gr, rectF(10, 310, 370, 120), argb(rgb(230, 236, 250)));
  const int effects[] = {0, 3, 4};
  // The same effects are drawn in dark text on the light panel and in white text on the sheet's
  // dark ground, 36 apart.
  for (int i = 0; i < 3; ++i) {
    drawText(gr, rectF(20, 318 + i * 36, 360, 30), "星河助手 本周限免 1.1", big.get(),
             argb(rgb(30, 30, 60)), nullptr, effects[i]);
    drawText(gr, rectF(390, 318 + i * 36, 360, 30), "游戏直播 活动礼包 更多数据", big.get(),
             argb(0xFFFFFF), nullptr, effects[i]);
  }
  // The last two arguments select the outline effect, 4, and its colour: black at alpha 50.
  drawText(gr, rectF(390, 430, 360, 20), "outline in black alpha 50, as the status line uses",
           caption.get(), argb(0xFFFFFF), nullptr, 4, argb(0, 50));

  // Row 5: clipping.
  label(10, 460, "clipToPath: a rounded clip");
  auto path = roundedRectPath(rectF(10, 480, 300, 70), 30);
  // The path must stay alive while the clip is in use; resetClip removes the clip so the save
  // below is not affected.
  clipToPath(gr, path.get());
  fillGradient(gr, rectF(10, 480, 300, 70), argb(rgb(255, 120, 60)), argb(rgb(120, 60, 255)), 2);
  resetClip(gr);

  // The file goes into the working folder, and whether it could be written is the test's only
  // assertion.
  ASSERT_TRUE(test::savePng(sheet.get(), L"drawing_gallery.png"));
}

}  // namespace
}  // namespace xh
