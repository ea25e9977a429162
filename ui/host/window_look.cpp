// The host window's look without the host: average colour, faded picture edges, outline,
// border, shadow and the animation pictures.
#include "ui/host/window_look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

// The outline sits this far inside the window: with width 400 it runs from 6 to 395 exclusive, so
// pixels 395..399 leave five on the right.
constexpr int kShadowMargin = 6;     // left and top; the right and bottom keep one pixel less
constexpr int kMaximisedMargin = 5;  // a maximised window hangs its margin over the screen edge
constexpr int kRegionCorner = 5;
constexpr float kOuterBorderCorner = 7, kInnerBorderCorner = 6;
// Depth of a faded picture edge, capped by fadePictureEdges at half the picture's width or height.
constexpr int kFadeBand = 100;
// Distance in pixels over which a wipe's edge goes from fully hidden to fully shown.
constexpr int kSoftEdge = 100;
constexpr int kOpenSteps = 10;

// Fills the rectangle exactly: one pixel more on every side, so that no edge pixel is left
// half covered, with the caller's clip deciding what is really filled.
void fillBand(GpGraphics* g, const RectF& band, ColourWord from, ColourWord to, Gdiplus::LinearGradientMode mode) {
  if (band.width <= 0 || band.height <= 0) return;
  Gdiplus::RectF r(band.x, band.y, band.width, band.height);
  Gdiplus::GpLineGradient* brush = nullptr;
  // The brush's gradient rectangle is the band itself; flipping tiles mirror the gradient, so any
  // pixel just past an edge keeps that edge's colour instead of jumping to the other end. If the
  // brush cannot be made, the band is skipped.
  if (GdipCreateLineBrushFromRect(&r, from, to, mode, Gdiplus::WrapModeTileFlipXY, &brush) != Gdiplus::Ok) return;
  GdipFillRectangle(g, brush, band.x, band.y, band.width, band.height);
  GdipDeleteBrush(brush);
}

RectF outlineRect(const RECT& o) {
  return rectFromEdges(static_cast<float>(o.left), static_cast<float>(o.top), static_cast<float>(o.right),
                       static_cast<float>(o.bottom));
}

// A negative amount grows the rectangle, as drawWindowShadow uses.
RectF shrunk(const RectF& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// Premultiplied pixel times factor / 256.
inline std::uint32_t scaled(std::uint32_t p, std::uint32_t factor) {
  // A factor of 256 or more keeps the pixel and 0 clears it, so the lane arithmetic below only
  // sees 1..255.
  if (factor >= 256) return p;
  if (factor == 0) return 0;
  // Red and blue sit in separate 16-bit lanes, and so do alpha and green after the shift, so two
  // channels multiply at once without carrying into each other; for example, factor 128 turns a
  // channel of 0xFF into 0x7F.
  const std::uint32_t rb = ((p & 0x00FF00FFu) * factor >> 8) & 0x00FF00FFu;
  // Here the product is masked in place: the high byte of each lane is already channel * factor /
  // 256 at the channel's own position.
  const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * factor) & 0xFF00FF00u;
  return rb | ag;
}

// The frame drawn at `scale` of its size about its centre; nothing at all for a scale of 0.
void drawZoomed(const DibSurface& frame, DibSurface& target, double scale) {
  GpGraphics* g = target.graphics();
  // Clearing to transparent leaves everything outside the shrunken frame empty.
  GdipGraphicsClear(g, 0);
  if (scale > 0 && frame.pixelBitmap()) {
    const double w = frame.width() * scale, h = frame.height() * scale;
    const double x = (frame.width() - w) / 2, y = (frame.height() - h) / 2;
    GdipSetInterpolationMode(g, Gdiplus::InterpolationModeBilinear);
    GdipDrawImageRect(g, frame.pixelBitmap(), static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                      static_cast<float>(h));
  }
  // The synchronous flush makes the drawing finish before the caller uses the target's pixels.
  GdipFlush(g, Gdiplus::FlushIntentionSync);
}

