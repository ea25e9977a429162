// Every picture drawn stretched keeps clean edges: an opaque picture stays opaque, and keeps its
// own colour, out to the last row and column of the place it is stretched over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/ui_driver.h"
#include "ui/core/button.h"
#include "ui/primitives/drawing.h"
#include "ui/core/image_box.h"

namespace xh {
namespace {

using test::describeColour;
using test::sameColour;
using test::TestWindow;
using test::TestWindowOptions;

constexpr RgbValue kPictureColour = rgb(200, 40, 40);
constexpr ColourWord kOpaquePicture = 0xFFC82828;
constexpr RgbValue kThemeColour = rgb(20, 40, 220);

// A pixel of the place the picture was stretched over, in that place's own coordinates.
using PixelAt = std::function<ColourWord(int x, int y)>;

// Each user of a stretched draw: it stretches `picture` over a width x height place and hands
// a reader of that place to `check` while everything is still alive.
struct StretchedDraw {
  const char* what;
  std::function<void(const std::string& picture, int width, int height, const std::function<void(const PixelAt&)>& check)>
      draw;
  int inset;  // rows and columns at the edge that belong to something else (a window border)
};

const StretchedDraw kDraws[] = {
    {"the drawing primitive",
     [](const std::string& picture, int w, int h, const auto& check) {
       BitmapPtr surface = createSurface(w, h);
       GraphicsPtr g = graphicsFor(surface.get());
       OwnedImage image = imageFromBytes(picture);
       drawImage(g.get(), image.get(), rectF(0, 0, w, h));
       check([&](int x, int y) { return pixelAt(surface.get(), x, y); });
     },
     0},
    {"image box draw mode 1",
     [](const std::string& picture, int w, int h, const auto& check) {
       TestWindow window;
       ImageBox box;
       ImageBoxOptions o;
       o.drawMode = kDrawStretched;
       ASSERT_TRUE(box.create(window.hwnd(), rectF(10, 10, w, h), picture, o));
       window.ui().pump();
       check([&](int x, int y) { return pixelAt(box.surface(), x, y); });
     },
     0},
    {"button image mode 1",
     [](const std::string& picture, int w, int h, const auto& check) {
       TestWindow window;
       Button button;
       ASSERT_TRUE(button.create(window.hwnd(), 10, 10, static_cast<float>(w), static_cast<float>(h), ""));
       button.stateImages(picture, std::nullopt, std::nullopt, std::nullopt, kImageStretched);
       window.ui().pump();
       check([&](int x, int y) { return pixelAt(button.surface(), x, y); });
     },
     0},
    {"window background mode 1",
     [](const std::string& picture, int w, int h, const auto& check) {
       HostOptions o = TestWindow::plainHost(kThemeColour);
       o.backgroundPicture = picture;
       o.backgroundMode = 1;
       o.cornerStyle = 0;  // square: the picture fills the window inside a one-pixel border
       o.fadeEdges = false;
       TestWindowOptions size;
       size.width = w;
       size.height = h;
       TestWindow window(o, size);
       window.ui().pump();
       check([&](int x, int y) { return window.framePixel(x, y); });
     },
     2},
};

struct Stretch {
  const char* what;
  int pictureWidth, pictureHeight, width, height;
};

const Stretch kStretches[] = {
    {"a few pixels blown up", 4, 3, 160, 90},
    {"uneven factors", 7, 11, 123, 77},
    {"shrunk", 300, 200, 150, 120},
};

TEST(StretchedPicture, OuterRowsAndColumnsOfAnOpaquePictureStayOpaque) {
  for (const StretchedDraw& d : kDraws) {
    for (const Stretch& s : kStretches) {
      SCOPED_TRACE(std::string(d.what) + ", " + s.what);
      const std::string picture = test::solidPicture(s.pictureWidth, s.pictureHeight, kPictureColour);
      d.draw(picture, s.width, s.height, [&](const PixelAt& at) {
        const int first = d.inset, lastX = s.width - 1 - d.inset, lastY = s.height - 1 - d.inset;
        int bad = 0;
        std::string firstBad;
        auto probe = [&](int x, int y) {
          const ColourWord c = at(x, y);
          if (alphaOf(c) >= 254 && sameColour(c, kOpaquePicture, 4)) return;
          if (bad++ == 0) firstBad = std::to_string(x) + "," + std::to_string(y) + ": " + describeColour(c);
        };
        for (int x = first; x <= lastX; ++x) {
          probe(x, first);
          probe(x, lastY);
        }
        for (int y = first; y <= lastY; ++y) {
          probe(first, y);
          probe(lastX, y);
        }
        EXPECT_EQ(bad, 0) << "first at " << firstBad;
      });
    }
  }
}

}  // namespace
}  // namespace xh
