// A program picture with larger drawings, drawn through graphics that scale: which drawing
// shows, that sprite cells and nine-grid borders map pixel to pixel, and that nothing changes
// at factor 1.
#include "ui/primitives/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/pictures.h"

namespace xh {
namespace {

using namespace Gdiplus::DllExports;

// RgbValue is 0x00BBGGRR; pixels read back as 0xAARRGGBB.
constexpr RgbValue kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF;
constexpr ColourWord kOpaqueRed = 0xFFFF0000, kOpaqueGreen = 0xFF00FF00, kOpaqueBlue = 0xFF0000FF,
                     kOpaqueYellow = 0xFFFFFF00;

// A device-sized surface and a graphics on it that draws in logical pixels at `factor`.
struct ScaledCanvas {
  BitmapPtr bitmap;
  GraphicsPtr g;
  ScaledCanvas(int logicalWidth, int logicalHeight, float factor)
      : bitmap(createSurface(static_cast<int>(std::ceil(logicalWidth * factor)),
                             static_cast<int>(std::ceil(logicalHeight * factor)))),
        g(graphicsFor(bitmap.get())) {
    GdipGraphicsClear(g.get(), 0);
    if (factor != 1.0f) GdipScaleWorldTransform(g.get(), factor, factor, Gdiplus::MatrixOrderPrepend);
  }
  ColourWord at(int x, int y) const { return pixelAt(bitmap.get(), x, y); }
  // Device pixels of the box [x0, x1) x [y0, y1) that are not `colour`.
  int otherThan(ColourWord colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) != colour;
    return n;
  }
};

// Registrations made through `larger` last for one test.
class PictureScales : public ::testing::Test {
 protected:
  void larger(const std::string& picture, std::vector<LargerDrawing> drawings) {
    addLargerDrawings(picture, std::move(drawings));
    registered_.push_back(&picture);
  }
  void forget() {
    for (const std::string* p : registered_) forgetLargerDrawings(*p);
    registered_.clear();
  }
  void TearDown() override { forget(); }

 private:
  std::vector<const std::string*> registered_;
};

// One picture in three sizes, one colour each: red 20 x 20, green at 1.5, blue at 2.
struct ThreeSizes {
  std::string one = test::solidPicture(20, 20, kRed);
  std::string oneAndHalf = test::solidPicture(30, 30, kGreen);
  std::string two = test::solidPicture(40, 40, kBlue);
};

using DrawPath = std::function<void(GpGraphics*, GpBitmap*, GpImage*)>;
struct NamedPath {
  const char* name;
  DrawPath draw;
};

// Every way the engine draws a whole picture, each into the logical box (5, 5, 20, 20).
std::vector<NamedPath> drawPaths() {
  return {
      {"drawImage", [](GpGraphics* g, GpBitmap*, GpImage* p) { drawImage(g, p, rectF(5, 5, 20, 20)); }},
      {"drawImageNatural", [](GpGraphics* g, GpBitmap*, GpImage* p) { drawImageNatural(g, p, rectF(5, 5, 20, 20), false); }},
      {"drawImageAlpha", [](GpGraphics* g, GpBitmap*, GpImage* p) { drawImageAlpha(g, p, rectF(5, 5, 20, 20), 254); }},
      {"drawImageRect", [](GpGraphics* g, GpBitmap*, GpImage* p) {
         drawImageRect(g, p, rectF(5, 5, 20, 20), rectF(0, 0, 20, 20));
       }},
      {"drawNineGrid", [](GpGraphics* g, GpBitmap*, GpImage* p) { drawNineGrid(g, p, rectF(5, 5, 20, 20), {4, 4, 4, 4}); }},
      {"drawImageOnClear", [](GpGraphics* g, GpBitmap* s, GpImage* p) { drawImageOnClear(g, s, p, 5, 5); }},
      {"drawImageNaturalOverColours", [](GpGraphics* g, GpBitmap* s, GpImage* p) {
         DrawnOverColours kept;
         drawImageNaturalOverColours(g, s, p, rectF(5, 5, 20, 20), kept);
       }},
  };
}

TEST_F(PictureScales, EachDrawPathShowsTheSmallestDrawingAtOrAboveTheFactor) {
  ThreeSizes sizes;
  larger(sizes.one, {{2.0f, sizes.two}, {1.5f, sizes.oneAndHalf}});
  // A copy of the bytes is the same picture: callers keep pictures in their own strings.
  const std::string copy = sizes.one;
  struct Case {
    float factor;
    ColourWord expected;
  };
  const Case cases[] = {
      {1.0f, kOpaqueRed}, {1.25f, kOpaqueGreen}, {1.5f, kOpaqueGreen}, {1.75f, kOpaqueBlue}, {2.0f, kOpaqueBlue},
      {2.5f, kOpaqueBlue},  // above every drawing: the largest, never the picture itself
  };
  for (const NamedPath& path : drawPaths()) {
    for (const Case& c : cases) {
      OwnedImage picture = imageFromBytes(copy);
      ASSERT_TRUE(picture);
      ScaledCanvas canvas(30, 30, c.factor);
      path.draw(canvas.g.get(), canvas.bitmap.get(), picture.get());
      const int middle = static_cast<int>(15 * c.factor);
      ColourWord got = canvas.at(middle, middle);
      if (std::string(path.name) == "drawImageAlpha") got |= 0xFF000000;  // alpha 254 of 255
      EXPECT_EQ(got & 0xFFF0F0F0, c.expected & 0xFFF0F0F0) << path.name << " at " << c.factor;
    }
  }
}

TEST_F(PictureScales, APictureWithoutLargerDrawingsOrOneReleasedDrawsItself) {
  ThreeSizes sizes;
  larger(sizes.one, {{2.0f, sizes.two}, {1.5f, sizes.oneAndHalf}});
  // Same size, other bytes: not the registered picture.
  OwnedImage other = imageFromBytes(test::solidPicture(20, 20, kYellow));
  ScaledCanvas canvas(30, 30, 2.0f);
  drawImage(canvas.g.get(), other.get(), rectF(5, 5, 20, 20));
  EXPECT_EQ(canvas.at(30, 30), kOpaqueYellow);
  EXPECT_EQ(pictureForFactor(other.get(), 2.0f).image, other.get());

  OwnedImage registered = imageFromBytes(sizes.one);
  const DrawnPicture two = pictureForFactor(registered.get(), 2.0f);
  EXPECT_NE(two.image, registered.get());
  EXPECT_FLOAT_EQ(two.scaleX, 2.0f);
  EXPECT_FLOAT_EQ(two.scaleY, 2.0f);
  EXPECT_EQ(pictureForFactor(registered.get(), 1.0f).image, registered.get());
  GpImage* const gone = registered.get();
  registered.reset();
  EXPECT_EQ(pictureForFactor(gone, 2.0f).image, gone);
}

TEST_F(PictureScales, AtFactorOneEveryPathDrawsAsWithoutLargerDrawings) {
  // A picture with some alpha and detail, so that any change in how it is drawn shows.
  const std::string one = test::encodedBmp(20, 20, [](int x, int y) { return static_cast<RgbValue>((x * 12) | (y * 12) << 8 | 0x400000); });
  const std::string two = test::solidPicture(40, 40, kBlue);
  for (const NamedPath& path : drawPaths()) {
    auto drawn = [&](bool withLarger) {
      if (withLarger) larger(one, {{2.0f, two}});
      OwnedImage picture = imageFromBytes(one);
      ScaledCanvas canvas(30, 30, 1.0f);
      path.draw(canvas.g.get(), canvas.bitmap.get(), picture.get());
      forget();
      std::vector<ColourWord> pixels;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) pixels.push_back(canvas.at(x, y));
      return pixels;
    };
    EXPECT_EQ(drawn(true), drawn(false)) << path.name;
  }
}