// A wipe: each pixel keeps the share of the frame its distance from `side` allows. The edge
// has travelled `progress` of the way across (plus the soft edge, so that the last step shows
// or removes everything).
void drawWiped(const DibSurface& frame, DibSurface& target, bool closing, int style, double progress) {
  const int w = frame.width(), h = frame.height();
  // Style 3 wipes from the left edge, 4 from the right, 5 from the top, and every other style from
  // the bottom.
  const bool horizontal = style == 3 || style == 4;
  const bool fromFar = style == 4 || (style != 3 && style != 5);  // right or bottom edge
  const int length = horizontal ? w : h;
  // For example, with a length of 400 and progress 0.5 the edge is at 250, and a pixel at distance
  // 200 gets (250 - 200) / 100 = 0.5. At progress 1 the edge is at 500, so even distance 399 is
  // fully shown.
  const double edge = (length + kSoftEdge) * progress;
  std::vector<std::uint32_t> factor(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    const int distance = fromFar ? length - 1 - i : i;
    double shown = std::clamp((edge - distance) / kSoftEdge, 0.0, 1.0);  // the part the edge has passed
    if (closing) shown = 1.0 - shown;
    // Factors run from 0 to 256, and 256 leaves the pixel unchanged in scaled.
    factor[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(std::lround(shown * 256));
  }
  const std::uint32_t* from = frame.pixels();
  std::uint32_t* to = target.pixels();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = from + static_cast<std::ptrdiff_t>(y) * w;
    std::uint32_t* out = to + static_cast<std::ptrdiff_t>(y) * w;
    // A horizontal wipe varies the factor by column; a vertical one uses one factor for each whole
    // row.
    if (horizontal) {
      for (int x = 0; x < w; ++x) out[x] = scaled(row[x], factor[static_cast<std::size_t>(x)]);
    } else {
      const std::uint32_t f = factor[static_cast<std::size_t>(y)];
      for (int x = 0; x < w; ++x) out[x] = scaled(row[x], f);
    }
  }
}

// Both surfaces must have the same size; drawAnimationStep checks this before calling.
void copyPixels(const DibSurface& frame, DibSurface& target) {
  std::copy(frame.pixels(), frame.pixels() + static_cast<std::ptrdiff_t>(frame.width()) * frame.height(),
            target.pixels());
}

}  // namespace

// --- Colour ----------------------------------------------------------------------------------

