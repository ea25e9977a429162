// The program's pictures and their embedded larger drawings, as the program starts the engine:
// every larger drawing is the picture's size times its scale and the engine draws from it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "assets/picture_ids.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

using namespace Gdiplus::DllExports;

int scaled(int size, float scale) { return static_cast<int>(std::floor(size * scale + 0.5f)); }

// Sheets whose cells would not be whole at 1.5, and the skins, have only the 2x drawing.
const std::set<int> kWithoutOneAndHalf = {IDR_ICON_STRIP, IDR_CHECKBOX_STRIP, IDR_BUTTON_SKIN, IDR_SKIN_1,
                                          IDR_SKIN_2,     IDR_SKIN_3,         IDR_SKIN_4,      IDR_SKIN_5};

TEST(PictureDrawings, EveryPictureHasItsLargerDrawingsAtItsSizeTimesTheirScale) {
  for (int id = IDR_FIRST_PICTURE; id <= IDR_LAST_PICTURE; ++id) {
    OwnedImage picture = imageFromBytes(resourceBytes(id), id == IDR_ICON_STRIP);
    ASSERT_TRUE(picture) << id;
    const int w = imageWidth(picture.get()), h = imageHeight(picture.get());
    struct Scale {
      float scale;
      int offset;
      bool expected;
    };
    const Scale scales[] = {{1.5f, IDR_OFFSET_150, !kWithoutOneAndHalf.contains(id)}, {2.0f, IDR_OFFSET_200, true}};
    for (const Scale& s : scales) {
      OwnedImage larger = imageFromBytes(resourceBytes(id + s.offset));
      ASSERT_EQ(static_cast<bool>(larger), s.expected) << id << " at " << s.scale;
      if (!larger) continue;
      EXPECT_EQ(imageWidth(larger.get()), scaled(w, s.scale)) << id << " at " << s.scale;
      EXPECT_EQ(imageHeight(larger.get()), scaled(h, s.scale)) << id << " at " << s.scale;
      // The engine knows it: a graphics at this factor draws it.
      const DrawnPicture drawn = pictureForFactor(picture.get(), s.scale);
      EXPECT_EQ(imageWidth(drawn.image), scaled(w, s.scale)) << id << " at " << s.scale;
    }
    // Without a 1.5 drawing, 1.5 draws from the 2x one, never from the picture itself.
    EXPECT_EQ(imageWidth(pictureForFactor(picture.get(), 1.5f).image),
              scaled(w, kWithoutOneAndHalf.contains(id) ? 2.0f : 1.5f))
        << id;
  }
}

TEST(PictureDrawings, TheMainFramesCornersAtTwoAreThe2xDrawingsPixels) {
  const std::string frameBytes(resourceBytes(IDR_MAIN_FRAME));  // a copy, as hosts keep it
  OwnedImage frame = imageFromBytes(frameBytes);
  OwnedImage twice = imageFromBytes(resourceBytes(IDR_MAIN_FRAME_200));
  ASSERT_TRUE(frame && twice);
  constexpr int kW = 300, kH = 260;
  BitmapPtr surface = createSurface(2 * kW, 2 * kH);
  GraphicsPtr g = graphicsFor(surface.get());
  GdipScaleWorldTransform(g.get(), 2, 2, Gdiplus::MatrixOrderPrepend);
  drawNineGrid(g.get(), frame.get(), rectF(0, 0, kW, kH), {44, 69, 18, 23});
  const int tw = imageWidth(twice.get()), th = imageHeight(twice.get());
  struct Corner {
    const char* name;
    int x0, y0, x1, y1;  // in the 2x drawing
    int dx, dy;          // where it lands on the surface
  };
  const Corner corners[] = {
      {"top left", 0, 0, 88, 138, 0, 0},
      {"top right", tw - 36, 0, tw, 138, 2 * kW - 36, 0},
      {"bottom left", 0, th - 46, 88, th, 0, 2 * kH - 46},
      {"bottom right", tw - 36, th - 46, tw, th, 2 * kW - 36, 2 * kH - 46},
  };
  for (const Corner& c : corners) {
    int differing = 0;
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x)
        differing += pixelAt(twice.get(), x, y) != pixelAt(surface.get(), c.dx + x - c.x0, c.dy + y - c.y0);
    EXPECT_EQ(differing, 0) << c.name;
  }
}

}  // namespace
}  // namespace xh
