/*
 * Checks the colour and rectangle helpers against fixed answers: how a 0x00BBGGRR colour and an
 * optional alpha pack into an ARGB word, half-open hit and overlap tests, intersection and union,
 * pixel rounding that must match the C library exactly, and snapping a scaled rectangle to device
 * pixels. Most tests run a table of cases through one call and report a failing row by its traced
 * inputs. No test shares state with another.
 */
#include "ui/primitives/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace xh {
namespace {

TEST(ColourWord, AlphaRules) {
  struct Case {
    RgbValue colour;
    std::optional<int> alpha;
    ColourWord expected;
  };
  // Red and blue trade places: 0x123456 has red 0x56 and blue 0x12, giving 0xFE563412, and rgb(53,
  // 137, 221) packs red, green and blue as 0x35, 0x89 and 0xDD under alpha 0x32.
  const Case cases[] = {
      {0, 0, 0x00000000u},                        // fully transparent black clears surfaces
      {0xFFFFFF, std::nullopt, 0xFEFFFFFFu},      // no alpha means 254
      {0xFFFFFF, 255, 0xFEFFFFFFu},               // 255 is kept free
      {0x123456, 254, 0xFE563412u},               // red and blue swap places
      {0, 50, 0x32000000u},
      {rgb(53, 137, 221), 50, 0x323589DDu},
  };
  for (const Case& c : cases) EXPECT_EQ(argb(c.colour, c.alpha), c.expected) << std::hex << c.colour;
}

TEST(RectGeometry, PointInRectIsHalfOpen) {
  const RectF r = rectF(10, 20, 30, 40);
  EXPECT_TRUE(pointInRect(r, 10, 20));
  EXPECT_TRUE(pointInRect(r, 39.5f, 59.5f));
  EXPECT_FALSE(pointInRect(r, 40, 30));  // x at x + width is outside
  EXPECT_FALSE(pointInRect(r, 20, 60));  // y at y + height is outside
  EXPECT_FALSE(pointInRect(r, 9.9f, 30));
}

TEST(RectGeometry, SharedEdgesDoNotOverlap) {
  const RectF a = rectF(0, 0, 10, 10);
  EXPECT_FALSE(rectsOverlap(a, rectF(10, 0, 10, 10)));
  EXPECT_FALSE(rectsOverlap(a, rectF(0, 10, 10, 10)));
  EXPECT_TRUE(rectsOverlap(a, rectF(9, 9, 10, 10)));
  EXPECT_TRUE(rectsOverlap(a, rectF(2, 2, 3, 3)));  // containment
  // Edges are left, top, right and bottom, so the width is 15 - 5 = 10 and the height is 26 - 6 =
  // 20.
  EXPECT_EQ(rectFromEdges(5, 6, 15, 26), rectF(5, 6, 10, 20));
}

TEST(RectGeometry, IntersectionAndUnion) {
  EXPECT_EQ(intersectRects(rectF(0, 0, 10, 10), rectF(5, 5, 10, 10)), rectF(5, 5, 5, 5));
  // Rectangles that only touch give the default, empty rectangle.
  EXPECT_EQ(intersectRects(rectF(0, 0, 10, 10), rectF(10, 0, 5, 5)), RectF{});
  EXPECT_EQ(unionRects(rectF(0, 0, 10, 10), rectF(20, 5, 5, 5)), rectF(0, 0, 25, 10));
  // An empty operand is skipped rather than treated as a box at the origin, which would have
  // stretched the result to (0, 0, 8, 10).
  EXPECT_EQ(unionRects(RectF{}, rectF(3, 4, 5, 6)), rectF(3, 4, 5, 6));
}

TEST(RectGeometry, PixelRoundingIsTheLibrarys) {
  const float big = 8388608.0f, inf = std::numeric_limits<float>::infinity();
  // The values cover signed zeros, tiny magnitudes, halves, 2^23 and beyond where every float is
  // already whole, infinities, and 3e9, which no 32-bit int can hold.
  const float values[] = {0.0f,   -0.0f, 0.5f,  -0.5f,       1.0f,         -1.0f,        2.999999f,
                          -2.999999f, 1e-30f, -1e-30f, 12345.5f, -12345.5f, big - 0.5f, -(big - 0.5f),
                          big,   -big,  1e20f, -1e20f,      inf,          -inf,         3.0e9f};
  for (float v : values) {
    SCOPED_TRACE(v);
    // EXPECT_EQ counts -0.0 as equal to 0.0, so the sign of a zero result is not checked.
    EXPECT_EQ(floorPixel(v), std::floor(v));
    EXPECT_EQ(ceilPixel(v), std::ceil(v));
    EXPECT_EQ(isWholePixel(v), v == std::floor(v));
  }
  // NaN compares unequal to everything, itself included, so it is checked apart from the loop.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(floorPixel(nan)));
  EXPECT_TRUE(std::isnan(ceilPixel(nan)));
  EXPECT_FALSE(isWholePixel(nan));
}

TEST(RectGeometry, ScaledOnWholePixelsOnlyWhereEveryEdgeLandsOnOne) {
  const struct {
    RectF rect;
    float sx, sy;
    std::optional<RectF> device;
  } cases[] = {
      {{3, 2, 130, 70}, 2, 2, RectF{6, 4, 260, 140}},
      {{144, 42, 138, 96}, 1.5f, 1.5f, RectF{216, 63, 207, 144}},
      {{1, 0, 138, 96}, 1.5f, 1.5f, std::nullopt},  // the left edge at 1.5
      {{4, 4, 10, 10}, 1.25f, 1.25f, std::nullopt},  // the far edges at 17.5
      {{4, 4, 12, 8}, 1.25f, 1.25f, RectF{5, 5, 15, 10}},
      {{0, 0, 597, 470}, 1194.0f / 597, 2, RectF{0, 0, 1194, 940}},
      {{2.5f, 1, 10, 10}, 2, 2, RectF{5, 2, 20, 20}},  // off whole logical pixels, on whole device ones
      {{2.25f, 1, 10, 10}, 2, 2, std::nullopt},
      {{-5, -3, 4, 2}, 2, 3, RectF{-10, -9, 8, 6}},
      {{0.1f * 3, 0, 0.7f, 1}, 10, 1, RectF{3, 0, 7, 1}},  // float error is snapped
  };
  // At 1.5, the box at 144, 42 of size 138 x 96 has edges 216, 63, 423 and 207, all whole, so it
  // becomes 216, 63 with size 207 x 144. At 1.25, the box at 4 of size 10 ends at 14 x 1.25 = 17.5
  // and yields no result.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height
                                      << " at " << c.sx << " x " << c.sy);
    EXPECT_EQ(scaledOnWholePixels(c.rect, c.sx, c.sy), c.device);
  }
}

TEST(RectGeometry, MouseWordsAreSigned) {
  // Each half is cut to 16 bits before packing, so -7 and -3 become 0xFFF9 and 0xFFFD.
  const std::intptr_t packed = (static_cast<std::intptr_t>(static_cast<std::uint16_t>(-7)) << 16) |
                               static_cast<std::uint16_t>(-3);
  EXPECT_EQ(loWord(packed), -3);
  EXPECT_EQ(hiWord(packed), -7);
  EXPECT_EQ(loWord(0x00200010), 16);
  EXPECT_EQ(hiWord(0x00200010), 32);
}

TEST(NarrowText, LiteralsAreGbk) {
  const std::string separator = "丨";
  ASSERT_EQ(separator.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(separator[0]), 0xD8);
  EXPECT_EQ(static_cast<unsigned char>(separator[1]), 0xAD);
  EXPECT_EQ(std::string("星河助手").size(), 8u);
}

}  // namespace
}  // namespace xh