RgbValue averageColour(GpImage* image) {
  const int w = imageWidth(image), h = imageHeight(image);
  // An empty or unlocked picture gives black.
  if (w <= 0 || h <= 0) return 0;
  const LockedPixels pixels(static_cast<GpBitmap*>(image), 0, 0, w, h, Gdiplus::ImageLockModeRead,
                            PixelFormat32bppARGB);
  if (!pixels) return 0;
  double r = 0, g = 0, b = 0;
  // For a 1 x 1 picture the loops add nothing, so the result is black.
  for (int y = 1; y < h; ++y) {
    const std::uint32_t* row = pixels.row(y);
    for (int x = 1; x < w; ++x) {
      r += redOf(row[x]);
      g += greenOf(row[x]);
      b += blueOf(row[x]);
    }
  }
  const double n = static_cast<double>(w) * h;
  return rgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// --- Picture edges ---------------------------------------------------------------------------

void fadePictureEdges(GpGraphics* g, const RectF& p, RgbValue themeColour, int edges) {
  if (!g || p.width <= 0 || p.height <= 0) return;
  const ColourWord opaque = argb(themeColour), clear = argb(themeColour, 0);
  // For example, a picture 150 wide gets bands of 75, so the left and right bands meet without
  // overlapping.
  const float across = std::min<float>(kFadeBand, std::floor(p.width / 2));
  const float down = std::min<float>(kFadeBand, std::floor(p.height / 2));
  using Gdiplus::LinearGradientModeHorizontal;
  using Gdiplus::LinearGradientModeVertical;
  if (edges & kEdgeLeft) fillBand(g, {p.x, p.y, across, p.height}, opaque, clear, LinearGradientModeHorizontal);
  if (edges & kEdgeRight) {
    fillBand(g, {p.right() - across, p.y, across, p.height}, clear, opaque, LinearGradientModeHorizontal);
  }
  if (edges & kEdgeTop) fillBand(g, {p.x, p.y, p.width, down}, opaque, clear, LinearGradientModeVertical);
  if (edges & kEdgeBottom) {
    fillBand(g, {p.x, p.bottom() - down, p.width, down}, clear, opaque, LinearGradientModeVertical);
  }
}

// --- Outline ---------------------------------------------------------------------------------

RECT windowOutline(int width, int height, bool maximised) {
  const int m = maximised ? kMaximisedMargin : kShadowMargin;
  // For a maximised window 1000 wide, m is 5, so the right edge is 996.
  return {m, m, width - (m - 1), height - (m - 1)};
}

GdiObject<HRGN> windowRegion(const RECT& o, int cornerStyle) {
  if (!isRoundedCorner(cornerStyle)) return GdiObject<HRGN>(CreateRectRgn(o.left, o.top, o.right, o.bottom));
  return GdiObject<HRGN>(CreateRoundRectRgn(o.left, o.top, o.right, o.bottom, kRegionCorner, kRegionCorner));
}

RECT visibleBox(const RECT& outline, int cornerStyle) {
  RECT box = outline;
  GdiObject<HRGN> region = windowRegion(outline, cornerStyle);
  // If the region cannot be made, the outline itself is answered.
  if (region) GetRgnBox(region.get(), &box);
  return box;
}

void drawWindowBorder(GpGraphics* g, const RECT& visible, int cornerStyle) {
  if (!g || cornerStyle == kCornerNone) return;
  const ColourWord grey = argb(rgb(96, 96, 96), 204), white = argb(rgb(255, 255, 255), 102);
  // The white line runs one pixel inside the grey one.
  const RectF outer = outlineRect(visible), inner = shrunk(outer, 1);
  if (isRoundedCorner(cornerStyle)) {
    drawRoundedRect(g, outer, kOuterBorderCorner, grey);
    drawRoundedRect(g, inner, kInnerBorderCorner, white);
  } else {
    drawFrame(g, outer, kFramePlain, grey);
    drawFrame(g, inner, kFramePlain, white);
  }
}

void drawWindowShadow(GpGraphics* g, const RECT& visible, int cornerStyle) {
  if (!g || cornerStyle == kCornerNone) return;
  // Growing the box by one pixel on every side puts the shadow just outside the visible pixels;
  // the none style has already returned.
  drawSoftShadow(g, shrunk(outlineRect(visible), -1), cornerStyle != kCornerSquare, argb(0));
}

// --- Animations ------------------------------------------------------------------------------

AnimationPlan openAnimationPlan(int style, int durationMs) {
  if (style == 0) return {};
  // A duration of 200 gives 20 ms a step; integer division makes 95 give 9, and a negative
  // duration gives 0.
  return {kOpenSteps, std::max(0, durationMs) / kOpenSteps};
}

AnimationPlan closeAnimationPlan(int style) {
  switch (style) {
    case 0: return {};
    case 1: return {15, 10};
    case 2: return {20, 10};
    case 7: return {15, 10};
    default: return {15, 8};
  }
}

int drawAnimationStep(const DibSurface& frame, DibSurface& target, bool closing, int style, int step, int steps) {
  // Invalid or mismatched surfaces, or no steps, leave the target untouched and answer alpha 0.
  if (!frame.valid() || !target.valid() || frame.width() != target.width() || frame.height() != target.height() ||
      steps <= 0) {
    return 0;
  }
  step = std::clamp(step, 0, steps);
  const double t = static_cast<double>(step) / steps;
  GdiFlush();  // GDI may still be writing either buffer
  if (style == 1) {
    copyPixels(frame, target);
    // Closing goes from 255 - 17 at step 1 to 0 at step 15. Opening at step 5 of 10 gives 127.
    return closing ? std::max(0, 255 - 17 * step) : 255 * step / steps;
  }
  if (style == 7) {
    drawZoomed(frame, target, closing ? 1.0 - t : t);
    // A closing zoom keeps full alpha, so the shrinking alone removes the window.
    return closing ? 255 : 255 * step / steps;
  }
  if (closing && style == 2) {
    // The scale ends at 0.5 on step 20, where the alpha is 255 - 240 = 15.
    drawZoomed(frame, target, 1.0 - t / 2);
    return std::max(0, 255 - 12 * step);
  }
  // Every other case, the opening style 2 included, is a wipe whose fading lives in the pixels, so
  // the whole step is shown at full alpha.
  drawWiped(frame, target, closing, style, t);
  return 255;
}

}  // namespace xh
