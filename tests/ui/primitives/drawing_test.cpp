/*
 * Tests the drawing primitives against GDI+ itself. Most tests build two surfaces, draw on one
 * with a shortcut routine (fillRectOnClear, fillRectInSurface, drawNineGridOnClear,
 * drawImageOnClear, writeOpaqueImage or drawImageNaturalOverColours) and on the other with the
 * plain GDI+ path, then require that no pixel differs. Canvas and Frame own the surfaces and their
 * graphics; differingPixels, countWhere and a std::mismatch scan do the comparing. Other tests
 * check fills, frames, shadows, decoding, text, clipping and the engine's started state. The
 * engine tests read state returned by engine(), which ScratchBufferOnlyGrows requires to keep its
 * size between calls.
 */
#include "ui/primitives/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "support/fixtures.h"
#include "support/pictures.h"
#include "ui/primitives/engine.h"
#include "ui/primitives/top_window.h"
#include "ui/primitives/transition_buffer.h"


namespace xh {
namespace {

using Gdiplus::DllExports::GdipGraphicsClear;

// Owns a surface bitmap and a graphics drawing on it. bitmap is declared before g, so it is built
// first and g can be made from bitmap.get(); destruction runs in reverse, so the graphics goes
// before its bitmap.
struct Canvas {
  BitmapPtr bitmap;
  GraphicsPtr g;
  Canvas(int w, int h) : bitmap(createSurface(w, h)), g(graphicsFor(bitmap.get())) {}
  // Reads one pixel as a packed colour word through pixelAt; x and y are pixel coordinates on the
  // bitmap.
  ColourWord at(int x, int y) const { return pixelAt(bitmap.get(), x, y); }
  // Visits every pixel row by row and counts those the predicate accepts; a 9 x 9 red fill on a
  // clear 20 x 20 canvas gives 81 for opaqueRed.
  int countWhere(const std::function<bool(ColourWord)>& test) const {
    int n = 0;
    for (int y = 0; y < imageHeight(bitmap.get()); ++y)
      for (int x = 0; x < imageWidth(bitmap.get()); ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }
};

// Pixels of `a` that differ from the same place of `b`.
int differingPixels(GpImage* a, GpImage* b) {
  // Only a's size bounds the loops, so b must be at least as large as a; a result of 0 means the
  // two match over a's whole area.
  int n = 0;
  for (int y = 0; y < imageHeight(a); ++y)
    for (int x = 0; x < imageWidth(a); ++x) n += pixelAt(a, x, y) != pixelAt(b, x, y);
  return n;
}

// Thresholds leave a few levels of slack for rounding in alpha, red and green; blue is not checked
// at all.
bool opaqueRed(ColourWord c) { return alphaOf(c) >= 250 && redOf(c) >= 250 && greenOf(c) < 5; }

// rectF(2, 3, 10, 10) fills columns 2 to 10 and rows 3 to 11, a 9 x 9 block of 81 pixels; the
// probes sit just past each edge of that block.
TEST(Fills, FillRectCoversOnePixelLessEachWay) {
  Canvas c(20, 20);
  fillRect(c.g.get(), rectF(2, 3, 10, 10), argb(rgb(255, 0, 0)));
  EXPECT_TRUE(opaqueRed(c.at(2, 3)));
  EXPECT_TRUE(opaqueRed(c.at(10, 11)));
  EXPECT_EQ(alphaOf(c.at(11, 12)), 0);
  EXPECT_EQ(alphaOf(c.at(11, 5)), 0);
  EXPECT_EQ(alphaOf(c.at(1, 3)), 0);
  EXPECT_EQ(c.countWhere(opaqueRed), 81);
}

// Fills that meet on a logical edge meet on a device edge at every factor: no device pixel is
// left blended between them or uncovered.
TEST(Fills, FillsMeetingInLogicalPixelsMeetInDevicePixelsAtEveryFactor) {
  // Opaque red and opaque blue as raw colour words, so a blended seam pixel matches neither.
  const ColourWord left = 0xFFFF0000u, right = 0xFF0000FFu;
  for (const float factor : {1.25f, 1.5f, 1.75f, 2.0f}) {
    SCOPED_TRACE(factor);
    // The canvas holds the whole logical 31 x 20 area after scaling; at 1.25 that is ceil(38.75) =
    // 39 by ceil(25) = 25 device pixels.
    const int w = static_cast<int>(std::ceil(31 * factor)), h = static_cast<int>(std::ceil(20 * factor));
    Canvas c(w, h);
    // Prepending the scale multiplies every later logical coordinate by the factor before it
    // reaches the device.
    Gdiplus::DllExports::GdipScaleWorldTransform(c.g.get(), factor, factor, Gdiplus::MatrixOrderPrepend);
    // fillRect covers one pixel less each way: [3, 14) and [14, 28) across, [1, 18) down.
    fillRect(c.g.get(), rectF(3, 1, 12, 18), left);
    // The right fill starts at 14, exactly where the left fill's shortened coverage ends, so the
    // two share a logical edge.
    fillRect(c.g.get(), rectF(14, 1, 15, 18), right);
    EXPECT_FLOAT_EQ(drawingFactor(c.g.get()), factor);
    // Device bounds of the combined fill, rounded to nearest; at 1.25, x runs from lround(3.75) =
    // 4 to lround(35) = 35 and y from lround(1.25) = 1 to lround(22.5) = 23.
    const int x0 = static_cast<int>(std::lround(3 * factor)), x1 = static_cast<int>(std::lround(28 * factor));
    const int y0 = static_cast<int>(std::lround(1 * factor)), y1 = static_cast<int>(std::lround(18 * factor));
    // Counts pixels that are neither exact colour, so either a blended seam or an uncovered gap
    // shows up here.
    int mixed = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) mixed += c.at(x, y) != left && c.at(x, y) != right;
    EXPECT_EQ(mixed, 0);
  }
}

TEST(Fills, FillingAClearSurfaceWritesWhatGdiPlusFills) {
  // Untransformed, and through a scaling transform (a display factor) on a device-sized
  // surface, where rectangles land on whole device pixels at 200 % but not all at 150 %.
  const ColourWord colours[] = {argb(rgb(53, 137, 221), 50), argb(rgb(200, 40, 30)), argb(rgb(17, 19, 48), 102),
                                argb(rgb(255, 255, 255), 1), 0xFFFFFFFFu};
  // Rectangles covering the whole surface, inside it, at its far corner, half a pixel off the
  // grid, and reaching past its right and bottom edges.
  const RectF rects[] = {rectF(0, 0, 40, 30), rectF(3, 2, 20, 11), rectF(38, 28, 2, 2), rectF(2.5f, 1, 10, 10),
                         rectF(30, 20, 20, 20)};
  for (const float factor : {1.0f, 2.0f, 1.5f}) {
    for (const ColourWord colour : colours) {
      for (const RectF& r : rects) {
        SCOPED_TRACE(::testing::Message() << "at " << factor << " " << std::hex << colour << std::dec << " over " << r.x
                                          << "," << r.y << " " << r.width << "x" << r.height);
        // Surfaces are device sized for each factor; at 1.5 that is 60 x 45.
        const int w = static_cast<int>(40 * factor), h = static_cast<int>(30 * factor);
        Canvas written(w, h), filled(w, h);
        // Both canvases get the same transform, so only the fill call differs between them.
        for (Canvas* c : {&written, &filled}) {
          if (factor != 1) Gdiplus::DllExports::GdipScaleWorldTransform(c->g.get(), factor, factor, Gdiplus::MatrixOrderPrepend);
        }
        // The written path is also handed the bitmap; the test only requires that its pixels match
        // what fillRect leaves.
        fillRectOnClear(written.g.get(), written.bitmap.get(), r, colour);
        fillRect(filled.g.get(), r, colour);
        EXPECT_EQ(differingPixels(written.bitmap.get(), filled.bitmap.get()), 0);
        // The graphics keeps its transform.
        EXPECT_FLOAT_EQ(drawingFactor(written.g.get()), factor);
      }
    }
  }
}

TEST(Fills, FillingInASurfaceIsWhatGdiPlusFillsWhateverTheClipTransformAndPixels) {
  // Clear pixels under a rectangular clip on whole pixels are written; a clip of another shape
  // or off whole pixels, a transform, a rectangle off whole pixels or a pixel already drawn
  // leave the fill to GDI+. Either way the surface ends as GDI+'s fill leaves it.
  enum Clip { kNoClip, kWholeClip, kHalfPixelClip, kTwoRectClip };
  // scaled defaults to false, so settings that leave it out are unscaled.
  struct Setting {
    const char* name;
    Clip clip;
    bool shifted;      // a world transform that moves
    bool drawnPixel;   // one pixel under the fill already drawn
    bool scaled = false;  // a world transform that doubles (a display factor of 2)
  };
  const Setting settings[] = {{"no clip", kNoClip, false, false},      {"clip", kWholeClip, false, false},
                              {"clip off pixels", kHalfPixelClip, false, false},
                              {"two-part clip", kTwoRectClip, false, false}, {"transform", kWholeClip, true, false},
                              {"drawn pixel", kWholeClip, false, true},
                              {"scaled, clip", kWholeClip, false, false, true},
                              {"scaled, drawn pixel", kWholeClip, false, true, true},
                              {"scaled and moved", kNoClip, true, false, true}};
  const ColourWord colours[] = {argb(rgb(239, 244, 250), 255), 0xFF4980CAu, argb(rgb(17, 19, 48), 102),
                                argb(rgb(255, 255, 255), 1)};
  // Covers the whole surface, an inner block, one starting left of the surface and running below
  // it, one half a pixel off the grid, and a single-pixel rectangle.
  const RectF rects[] = {rectF(0, 0, 40, 30), rectF(3, 2, 20, 11), rectF(-5, 20, 30, 20), rectF(2.5f, 1, 10, 10),
                         rectF(6, 6, 1, 1)};
  for (const Setting& setting : settings) {
    for (const ColourWord colour : colours) {
      for (const RectF& r : rects) {
        SCOPED_TRACE(::testing::Message() << setting.name << " " << std::hex << colour << std::dec << " over "
                                          << r.x << "," << r.y << " " << r.width << "x" << r.height);
        Canvas written(40, 30), filled(40, 30);
        for (Canvas* c : {&written, &filled}) {
          GpGraphics* g = c->g.get();
          // With fillRect's one-pixel-less rule, rectF(8, 5, 2, 2) paints only the pixel at (8,
          // 5), which lies inside most of the fills.
          if (setting.drawnPixel) fillRect(g, rectF(8, 5, 2, 2), argb(rgb(200, 40, 30)));
          // The clip is set before any transform, so its rectangle is given in untransformed
          // coordinates.
          switch (setting.clip) {
            case kWholeClip: clipToRect(g, rectF(4, 3, 25, 20)); break;
            case kHalfPixelClip: clipToRect(g, {4.5f, 3, 25, 20}); break;
            case kTwoRectClip:
              clipToRect(g, rectF(4, 3, 10, 10));
              // Uniting a second rectangle gives a clip region that is not a single rectangle.
              Gdiplus::DllExports::GdipSetClipRect(g, 20, 10, 10, 10, Gdiplus::CombineModeUnion);
              break;
            default: break;
          }
          // The doubling scale is prepended and the translation appended, so a point is scaled
          // first and then moved by 3 and 1 device pixels.
          if (setting.scaled) Gdiplus::DllExports::GdipScaleWorldTransform(g, 2, 2, Gdiplus::MatrixOrderPrepend);
          if (setting.shifted) Gdiplus::DllExports::GdipTranslateWorldTransform(g, 3, 1, Gdiplus::MatrixOrderAppend);
        }
        // Whatever shortcut fillRectInSurface takes or declines, the resulting surface must equal
        // the GDI+ fill below.
        fillRectInSurface(written.g.get(), written.bitmap.get(), r, colour);
        fillRect(filled.g.get(), r, colour);
        EXPECT_EQ(differingPixels(written.bitmap.get(), filled.bitmap.get()), 0);
      }
    }
  }
}

TEST(Fills, GradientRunsFromFirstColourToSecond) {
  Canvas c(40, 40);
  // The last argument selects the direction; the assertions below pin the first colour to the top
  // and the second to the bottom.
  fillGradient(c.g.get(), rectF(0, 0, 40, 40), argb(rgb(255, 0, 0)), argb(rgb(0, 0, 255)), 1);
  EXPECT_GT(redOf(c.at(20, 1)), 200);  // vertical: top is the first colour
  EXPECT_GT(blueOf(c.at(20, 37)), 200);
  // Two points on the same row must agree within 2 levels of red.
  EXPECT_NEAR(redOf(c.at(3, 20)), redOf(c.at(36, 20)), 2);  // and rows are uniform
}

TEST(Frames, PlainFrameUsesGreyByDefaultAndStyleAsColour) {
  Canvas c(20, 20);
  GraphicsPtr& g = c.g;
  // Turning smoothing off keeps outline pixels at their exact colour instead of blended with the
  // background.
  Gdiplus::DllExports::GdipSetSmoothingMode(g.get(), Gdiplus::SmoothingModeNone);
  drawFrame(g.get(), rectF(0, 0, 10, 10), kFramePlain);
  // The right edge of a 10-wide frame lands on column 9, one pixel inside the rectangle's far
  // side.
  EXPECT_EQ(redOf(c.at(0, 5)), 100);
  EXPECT_EQ(redOf(c.at(9, 5)), 100);
  EXPECT_EQ(alphaOf(c.at(5, 5)), 0);  // only the outline
  // A style value other than the named frame kinds is taken as the frame's ARGB colour.
  drawFrame(g.get(), rectF(10, 10, 10, 10), static_cast<std::int64_t>(argb(rgb(0, 255, 0))));
  EXPECT_GE(greenOf(c.at(10, 15)), 250);
  // kFrameNone draws nothing, so the pixel on its left edge stays clear.
  drawFrame(g.get(), rectF(0, 10, 10, 10), kFrameNone);
  EXPECT_EQ(alphaOf(c.at(0, 15)), 0);
}

TEST(Frames, SoftShadowFadesOutward) {
  Canvas c(60, 60);
  // Shadow around a 40 x 40 box starting at (10, 10) on a clear surface.
  drawSoftShadow(c.g.get(), rectF(10, 10, 40, 40), false, argb(0));
  // inner is on the box's top edge, outer three pixels above it; the shadow must be stronger at
  // the edge and still present further out, while the box centre stays clear.
  const int inner = alphaOf(c.at(30, 10)), outer = alphaOf(c.at(30, 7));
  EXPECT_GT(inner, outer);
  EXPECT_GT(outer, 0);
  EXPECT_EQ(alphaOf(c.at(30, 30)), 0);
}

TEST(Pictures, EmptyOrGarbageBytesGiveNoImage) {
  // Each call returns an empty image instead of failing hard; the last passes a GIF signature
  // followed by one byte with the two flags set.
  EXPECT_FALSE(imageFromBytes(""));
  EXPECT_FALSE(imageFromBytes("definitely not a picture"));
  EXPECT_FALSE(imageFromBytes("GIF89a\x01", false, true));
}

TEST(Pictures, SignatureIsAddedForStrippedPng) {
  // The fixture must be longer than the 8-byte PNG signature for the cut below to leave any data.
  std::string png = test::readFixture("pictures/nine_grid.png");
  ASSERT_GT(png.size(), 8u);
  // Skipping the first 8 bytes removes the PNG signature; passing true asks imageFromBytes to
  // supply it, and the line below shows that without the flag the same bytes are refused.
  OwnedImage stripped = imageFromBytes(std::string_view(png).substr(8), true);
  ASSERT_TRUE(stripped);
  EXPECT_EQ(imageWidth(stripped.get()), 30);
  EXPECT_FALSE(imageFromBytes(std::string_view(png).substr(8), false));
  OwnedImage whole = imageFromBytes(png);
  ASSERT_TRUE(whole);
  EXPECT_TRUE(opaqueRed(pixelAt(whole.get(), 1, 1)));
  // Read with the default flags, the picture is not kept decoded; AnimatedGifFramesAndDelays shows
  // the third flag set giving the opposite.
  EXPECT_FALSE(whole.keptDecoded());
}

TEST(Pictures, NineGridKeepsCornersAtTheirSize) {
  OwnedImage grid = imageFromBytes(test::readFixture("pictures/nine_grid.png"));
  ASSERT_TRUE(grid);
  Canvas c(100, 60);
  // A 30-pixel fixture with 10-pixel margins into 100 x 60, so corners cover 0 to 9 and 90 to 99
  // across, 0 to 9 and 50 to 59 down.
  drawNineGrid(c.g.get(), grid.get(), rectF(0, 0, 100, 60), {10, 10, 10, 10});
  auto green = [&](int x, int y) { return greenOf(c.at(x, y)) > 200 && redOf(c.at(x, y)) < 50; };
  auto blue = [&](int x, int y) { return blueOf(c.at(x, y)) > 200 && redOf(c.at(x, y)) < 50; };
  // Corners stay 10 x 10 in every corner...
  for (auto [x, y] : {std::pair{2, 2}, {8, 8}, {97, 2}, {91, 8}, {2, 57}, {97, 57}})
    EXPECT_TRUE(opaqueRed(c.at(x, y))) << x << "," << y;
  // ...while the edges and the centre stretch.
  for (auto [x, y] : {std::pair{12, 5}, {50, 5}, {80, 54}, {5, 30}, {95, 30}})
    EXPECT_TRUE(green(x, y)) << x << "," << y;
  // The centre starts right after the corners, so (12, 12) is already centre colour.
  EXPECT_TRUE(blue(50, 30));
  EXPECT_TRUE(blue(12, 12));
}

TEST(Pictures, NineGridOfAnOpaquePictureLeavesNoSeams) {
  // Odd scale factors once left the first row and column of stretched parts transparent.
  BitmapPtr source = createSurface(154, 155);
  {
    // The inner scope ends this graphics before the source bitmap is drawn from.
    GraphicsPtr sg = graphicsFor(source.get());
    // Clearing to an opaque colour makes every source pixel opaque, so any pixel below alpha 250
    // in the result is a seam.
    Gdiplus::DllExports::GdipGraphicsClear(sg.get(), 0xFF203060);
  }
  // A size that stretches the middle parts of the 154 x 155 source by uneven factors.
  Canvas c(742, 547);
  drawNineGrid(c.g.get(), source.get(), rectF(0, 0, 742, 547), {44, 69, 18, 23});
  EXPECT_EQ(c.countWhere([](ColourWord p) { return alphaOf(p) < 250; }), 0);
}

// A frame buffer as the compositor makes one: a DIB, cleared, drawn on through GDI+ as a
// premultiplied bitmap over the same memory.
struct Frame {
  // dib is declared before g, so the DIB exists when graphicsFor wraps its pixel bitmap.
  DibSurface dib;
  GraphicsPtr g;
  // Clearing to colour word 0 starts every pixel transparent, which the OnClear routines count on.
  Frame(int w, int h) : dib(w, h), g(graphicsFor(dib.pixelBitmap())) { GdipGraphicsClear(g.get(), 0); }
};

TEST(Pictures, NineGridWrittenIntoAClearFrameIsWhatGdiPlusDraws) {
  // Plain opaque parts (written straight) beside translucent ones and patterned ones (drawn
  // through GDI+); sizes that shrink a stretched part to nothing, leave the frame or fall off
  // whole pixels (all drawn through GDI+).
  // Colours as stored: ARGB, not premultiplied.
  const auto plain = [](int x, int y) -> ColourWord {
    // Opaque top rows whose green grows with y, from 40 at y = 0 to 140 at y = 5.
    if (y < 6) return 0xFF000000u | (200u << 16) | ((40u + 20u * y) << 8) | 30u;  // top rows differ
    // Left columns whose alpha runs from 60 at x = 0 to 180 at x = 4, with red 10 times x.
    if (x < 5) return ((60u + 30u * x) << 24) | (10u * x << 16) | 0x5AA0u;         // translucent left columns
    if (x >= 15) return 0xFFF0F0F0u;
    if (y >= 14) return 0xFEC81E5Au;                                                 // a translucent bottom edge
    return 0xFF111330u;
  };
  const auto patterned = [&](int x, int y) -> ColourWord {
    // The centre varies in both directions, so no part of the picture is a single colour.
    if (x >= 5 && x < 15 && y >= 6 && y < 14) return 0xFF000000u | (20u * (x - 5) << 16) | (15u * (y - 6) << 8) | 90u;
    if (y < 6 && x >= 5 && x < 15) return 0xFF000000u | (12u * x << 16);  // a top edge that varies across
    if (x < 5 && y >= 6 && y < 14) return 0xFF000000u | (20u * y << 8);   // a left edge that varies down
    return plain(x, y);
  };
  // One nine-grid run: the picture's pixel pattern and where it lands in the frame.
  struct Case {
    const char* name;
    std::function<ColourWord(int, int)> colour;
    RectF rect;
  };
  const Case cases[] = {
      {"plain, whole frame", plain, rectF(0, 0, 742, 547)},
      {"plain, inside the frame", plain, rectF(7, 5, 301, 123)},
      {"patterned parts", patterned, rectF(3, 4, 200, 90)},
      {"stretched parts shrunk to nothing", plain, rectF(0, 0, 20, 30)},
      {"reaching past the frame", plain, rectF(600, 500, 200, 100)},
      {"off whole pixels", plain, rectF(10.5f, 3, 100, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapPtr picture = createSurface(20, 20);
    {
      // Locked in straight ARGB so the values from the colour function are stored as given; the
      // scope unlocks before drawing.
      const LockedPixels pixels(picture.get(), 0, 0, 20, 20, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
      ASSERT_TRUE(pixels);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) pixels.row(y)[x] = c.colour(x, y);
    }
    // The picture's pattern changes at columns 5 and 15 and rows 6 and 14, which lines its parts
    // up with these margins.
    const Margins margins{5, 6, 5, 6};
    Frame written(742, 547), drawn(742, 547);
    // The written frame goes through drawNineGridOnClear, the drawn one through drawNineGrid; both
    // start cleared.
    drawNineGridOnClear(written.g.get(), written.dib, picture.get(), c.rect, margins);
    drawNineGrid(drawn.g.get(), picture.get(), c.rect, margins);
    // 742 x 547 = 405,874 pixels compared in one scan.
    const std::size_t count = static_cast<std::size_t>(742) * 547;
    // std::mismatch finds the first differing pixel, so a failure reports just one place.
    const auto at = std::mismatch(written.dib.pixels(), written.dib.pixels() + count, drawn.dib.pixels());
    if (at.first != written.dib.pixels() + count) {
      // Turns the flat index into a column and row; index 1500 is (1500 % 742, 1500 / 742) = (16,
      // 2).
      const auto i = static_cast<int>(at.first - written.dib.pixels());
      ADD_FAILURE() << "first difference at (" << i % 742 << ", " << i / 742 << "): " << std::hex << *at.first
                    << " written, " << *at.second << " drawn";
    }
  }
  // An opaque window frame picture at a window's size and one a little larger.
  OwnedImage frame = imageFromBytes(test::readFixture("pictures/frame.png"));
  ASSERT_TRUE(frame);
  // One size matching the frame picture's window and one a little larger, which changes how far
  // the middle parts stretch.
  for (const SIZE size : {SIZE{742, 547}, SIZE{801, 603}}) {
    Frame written(size.cx, size.cy), drawn(size.cx, size.cy);
    const RectF whole = rectF(0, 0, size.cx, size.cy);
    drawNineGridOnClear(written.g.get(), written.dib, frame.get(), whole, {44, 69, 18, 23});
    drawNineGrid(drawn.g.get(), frame.get(), whole, {44, 69, 18, 23});
    // Compares four bytes per pixel over the whole buffer, 1,623,496 bytes at 742 x 547.
    EXPECT_EQ(std::memcmp(written.dib.pixels(), drawn.dib.pixels(), static_cast<std::size_t>(size.cx) * size.cy * 4), 0)
        << size.cx << " x " << size.cy;
  }
}

TEST(Pictures, APictureWrittenAtItsSizeIsWhatGdiPlusDraws) {
  // Every alpha with scattered colours, in a straight-alpha picture and an opaque 24-bit one;
  // placed inside the surface, at its corner, off whole pixels and past its edge.
  BitmapPtr straight;
  // A null scan0 with stride 0 makes GDI+ allocate the pixel memory; straight is set only on
  // success and checked right after.
  if (GpBitmap* made = nullptr;
      Gdiplus::DllExports::GdipCreateBitmapFromScan0(64, 48, 0, PixelFormat32bppARGB, nullptr, &made) == Gdiplus::Ok)
    straight.reset(made);
  ASSERT_TRUE(straight);
  std::uint32_t seed = 12345;
  // A linear congruential step in 32-bit unsigned arithmetic, wrapping on overflow, so the colours
  // repeat identically every run.
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  {
    const LockedPixels pixels(straight.get(), 0, 0, 64, 48, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    ASSERT_TRUE(pixels);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) pixels.row(y)[x] = (static_cast<std::uint32_t>((y * 64 + x) % 256) << 24) | (next() >> 8);
  }
  // A 24-bit encoded picture, decoded with the third flag set.
  OwnedImage opaque = imageFromBytes(test::encodedBmp(30, 20, [&](int, int) { return next() & 0xFFFFFFu; }), false, true);
  ASSERT_TRUE(opaque);
  // The same every-alpha picture premultiplied, as a decoded copy holds it.
  BitmapPtr premultiplied = createSurface(64, 48);
  ASSERT_TRUE(premultiplied);
  if (GraphicsPtr g = graphicsFor(premultiplied.get())) {
    // Copy mode stores each source pixel converted to the surface's format rather than blended
    // over what was there.
    Gdiplus::DllExports::GdipSetCompositingMode(g.get(), Gdiplus::CompositingModeSourceCopy);
    Gdiplus::DllExports::GdipDrawImageRect(g.get(), straight.get(), 0, 0, 64, 48);
  }
  struct Case {
    const char* name;
    GpImage* picture;
    float x, y;
  };
  // Placed inside, at the origin, half a pixel over, at (40, 40) so the 64 x 48 picture runs past
  // the right and bottom of the 80 x 60 surface, and two premultiplied placements.
  const Case cases[] = {{"straight alpha, inside", straight.get(), 5, 7},
                        {"straight alpha, at the corner", straight.get(), 0, 0},
                        {"straight alpha, off whole pixels", straight.get(), 5.5f, 7},
                        {"straight alpha, past the edge", straight.get(), 40, 40},
                        {"24-bit", opaque.get(), 11, 3},
                        {"premultiplied", premultiplied.get(), 5, 7},
                        {"premultiplied, off whole pixels", premultiplied.get(), 5, 7.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas written(80, 60), drawn(80, 60);
    drawImageOnClear(written.g.get(), written.bitmap.get(), c.picture, c.x, c.y);
    // The reference draw is at the picture's own width and height, the size drawImageOnClear draws
    // at.
    Gdiplus::DllExports::GdipDrawImageRect(drawn.g.get(), c.picture, c.x, c.y, static_cast<float>(imageWidth(c.picture)),
                                           static_cast<float>(imageHeight(c.picture)));
    EXPECT_EQ(differingPixels(written.bitmap.get(), drawn.bitmap.get()), 0);
  }
}

TEST(Pictures, APlainBmpIsReadToThePixelsGdiPlusDecodesItTo) {
  // The layouts of a 24-bit file (row padding, both row orders, the longer headers, a gap before
  // the pixels, bytes after them) and a card-sized picture of scattered colours; each read
  // straight and decoded by GDI+ and drawn into a premultiplied picture.
  std::uint32_t seed = 777;
  // Each call advances the shared seed, so every layout gets fresh colours while the run stays
  // repeatable.
  const auto scattered = [&](int, int) { return (seed = seed * 1103515245u + 12345u) >> 8; };
  // Sizes from 1 x 1 up to 130 x 70, with info header sizes of 40, 108 and 124 and one layout with
  // a 16-byte gap before the pixels.
  const test::BmpLayout layouts[] = {{1, 1},           {3, 2, false},           {5, 4},
                                     {6, 3, false, 108}, {7, 5, true, 124},      {3, 3, true, 40, 16},
                                     {130, 70, false}};
  for (const test::BmpLayout& layout : layouts) {
    for (const bool trailing : {false, true}) {
      SCOPED_TRACE(testing::Message() << layout.width << " x " << layout.height << ", header " << layout.infoSize
                                      << ", gap " << layout.gap << (trailing ? ", trailing bytes" : ""));
      // The trailing case appends bytes after the pixel data, which both readers must ignore.
      const std::string bytes = test::bmpBytes(layout, scattered) + (trailing ? "trailing" : "");
      // The same bytes read two ways: with default flags, and with the third flag set as the GDI+
      // decoded reference.
      OwnedImage read = imageFromBytes(bytes);
      OwnedImage decoded = imageFromBytes(bytes, false, true);
      ASSERT_TRUE(read);
      ASSERT_TRUE(decoded);
      Canvas drawn(layout.width, layout.height);
      // Drawing the decoded picture into a canvas turns it into the premultiplied pixels that read
      // is compared with.
      Gdiplus::DllExports::GdipDrawImageRectI(drawn.g.get(), decoded.get(), 0, 0, layout.width, layout.height);
      Gdiplus::PixelFormat format = 0;
      Gdiplus::DllExports::GdipGetImagePixelFormat(read.get(), &format);
      // The default read must yield 32-bit premultiplied ARGB, so the comparison is pixel word
      // against pixel word.
      EXPECT_EQ(format, PixelFormat32bppPARGB);
      ASSERT_EQ(imageWidth(read.get()), layout.width);
      ASSERT_EQ(imageHeight(read.get()), layout.height);
      EXPECT_EQ(differingPixels(read.get(), drawn.bitmap.get()), 0);
    }
  }
}

TEST(Pictures, AnOpaquePictureWrittenAtItsSizeIsWhatGdiPlusDraws) {
  // Over an opaque, a translucent and a clear background; inside, past either edge and cut by
  // the clip. A picture with one pixel short of opaque, or placed off whole pixels, is refused
  // and leaves the surface alone.
  std::uint32_t seed = 4242;
  const auto scattered = [&](int, int) { return (seed = seed * 1103515245u + 12345u) >> 8; };
  // Read with default flags, which the test above shows gives a premultiplied picture.
  OwnedImage opaque = imageFromBytes(test::bmpBytes({30, 20}, scattered));
  BitmapPtr straight;
  if (GpBitmap* made = nullptr;
      Gdiplus::DllExports::GdipCreateBitmapFromScan0(16, 12, 0, PixelFormat32bppARGB, nullptr, &made) == Gdiplus::Ok)
    straight.reset(made);
  BitmapPtr almost;
  if (GpBitmap* made = nullptr;
      Gdiplus::DllExports::GdipCreateBitmapFromScan0(16, 12, 0, PixelFormat32bppARGB, nullptr, &made) == Gdiplus::Ok)
    almost.reset(made);
  ASSERT_TRUE(opaque && straight && almost);
  {
    const LockedPixels a(straight.get(), 0, 0, 16, 12, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    const LockedPixels b(almost.get(), 0, 0, 16, 12, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) a.row(y)[x] = b.row(y)[x] = 0xFF000000u | scattered(x, y);
    // Only the bottom-right pixel of almost drops below full alpha, so that one pixel decides
    // whether it may be written.
    b.row(11)[15] = 0xFE336699u;
  }
  struct Case {
    const char* name;
    GpImage* picture;
    float x, y;
    RectF clip;
    bool written;
  };
  // Covers the whole 60 x 40 canvas, so cases using it are not clipped.
  const RectF all{0, 0, 60, 40};
  const Case cases[] = {{"premultiplied, inside", opaque.get(), 5, 6, all, true},
                        {"premultiplied, past the top-left", opaque.get(), -7, -3, all, true},
                        {"premultiplied, past the bottom-right", opaque.get(), 45, 30, all, true},
                        {"premultiplied, cut by the clip", opaque.get(), 5, 6, {10, 8, 12, 40}, true},
                        {"straight alpha, all opaque", straight.get(), 20, 10, all, true},
                        {"straight alpha, one pixel translucent", almost.get(), 20, 10, all, false},
                        {"the translucent pixel clipped away", almost.get(), 20, 10, {0, 0, 35, 21}, true},
                        {"off whole pixels", opaque.get(), 5.5f, 6, all, false}};
  // An opaque, a half-translucent and a fully clear background; an opaque picture must replace
  // each of them the same way.
  const ColourWord backgrounds[] = {argb(rgb(10, 120, 200), 255), argb(rgb(200, 40, 10), 128), 0};
  for (const ColourWord background : backgrounds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", background " << std::hex << background);
      Canvas written(60, 40), drawn(60, 40);
      GdipGraphicsClear(written.g.get(), background);
      GdipGraphicsClear(drawn.g.get(), background);
      // writeOpaqueImage reports whether it wrote; that must match the case before the pixels are
      // compared.
      ASSERT_EQ(writeOpaqueImage(written.bitmap.get(), c.picture, c.x, c.y, c.clip), c.written);
      // When the write is refused the drawn canvas is not drawn on, so equality proves the refused
      // call changed nothing.
      if (c.written) {
        // The clip is applied to the GDI+ side here, while writeOpaqueImage takes it as an
        // argument.
        clipToRect(drawn.g.get(), c.clip);
        Gdiplus::DllExports::GdipDrawImageRect(drawn.g.get(), c.picture, c.x, c.y,
                                               static_cast<float>(imageWidth(c.picture)),
                                               static_cast<float>(imageHeight(c.picture)));
      }
      EXPECT_EQ(differingPixels(written.bitmap.get(), drawn.bitmap.get()), 0);
    }
  }
}

TEST(Pictures, APictureKeptOverAFewColoursIsWhatGdiPlusDrawsWherever) {
  // A translucent picture of every alpha, drawn at its size through what it kept over a few
  // colours: at other places, cut by the clip and past the edges, over more colours and with
  // the graphics set to copy, it must still be what GDI+ draws there. Over pixels of more than
  // four colours, under a clip of another shape or off whole pixels, with a transform or off
  // whole pixels itself, GDI+ draws it.
  BitmapPtr picture = createSurface(23, 17);
  {
    // Locked without a format argument, unlike the straight-alpha bitmaps above.
    const LockedPixels p(picture.get(), 0, 0, 23, 17, Gdiplus::ImageLockModeWrite);
    std::uint32_t seed = 99;
    for (int y = 0; y < 17; ++y) {
      for (int x = 0; x < 23; ++x) {
        // Alpha comes from the top 8 bits of each step.
        const std::uint32_t a = (seed = seed * 1103515245u + 12345u) >> 24;
        // Each channel is reduced modulo alpha plus one, so it never exceeds alpha; with alpha 0
        // every channel is 0, with alpha 100 each lies in 0 to 100.
        const auto channel = [&] { return ((seed = seed * 1103515245u + 12345u) >> 8) % (a + 1); };
        p.row(y)[x] = a << 24 | channel() << 16 | channel() << 8 | channel();
      }
    }
  }
  enum Under { kOneColour, kOtherColour, kTwoColours, kTranslucent, kFiveColours };
  enum Setting { kPlain, kClip, kClipOffPixels, kTwoRectClip, kTransform, kSourceCopy };
  struct Case {
    const char* name;
    Under under;
    Setting setting;
    float x, y;
    std::optional<bool> kept;  // drawn through what is kept; none: either way
  };
  const Case cases[] = {
      {"first, inside", kOneColour, kPlain, 4, 5, true},
      {"elsewhere", kOneColour, kPlain, 30, 20, true},
      {"past the top-left", kOneColour, kPlain, -6, -4, true},
      {"past the bottom-right", kOneColour, kPlain, 50, 36, true},
      {"cut by the clip", kOneColour, kClip, 10, 8, true},
      {"over another colour", kOtherColour, kPlain, 12, 9, true},
      {"copied, not blended", kOtherColour, kSourceCopy, 12, 9, true},
      {"over two colours", kTwoColours, kPlain, 12, 9, true},
      {"over five colours", kFiveColours, kPlain, 12, 9, false},
      {"over a translucent colour", kTranslucent, kPlain, 12, 9, true},
      // Wine's GDI+ clips on whole pixels anyway.
      {"clip off whole pixels", kOneColour, kClipOffPixels, 10, 8, std::nullopt},
      {"two-part clip", kOneColour, kTwoRectClip, 10, 8, false},
      {"transform", kOneColour, kTransform, 10, 8, false},
      {"off whole pixels", kOneColour, kPlain, 10.5f, 8, false},
  };
  // kept is shared by every case in order, so later cases run against layers kept by earlier ones;
  // the first case is what fills it.
  DrawnOverColours kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas through(64, 48), drawn(64, 48);
    for (Canvas* canvas : {&through, &drawn}) {
      GpGraphics* g = canvas->g.get();
      switch (c.under) {
        case kOneColour: GdipGraphicsClear(g, argb(rgb(239, 244, 250))); break;
        case kOtherColour: GdipGraphicsClear(g, argb(rgb(73, 128, 202))); break;
        case kTwoColours:
          GdipGraphicsClear(g, argb(rgb(239, 244, 250)));
          // A dark band covering columns 20 to 48, leaving the light background on both sides.
          fillRect(g, rectF(20, 0, 30, 48), argb(rgb(20, 20, 20)));
          break;
        case kTranslucent: GdipGraphicsClear(g, argb(rgb(239, 244, 250), 200)); break;
        case kFiveColours:
          GdipGraphicsClear(g, argb(rgb(239, 244, 250)));
          // Four 4-pixel bands from column 14 to 29 with red 0, 40, 80 and 120, plus the
          // background: five colours under the picture.
          for (int i = 0; i < 4; ++i) fillRect(g, rectF(14 + 4 * i, 0, 5, 48), argb(rgb(40 * i, 20, 20)));
          break;
      }
      switch (c.setting) {
        case kClip: clipToRect(g, rectF(14, 10, 9, 30)); break;
        case kClipOffPixels: clipToRect(g, {14.5f, 10, 9, 30}); break;
        case kTwoRectClip:
          clipToRect(g, rectF(10, 8, 5, 5));
          Gdiplus::DllExports::GdipSetClipRect(g, 20, 15, 6, 6, Gdiplus::CombineModeUnion);
          break;
        // Appending moves everything drawn by 3 and 1 device pixels.
        case kTransform: Gdiplus::DllExports::GdipTranslateWorldTransform(g, 3, 1, Gdiplus::MatrixOrderAppend); break;
        case kSourceCopy: Gdiplus::DllExports::GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceCopy); break;
        default: break;
      }
    }
    // Snapshot of the kept layers, to show whether this draw adds any.
    const DrawnOverColours before = kept;
    // Drawn through what kept holds, which it may also extend; the reference below is
    // drawImageNatural with false.
    drawImageNaturalOverColours(through.g.get(), through.bitmap.get(), picture.get(), rectF(c.x, c.y, 5, 5), kept);
    drawImageNatural(drawn.g.get(), picture.get(), rectF(c.x, c.y, 5, 5), false);
    EXPECT_EQ(differingPixels(through.bitmap.get(), drawn.bitmap.get()), 0);
    // Only a draw through what is kept keeps anything new.
    const auto unders = [](const DrawnOverColours& d) {
      std::vector<std::uint32_t> colours;
      for (const DrawnOverColours::Layer& layer : d.layers) colours.push_back(layer.under);
      return colours;
    };
    if (c.kept == true) {
      EXPECT_EQ(kept.picture, picture.get());
      // Pixel (0, 47) is never covered by the picture or a band in any case, so it holds the
      // background colour the draw was made over.
      const LockedPixels corner(through.bitmap.get(), 0, 47, 1, 1, Gdiplus::ImageLockModeRead);
      const std::vector<std::uint32_t> colours = unders(kept);
      // A kept draw must have a layer made over that background colour.
      EXPECT_NE(std::find(colours.begin(), colours.end(), corner.row(0)[0]), colours.end());
    } else if (c.kept == false) {
      // A draw left to GDI+ must not change the kept background colours.
      EXPECT_EQ(unders(kept), unders(before));
    }
  }
}

TEST(Pictures, AlphaGoesThroughTheColourMatrix) {
  OwnedImage grid = imageFromBytes(test::readFixture("pictures/nine_grid.png"));
  ASSERT_TRUE(grid);
  Canvas c(60, 30);
  // The last argument is the alpha applied through the colour matrix; 102 should give an opaque
  // pixel an alpha of about 102.
  drawImageAlpha(c.g.get(), grid.get(), rectF(0, 0, 30, 30), 102);
  drawImageAlpha(c.g.get(), grid.get(), rectF(30, 0, 30, 30), 255);
  EXPECT_NEAR(alphaOf(c.at(15, 15)), 102, 2);
  EXPECT_GE(alphaOf(c.at(45, 15)), 254);
  Canvas n(60, 60);
  // The nine-grid form takes the same trailing alpha, here 51, and applies it to corners and
  // centre alike.
  drawNineGrid(n.g.get(), grid.get(), rectF(0, 0, 60, 60), {10, 10, 10, 10}, 51);
  EXPECT_NEAR(alphaOf(n.at(3, 3)), 51, 2);
  EXPECT_NEAR(alphaOf(n.at(30, 30)), 51, 2);
}

TEST(Pictures, NaturalSizeCentres) {
  OwnedImage grid = imageFromBytes(test::readFixture("pictures/nine_grid.png"));
  Canvas c(50, 50);
  // A 30 x 30 picture centred in 50 x 50 starts at (50 - 30) / 2 = 10 and covers 10 to 39, so 9
  // and 41 stay clear.
  drawImageNatural(c.g.get(), grid.get(), rectF(0, 0, 50, 50), true);  // at (10, 10)
  EXPECT_EQ(alphaOf(c.at(9, 9)), 0);
  EXPECT_TRUE(opaqueRed(c.at(11, 11)));
  EXPECT_TRUE(opaqueRed(c.at(38, 38)));
  EXPECT_EQ(alphaOf(c.at(41, 41)), 0);
}

TEST(Pictures, AnimatedGifFramesAndDelays) {
  // The third flag set keeps the GIF decoded, so its frames stay reachable.
  OwnedImage gif = imageFromBytes(test::readFixture("pictures/three_frames.gif"), false, true);
  ASSERT_TRUE(gif);
  EXPECT_TRUE(gif.keptDecoded());
  EXPECT_EQ(frameCount(gif.get()), 3);
  // One delay per frame in order, zero included.
  EXPECT_EQ(frameDelays(gif.get()), (std::vector<int>{10, 0, 20}));
  // Selects the second frame, indices starting at 0; the pixel checked below is green in it.
  ASSERT_TRUE(selectFrame(gif.get(), 1));
  Canvas c(16, 12);
  drawImage(c.g.get(), gif.get(), rectF(0, 0, 16, 12));
  EXPECT_GT(greenOf(c.at(15, 0)), 150);
  EXPECT_LT(redOf(c.at(15, 0)), 100);
}

TEST(Pictures, StillPictureHasOneFrame) {
  OwnedImage still = imageFromBytes(test::readFixture("pictures/nine_grid.png"), false, true);
  ASSERT_TRUE(still);
  EXPECT_EQ(frameCount(still.get()), 1);
  // A still picture reports no delays rather than one zero delay.
  EXPECT_TRUE(frameDelays(still.get()).empty());
}

TEST(Text, MissingFamilyFallsBackToDefaultFamily) {
  ASSERT_TRUE(engine().defaultFont);
  // The family the engine's default font uses, taken as the expected fallback.
  const std::string fallback = fontFamilyName(engine().defaultFont.get());
  EXPECT_FALSE(fallback.empty());
  // An unknown family still yields a font, carrying the default family.
  FontPtr font = createFont("No Such Family 7f3a", 14);
  ASSERT_TRUE(font);
  EXPECT_EQ(fontFamilyName(font.get()), fallback);
}

TEST(Text, GbkRoundTripsThroughWideText) {
  const std::string text = "星河助手 丨 Beta1.1.0820";
  // widen must decode the narrow source text, and narrow must return exactly the same bytes.
  EXPECT_EQ(widen(text), L"星河助手 丨 Beta1.1.0820");
  EXPECT_EQ(narrow(widen(text)), text);
}

TEST(Text, FormatPropertiesReadBack) {
  // The format must be created before its properties are used.
  TextFormat f;
  ASSERT_TRUE(f.create());
  // With an argument the accessor sets and returns the value; without one it reads it back.
  EXPECT_EQ(f.alignment(1), 1);
  EXPECT_EQ(f.alignment(), 1);
  EXPECT_EQ(f.hotkeyPrefix(1), 1);
  EXPECT_EQ(f.hotkeyPrefix(), 1);
  f.formatFlags(0x1000);
  EXPECT_EQ(f.formatFlags(), 0x1000);
}

// Counts any pixel with nonzero alpha, so text, outline and halo all count as covered.
int coveredPixels(const Canvas& c) {
  return c.countWhere([](ColourWord p) { return alphaOf(p) > 0; });
}

TEST(Text, HaloSurroundsTheTextInTheAutomaticColour) {
  FontPtr font = createFont("宋体", 16);
  ASSERT_TRUE(font);
  // Same text four times: plain, outlined, with a halo, and light text outlined.
  Canvas plain(80, 30), outline(80, 30), halo(80, 30), light(80, 30);
  const RectF r = rectF(6, 6, 70, 20);
  drawText(plain.g.get(), r, "星河", font.get(), argb(0));
  drawText(outline.g.get(), r, "星河", font.get(), argb(0), nullptr, kEffectOutline);
  drawText(halo.g.get(), r, "星河", font.get(), argb(0), nullptr, kEffectHalo);
  drawText(light.g.get(), r, "星河", font.get(), argb(0xFFFFFF), nullptr, kEffectOutline);
  // Plain text must touch more than 20 pixels for the coverage comparisons below to mean anything.
  const int bare = coveredPixels(plain);
  ASSERT_GT(bare, 20);
  EXPECT_GT(coveredPixels(outline), bare);
  EXPECT_GT(coveredPixels(halo), bare);
  // Dark text gets a white halo, light text a dark one.
  EXPECT_GT(outline.countWhere([](ColourWord p) { return alphaOf(p) > 0 && redOf(p) > 200; }), 0);
  EXPECT_GT(light.countWhere([](ColourWord p) { return alphaOf(p) > 0 && redOf(p) < 60; }), 0);
  // Black text gets white at alpha 85, white text black at alpha 75.
  EXPECT_EQ(autoHaloColour(argb(0)), argb(0xFFFFFF, 85));
  EXPECT_EQ(autoHaloColour(argb(0xFFFFFF)), argb(0, 75));
}

TEST(Text, MeasuresCharacterRanges) {
  FontPtr font = createFont("宋体", 12);
  Canvas c(10, 10);
  RectF whole, second;
  ASSERT_TRUE(measureText(c.g.get(), "AB", font.get(), rectF(0, 0, 200, 40), nullptr, &whole));
  // Range start 2 with length 1 is the second character, the B, so its box starts right of 0 and
  // is narrower than the whole string.
  ASSERT_TRUE(measureCharRange(c.g.get(), "AB", font.get(), rectF(0, 0, 200, 40), nullptr, 2, 1, &second));
  EXPECT_GT(whole.width, second.width);
  EXPECT_GT(second.x, 0);
  // A start of 0 is refused, so ranges count characters from 1.
  EXPECT_FALSE(measureCharRange(c.g.get(), "AB", font.get(), rectF(0, 0, 200, 40), nullptr, 0, 1, &second));
}

TEST(Clipping, ClipLimitsFills) {
  Canvas c(20, 20);
  clipToRect(c.g.get(), rectF(0, 0, 5, 5));
  fillRect(c.g.get(), rectF(0, 0, 20, 20), argb(rgb(255, 0, 0)));
  EXPECT_TRUE(opaqueRed(c.at(2, 2)));
  EXPECT_EQ(alphaOf(c.at(8, 8)), 0);
  // The visible clip bounds read back as exactly the clipped rectangle.
  EXPECT_EQ(visibleClipBounds(c.g.get()), rectF(0, 0, 5, 5));
  // After reset the same fill reaches beyond the old clip.
  resetClip(c.g.get());
  fillRect(c.g.get(), rectF(0, 0, 20, 20), argb(rgb(255, 0, 0)));
  EXPECT_TRUE(opaqueRed(c.at(8, 8)));
}

TEST(Engine, StartedStateIsComplete) {
  EngineState& s = engine();
  // A started engine has a nonzero GDI+ token and a default cursor.
  EXPECT_NE(s.gdiplusToken, 0u);
  EXPECT_NE(s.defaultCursor, nullptr);
  EXPECT_TRUE(startEngine());  // a second start changes nothing
#ifdef XH_HAVE_PICTURES  // the program hands its caption sprites in at start
  ASSERT_TRUE(s.iconStrip);
  // The caption sprite strip is 729 x 20 when pictures are built in.
  EXPECT_EQ(imageWidth(s.iconStrip.get()), 729);
  EXPECT_EQ(imageHeight(s.iconStrip.get()), 20);
#endif
  WNDCLASSEXW wc{sizeof(wc)};
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), kEngineClassName, &wc));
  // The engine's window class is registered with CS_DBLCLKS as its only style.
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
}