TEST_F(PictureScales, SpriteCellsComeFromTheLargerStripWithoutTheirNeighbours) {
  // Two 10 x 10 cells side by side; at 2 the left cell is blue and the right one yellow.
  const std::string strip = test::twoTonePicture(20, 10, 10, kRed, kGreen);
  const std::string strip2 = test::twoTonePicture(40, 20, 20, kBlue, kYellow);
  larger(strip, {{2.0f, strip2}});
  OwnedImage picture = imageFromBytes(strip);
  ScaledCanvas canvas(20, 20, 2.0f);
  drawImageRect(canvas.g.get(), picture.get(), rectF(5, 5, 10, 10), rectF(10, 0, 10, 10));
  EXPECT_EQ(canvas.otherThan(kOpaqueYellow, 10, 10, 30, 30), 0);
  drawImageRect(canvas.g.get(), picture.get(), rectF(5, 5, 10, 10), rectF(0, 0, 10, 10));
  EXPECT_EQ(canvas.otherThan(kOpaqueBlue, 10, 10, 30, 30), 0);
}

TEST_F(PictureScales, NineGridBordersOfTheLargerDrawingMapPixelToPixel) {
  // Corners, edges and centre in their own colours; the larger drawing uses others, so the
  // colours tell which drawing and which part every device pixel came from.
  auto grid = [](int size, int border, RgbValue corner, RgbValue edge, RgbValue centre) {
    return test::encodedBmp(size, size, [=](int x, int y) {
      const bool edgeX = x < border || x >= size - border, edgeY = y < border || y >= size - border;
      return edgeX && edgeY ? corner : edgeX || edgeY ? edge : centre;
    });
  };
  struct Case {
    float factor;
    float scale;
    int size, border;        // the picture's own size and its borders
    int largeBorder;         // the borders in the larger drawing's pixels, cut at whole pixels
  };
  const Case cases[] = {
      {2.0f, 2.0f, 10, 3, 6},
      {1.5f, 1.5f, 10, 2, 3},
      {1.5f, 1.5f, 10, 3, 5},  // 4.5 pixels: cut at 5, shown 3.33 wide
  };
  constexpr ColourWord kCorner = 0xFF102030, kEdge = 0xFF405060, kCentre = 0xFF708090;
  for (const Case& c : cases) {
    const int large = static_cast<int>(c.size * c.scale);
    const std::string one = grid(c.size, c.border, kRed, kGreen, kBlue);
    const std::string largerOne = grid(large, c.largeBorder, 0x302010, 0x605040, 0x908070);
    larger(one, {{c.scale, largerOne}});
    OwnedImage picture = imageFromBytes(one);
    constexpr int kSide = 40;
    ScaledCanvas canvas(kSide, kSide, c.factor);
    drawNineGrid(canvas.g.get(), picture.get(), rectF(0, 0, kSide, kSide), {c.border, c.border, c.border, c.border});
    const int device = static_cast<int>(kSide * c.factor), b = c.largeBorder;
    const std::string at = "factor " + std::to_string(c.factor) + " border " + std::to_string(c.border);
    EXPECT_EQ(canvas.otherThan(kCorner, 0, 0, b, b), 0) << at;
    EXPECT_EQ(canvas.otherThan(kCorner, device - b, device - b, device, device), 0) << at;
    EXPECT_EQ(canvas.otherThan(kEdge, b, 0, device - b, b), 0) << at;
    EXPECT_EQ(canvas.otherThan(kEdge, 0, b, b, device - b), 0) << at;
    EXPECT_EQ(canvas.otherThan(kCentre, b, b, device - b, device - b), 0) << at;
    forget();
  }
}

