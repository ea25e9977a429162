// A picture drawn at its own size over a surface of few colours, pixel for pixel as GDI+ draws
// it: GDI+ draws it once over each colour and the results are kept, so that the many rows of a
// list that share their background are written without GDI+.
#include "ui/primitives/drawing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace xh {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// At most this many distinct colours under the picture take the kept path, and at most this many
// drawn layers are kept for one picture.
constexpr std::size_t kMostColoursKept = 4;

// The colours of the box, in the order met; none when there are more than the most kept.
std::optional<std::vector<std::uint32_t>> fewColours(GpBitmap* surface, int x, int y, int width, int height) {
  const LockedPixels pixels(surface, x, y, width, height, ImageLockModeRead);
  if (!pixels) return std::nullopt;
  std::vector<std::uint32_t> colours;
  // Starts as the complement of the first pixel so that pixel is never taken for a repeat; after
  // that, runs of one colour are skipped without a search.
  std::uint32_t last = ~pixels.row(0)[0];
  for (int row = 0; row < height; ++row) {
    for (const std::uint32_t* p = pixels.row(row); p != pixels.row(row) + width; ++p) {
      if (*p == last) continue;
      last = *p;
      if (std::find(colours.begin(), colours.end(), last) != colours.end()) continue;
      // A fifth distinct colour makes the box too varied, and the caller then draws through GDI+.
      if (colours.size() == kMostColoursKept) return std::nullopt;
      colours.push_back(last);
    }
  }
  return colours;
}

// The settings of `g` that decide how a picture is drawn.
std::array<int, 4> drawingSettings(GpGraphics* g) {
  // The defaults remain if a getter fails; the four values form the key that the kept layers are
  // valid for.
  InterpolationMode interpolation = InterpolationModeDefault;
  PixelOffsetMode offset = PixelOffsetModeDefault;
  CompositingMode compositing = CompositingModeSourceOver;
  CompositingQuality quality = CompositingQualityDefault;
  GdipGetInterpolationMode(g, &interpolation);
  GdipGetPixelOffsetMode(g, &offset);
  GdipGetCompositingMode(g, &compositing);
  GdipGetCompositingQuality(g, &quality);
  return {static_cast<int>(interpolation), static_cast<int>(offset), static_cast<int>(compositing),
          static_cast<int>(quality)};
}

// The whole picture drawn once by GDI+ over the colour, with the settings `g` draws with.
bool keepDrawnOverColour(const std::array<int, 4>& settings, GpImage* image, std::uint32_t under,
                         DrawnOverColours::Layer& kept) {
  // Emptied first, so a failed attempt leaves no half-made layer behind.
  kept = {};
  const int w = imageWidth(image), h = imageHeight(image);
  BitmapPtr scratch = createSurface(w, h);
  GraphicsPtr sg = graphicsFor(scratch.get());
  if (!scratch || !sg) return false;
  {
    const LockedPixels fill(scratch.get(), 0, 0, w, h, ImageLockModeWrite);
    if (!fill) return false;
    // The scratch surface is filled wholly with the colour, so the picture is drawn over exactly
    // what it will cover on the target.
    for (int y = 0; y < h; ++y) std::fill_n(fill.row(y), w, under);
  }
  GdipSetInterpolationMode(sg.get(), static_cast<InterpolationMode>(settings[0]));
  GdipSetPixelOffsetMode(sg.get(), static_cast<PixelOffsetMode>(settings[1]));
  GdipSetCompositingMode(sg.get(), static_cast<CompositingMode>(settings[2]));
  GdipSetCompositingQuality(sg.get(), static_cast<CompositingQuality>(settings[3]));
  GdipDrawImageRect(sg.get(), image, 0, 0, static_cast<float>(w), static_cast<float>(h));
  // The graphics is released before the pixels are locked for reading, so the drawing is complete
  // in the bitmap.
  sg.reset();
  const LockedPixels drawn(scratch.get(), 0, 0, w, h, ImageLockModeRead);
  if (!drawn) return false;
  kept.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Copied row by row because a locked row may be longer than w pixels, while the kept layer is
    // packed with exactly w pixels to a row.
    std::memcpy(&kept.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], drawn.row(y),
                static_cast<std::size_t>(w) * 4);
  }
  kept.under = under;
  return true;
}

}  // namespace