TEST(Engine, ScratchBufferOnlyGrows) {
  // Keeps the larger of each requested dimension: after 100 x 50 then 40 x 200 the buffer is at
  // least 100 x 200.
  DibSurface& a = ensureScratchBuffer(100, 50);
  EXPECT_GE(a.width(), 100);
  ensureScratchBuffer(40, 200);
  EXPECT_GE(engine().scratch.width(), 100);
  EXPECT_GE(engine().scratch.height(), 200);
}

TEST(Engine, TopWindowDefaultsCentreInTheWorkArea) {
  // With no parent, the window gets a default 380 x 250 size and is centred but not shown.
  HWND w = createTopWindow(nullptr, "关于");
  ASSERT_NE(w, nullptr);
  RECT r{}, work{};
  GetWindowRect(w, &r);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(r.right - r.left, 380);
  EXPECT_EQ(r.bottom - r.top, 250);
  // The left edge is half the spare work-area width; a 1920-wide work area gives (1920 - 380) / 2
  // = 770.
  EXPECT_EQ(r.left, (work.right - work.left - 380) / 2);
  EXPECT_FALSE(IsWindowVisible(w));
  wchar_t title[16] = {};
  GetWindowTextW(w, title, 16);
  EXPECT_STREQ(title, L"关于");
  DestroyWindow(w);
}

}  // namespace
}  // namespace xh