TEST_F(PictureScales, AScaledPictureWithoutLargerDrawingsStaysOpaqueToItsEdges) {
  OwnedImage picture = imageFromBytes(test::solidPicture(20, 20, kRed));
  for (const float factor : {1.25f, 1.5f, 2.0f}) {
    ScaledCanvas canvas(20, 20, factor);
    drawImageNatural(canvas.g.get(), picture.get(), rectF(0, 0, 20, 20), false);
    const int device = static_cast<int>(20 * factor);
    EXPECT_EQ(canvas.otherThan(kOpaqueRed, 0, 0, device, device), 0) << factor;
  }
}

// Written straight onto a clear surface, or drawn at its size, through a doubling transform, a
// picture with a drawing of exactly twice its size shows that drawing as GDI+ draws it
// untransformed at the device place; a place off whole device pixels leaves it to GDI+'s scaling.
TEST_F(PictureScales, APictureAtItsSizeOnAScaledSurfaceIsItsLargerDrawingPixelForPixel) {
  const std::string small = test::encodedBmp(8, 6, [](int x, int) { return x < 4 ? kRed : kBlue; });
  const std::string big = test::encodedBmp(16, 12, [](int x, int y) { return (x + y) % 2 ? kGreen : kYellow; });
  larger(small, {{2.0f, big}});
  const OwnedImage picture = imageFromBytes(small);
  const OwnedImage drawing = imageFromBytes(big);
  ASSERT_TRUE(picture && drawing);
  const struct {
    const char* name;
    float x, y;
  } places[] = {{"whole", 3, 2}, {"half a logical pixel", 3.5f, 2}, {"a quarter", 3.25f, 2}};
  for (const bool onClear : {true, false}) {
    for (const auto& place : places) {
      SCOPED_TRACE(::testing::Message() << place.name << (onClear ? ", on clear" : ", natural"));
      ScaledCanvas written(20, 12, 2), drawn(20, 12, 2);
      if (onClear) {
        drawImageOnClear(written.g.get(), written.bitmap.get(), picture.get(), place.x, place.y);
      } else {
        drawImageNatural(written.g.get(), picture.get(), {place.x, place.y, 8, 6}, false);
      }
      if (isWholePixel(place.x * 2)) {
        Gdiplus::DllExports::GdipResetWorldTransform(drawn.g.get());
        Gdiplus::DllExports::GdipDrawImageRect(drawn.g.get(), drawing.get(), place.x * 2, place.y * 2, 16, 12);
      } else {
        drawImageNatural(drawn.g.get(), picture.get(), {place.x, place.y, 8, 6}, false);
      }
      int differing = 0;
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) differing += written.at(x, y) != drawn.at(x, y);
      EXPECT_EQ(differing, 0);
      EXPECT_FLOAT_EQ(drawingFactor(written.g.get()), 2.0f);
    }
  }
  // The checks of one-pixel columns come through unblurred.
  ScaledCanvas c(20, 12, 2);
  drawImageOnClear(c.g.get(), c.bitmap.get(), picture.get(), 3, 2);
  EXPECT_EQ(c.at(6, 4), kOpaqueYellow);
  EXPECT_EQ(c.at(7, 4), kOpaqueGreen);
}

TEST_F(PictureScales, TheFactorIsTheWorldTransformsScale) {
  for (const float factor : {1.0f, 1.25f, 1.5f, 2.0f}) {
    ScaledCanvas canvas(4, 4, factor);
    GdipTranslateWorldTransform(canvas.g.get(), 3, 7, Gdiplus::MatrixOrderAppend);
    EXPECT_FLOAT_EQ(drawingFactor(canvas.g.get()), factor);
  }
  EXPECT_FLOAT_EQ(drawingFactor(nullptr), 1.0f);
}

}  // namespace
}  // namespace xh