void drawImageNaturalOverColours(GpGraphics* g, GpBitmap* surface, GpImage* image, const RectF& rect,
                                 DrawnOverColours& kept) {
  if (!g || !image) return;
  const int w = imageWidth(image), h = imageHeight(image);
  const RectF placed{rect.x, rect.y, static_cast<float>(w), static_cast<float>(h)};
  auto viaGdiPlus = [&] { drawImageNatural(g, image, placed, false); };
  // Pixels map one to one only with a surface, a non-empty picture, a whole-pixel position and
  // untransformed graphics; any other case goes through GDI+.
  if (!surface || w < 1 || h < 1 || !isWholePixel(rect.x) || !isWholePixel(rect.y) || !identityTransform(g)) {
    return viaGdiPlus();
  }
  const float sw = static_cast<float>(imageWidth(surface)), sh = static_cast<float>(imageHeight(surface));
  const std::optional<RectF> clip = rectangularClip(g, sw, sh);
  if (!clip || !onWholePixels(*clip)) return viaGdiPlus();
  // The part actually written is the placed picture cut by the clip and by the surface's bounds.
  const RectF part = intersectRects(intersectRects(placed, *clip), rectF(0, 0, sw, sh));
  if (part.width <= 0 || part.height <= 0) return;
  const int px = static_cast<int>(part.x), py = static_cast<int>(part.y);
  const int pw = static_cast<int>(part.width), ph = static_cast<int>(part.height);
  const std::optional<std::vector<std::uint32_t>> colours = fewColours(surface, px, py, pw, ph);
  if (!colours) return viaGdiPlus();
  const std::array<int, 4> settings = drawingSettings(g);
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Layers hold only for one picture and one set of settings, so a change of either drops them
  // all.
  if (kept.picture != image || !std::equal(settings.begin(), settings.end(), kept.settings)) {
    kept = {};
    kept.picture = image;
    std::copy(settings.begin(), settings.end(), kept.settings);
  }
  auto layerOf = [&](std::uint32_t under) {
    return std::find_if(kept.layers.begin(), kept.layers.end(), [under](const DrawnOverColours::Layer& l) {
      return l.under == under;
    });
  };
  for (const std::uint32_t under : *colours) {
    if (layerOf(under) != kept.layers.end()) continue;
    // Colours the box does not have make room for the ones it has.
    if (kept.layers.size() == kMostColoursKept) {
      std::erase_if(kept.layers, [&](const DrawnOverColours::Layer& l) {
        return std::find(colours->begin(), colours->end(), l.under) == colours->end();
      });
    }
    DrawnOverColours::Layer layer;
    if (!keepDrawnOverColour(settings, image, under, layer) || layer.pixels.size() != size) return viaGdiPlus();
    kept.layers.push_back(std::move(layer));
  }
  const LockedPixels target(surface, px, py, pw, ph, static_cast<ImageLockMode>(ImageLockModeRead | ImageLockModeWrite));
  if (!target) return viaGdiPlus();
  // Where the part starts within the picture: placed at x 10 and clipped from x 14, sx is 4.
  const int sx = px - static_cast<int>(rect.x), sy = py - static_cast<int>(rect.y);
  auto layer = kept.layers.begin();
  for (int y = 0; y < ph; ++y) {
    std::uint32_t* out = target.row(y);
    const std::size_t from = static_cast<std::size_t>(sy + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx);
    for (int x = 0; x < pw; ++x) {
      // Every target pixel's colour was found by fewColours in this same box and so has a layer;
      // the lookup runs only when the colour differs from the previous pixel's.
      if (out[x] != layer->under) layer = layerOf(out[x]);
      out[x] = layer->pixels[from + static_cast<std::size_t>(x)];
    }
  }
}

}  // namespace xh
