// Drawing primitives on the GDI+ flat API.
//   Fills and lines, paths and frames, pictures, text, clipping, surfaces, engine start.
#include "ui/core/drawing.h"

#include "text/utf16.h"
#include "ui/core/plain_bmp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

namespace xh {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Converts this library's rectangle to the GDI+ one, field for field, so it can be passed to the
// flat API calls that take a Gdiplus::RectF.
Gdiplus::RectF toGp(const RectF& r) { return Gdiplus::RectF(r.x, r.y, r.width, r.height); }

// The colour matrix that scales alpha only; shared by drawImageAlpha and drawNineGrid.
GdipPtr<GpImageAttributes> alphaAttributes(int alpha) {
  // Returns null when the attributes cannot be created; callers pass that on, and GDI+ then draws
  // the picture unchanged.
  GpImageAttributes* attributes = nullptr;
  if (GdipCreateImageAttributes(&attributes) != Ok) return nullptr;
  ColorMatrix m{};
  // Ones on the diagonal leave red, green, blue and the fifth (translation) row as they are, so
  // only the alpha entry set next changes anything.
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
  // The alpha entry scales each pixel's alpha: an alpha of 128 gives 128 / 255, about 0.502, so an
  // opaque pixel comes out at alpha about 128.
  m.m[3][3] = static_cast<float>(alpha) / 255.0f;
  GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &m, nullptr,
                                    ColorMatrixFlagsDefault);
  return GdipPtr<GpImageAttributes>(attributes);
}

// For a picture drawn stretched: GDI+ samples up to half a source pixel beyond the picture's
// edges, where there is nothing, so the outer rows and columns would come out half
// transparent. Reflecting at the edges samples the edge pixels themselves instead.
GdipPtr<GpImageAttributes> edgeClampAttributes(std::optional<int> alpha) {
  // With an alpha the wrap mode is added to the alpha matrix, so a stretched translucent picture
  // gets both from one attributes object.
  GdipPtr<GpImageAttributes> attributes;
  if (alpha) {
    attributes = alphaAttributes(*alpha);
  } else if (GpImageAttributes* plain = nullptr; GdipCreateImageAttributes(&plain) == Ok) {
    attributes.reset(plain);
  }
  if (attributes) GdipSetImageAttributesWrapMode(attributes.get(), WrapModeTileFlipXY, 0, FALSE);
  // Returns null when the image attributes could not be created, and drawImagePart then draws with
  // no attributes. Reflecting on X and Y makes a sample half a pixel past the left edge read
  // column 0 again instead of transparent space.
  return attributes;
}

void drawImagePart(GpGraphics* g, GpImage* image, float dx, float dy, float dw, float dh, float sx,
                   float sy, float sw, float sh, GpImageAttributes* attributes) {
  // A part with no width or height on either side is skipped, so nine-grid parts whose margin is
  // zero draw nothing instead of reaching GDI+.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  GdipDrawImageRectRect(g, image, dx, dy, dw, dh, sx, sy, sw, sh, UnitPixel, attributes, nullptr,
                        nullptr);
}

// A copy of the picture's region (x, y, w, h) with one more pixel on every side that repeats
// the nearest edge pixel of the region.
BitmapPtr paddedPart(GpImage* image, int x, int y, int w, int h) {
  // Here the image must be a bitmap, since it is locked as one. Example: for a region 3 pixels
  // wide, target columns 0 to 4 read source columns 0, 0, 1, 2, 2.
  if (w < 1 || h < 1) return nullptr;
  const LockedPixels source(static_cast<GpBitmap*>(image), x, y, w, h, ImageLockModeRead);
  if (!source) return nullptr;
  BitmapPtr part = createSurface(w + 2, h + 2);
  const LockedPixels target(part.get(), 0, 0, w + 2, h + 2, ImageLockModeWrite);
  // A target that cannot be locked still returns the surface, unwritten, so the caller draws that
  // instead of skipping the part.
  if (!target) return part;
  for (int ty = 0; ty < h + 2; ++ty) {
    // Clamping the row index repeats the top row above the region and the bottom row below it; the
    // column clamp further down does the same sideways.
    const std::uint32_t* from = source.row(std::clamp(ty - 1, 0, h - 1));
    std::uint32_t* to = target.row(ty);
    for (int tx = 0; tx < w + 2; ++tx) to[tx] = from[std::clamp(tx - 1, 0, w - 1)];
  }
  return part;
}

// A function-local static: one state for the whole program, built on the first call and shared by
// engine(), createFont and the scratch buffer.
EngineState& engineState() {
  static EngineState state;
  return state;
}

}  // namespace

// --- Fills and lines -------------------------------------------------------------------------

GdipPtr<GpBrush> solidBrush(ColourWord colour) {
  // On failure the pointer stays null and the returned holder is empty; every caller here tests it
  // before use.
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(colour, &brush);
  return GdipPtr<GpBrush>(brush);
}

GdipPtr<GpPen> pen(ColourWord colour, float width, Unit unit) {
  GpPen* p = nullptr;
  GdipCreatePen1(colour, width, unit, &p);
  return GdipPtr<GpPen>(p);
}

// The brush is made before the graphics is checked, and fillRect draws nothing if either is
// missing. The fill is width - 1 by height - 1: a rectangle (0, 0, 10, 10) covers 9 x 9 pixels.
void fillRect(GpGraphics* g, const RectF& rect, ColourWord colour) {
  auto brush = solidBrush(colour);
  if (!g || !brush) return;
  GdipFillRectangle(g, brush.get(), rect.x, rect.y, rect.width - 1, rect.height - 1);
}

namespace {

// GDI+ fills the box's first pixel, and the rest of the box is written as that one came out:
// right only where every pixel of the box is clear. False when the box cannot be locked.
bool fillClearBox(GpGraphics* g, GpBitmap* surface, int x, int y, int width, int height, ColourWord colour) {
  // A brush that cannot be made returns true, so the caller does not fall back to fillRect and
  // nothing is drawn.
  auto brush = solidBrush(colour);
  if (!brush) return true;
  // One pixel is drawn through GDI+ at the box's top left, with the graphics' own compositing, so
  // the value it leaves is exactly what GDI+ makes of the colour over a transparent pixel.
  GdipFillRectangle(g, brush.get(), static_cast<float>(x), static_cast<float>(y), 1, 1);
  // The box is locked only after that one-pixel fill, so the lock reads the pixel GDI+ has just
  // written.
  const LockedPixels pixels(surface, x, y, width, height,
                            static_cast<ImageLockMode>(ImageLockModeRead | ImageLockModeWrite));
  if (!pixels) return false;
  // The top-left pixel of the locked box is the one just filled; its value is copied over every
  // pixel of the box, the first included.
  const std::uint32_t filled = pixels.row(0)[0];
  for (int row = 0; row < pixels.height(); ++row) std::fill_n(pixels.row(row), pixels.width(), filled);
  return true;
}

// The clip of `g` as one rectangle when it is one; the surface's whole area when there is none.
std::optional<RectF> rectangularClip(GpGraphics* g, float width, float height) {
  // A failure in any GDI+ call gives no rectangle, and callers then draw through GDI+ instead of
  // writing pixels.
  GpRegion* raw = nullptr;
  if (GdipCreateRegion(&raw) != Ok) return std::nullopt;
  const GdipPtr<GpRegion> region(raw);
  BOOL infinite = FALSE;
  if (GdipGetClip(g, raw) != Ok || GdipIsInfiniteRegion(raw, g, &infinite) != Ok) return std::nullopt;
  // An infinite clip means nothing is clipped, so the whole surface counts as the clip rectangle.
  if (infinite) return rectF(0, 0, width, height);
  GpMatrix* identity = nullptr;
  if (GdipCreateMatrix(&identity) != Ok) return std::nullopt;
  const GdipPtr<GpMatrix> owned(identity);
  UINT scans = 0;
  Gdiplus::RectF bounds;
  // The scans are counted in untransformed coordinates. A region of exactly one scan is a single
  // rectangle; any other count, an L shape for instance, gives no rectangle.
  if (GdipGetRegionScansCount(raw, &scans, identity) != Ok || scans != 1 ||
      GdipGetRegionBounds(raw, g, &bounds) != Ok) {
    return std::nullopt;
  }
  return RectF{bounds.X, bounds.Y, bounds.Width, bounds.Height};
}

// True only when the world transform could be read and is the identity; any GDI+ failure counts as
// transformed, which sends callers to their GDI+ path.
bool identityTransform(GpGraphics* g) {
  GpMatrix* matrix = nullptr;
  if (GdipCreateMatrix(&matrix) != Ok) return false;
  const GdipPtr<GpMatrix> owned(matrix);
  BOOL identity = FALSE;
  return GdipGetWorldTransform(g, matrix) == Ok && GdipIsMatrixIdentity(matrix, &identity) == Ok && identity;
}

}  // namespace

// The box must already be fully transparent: nothing here reads it, and neither the clip nor the
// transform is checked, unlike fillRectInSurface.
void fillRectOnClear(GpGraphics* g, GpBitmap* surface, const RectF& rect, ColourWord colour) {
  const int w = imageWidth(surface), h = imageHeight(surface);
  // fillRect covers one pixel less each way: these are the pixels it fills.
  const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  // right and bottom are one past the last filled pixel. Example: rect (2, 3, 10, 5) gives x 2, y
  // 3, right 11, bottom 7, a box of 9 x 4, which is what fillRect covers.
  const int right = static_cast<int>(rect.x + rect.width) - 1, bottom = static_cast<int>(rect.y + rect.height) - 1;
  // A rectangle off whole pixels, partly outside the surface, or under two pixels wide or tall
  // goes through fillRect instead of the pixel copy.
  if (!g || !surface || !onWholePixels(rect) || x < 0 || y < 0 || right > w || bottom > h || right - x < 1 || bottom - y < 1) {
    fillRect(g, rect, colour);
    return;
  }
  // The colour is whatever GDI+ makes of the brush over nothing.
  if (!fillClearBox(g, surface, x, y, right - x, bottom - y, colour)) fillRect(g, rect, colour);
}

void fillRectInSurface(GpGraphics* g, GpBitmap* surface, const RectF& rect, ColourWord colour) {
  // Only a drawing with no transform and whole-pixel coordinates can be mapped straight onto
  // surface pixels; anything else goes through fillRect.
  if (!g || !surface || !onWholePixels(rect) || !identityTransform(g)) return fillRect(g, rect, colour);
  const float w = static_cast<float>(imageWidth(surface)), h = static_cast<float>(imageHeight(surface));
  const std::optional<RectF> clip = rectangularClip(g, w, h);
  // A clip that is not one rectangle on whole pixels cannot be turned into a pixel box, so GDI+
  // fills it instead.
  if (!clip || !onWholePixels(*clip)) return fillRect(g, rect, colour);
  // fillRect covers one pixel less each way.
  const RectF r = intersectRects(intersectRects(rectF(rect.x, rect.y, rect.width - 1, rect.height - 1), *clip),
                                 rectF(0, 0, w, h));
  // The fill box lies wholly outside the clip or surface, so there is nothing to draw.
  if (r.width <= 0 || r.height <= 0) return;
  const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
  const int width = static_cast<int>(r.width), height = static_cast<int>(r.height);
  bool clear = false;
  // A box that cannot be locked leaves clear false and goes to fillRect. Only pixels equal to
  // zero, fully transparent black, count as clear, and one non-zero pixel ends the scan.
  if (const LockedPixels pixels(surface, x, y, width, height, ImageLockModeRead); pixels) {
    clear = true;
    for (int row = 0; row < height && clear; ++row) {
      clear = std::all_of(pixels.row(row), pixels.row(row) + width, [](std::uint32_t p) { return p == 0; });
    }
  }
  if (!clear || !fillClearBox(g, surface, x, y, width, height, colour)) fillRect(g, rect, colour);
}

// mode is taken as a GDI+ LinearGradientMode as it stands. If the brush cannot be made nothing is
// drawn; otherwise it is deleted here after the one fill.
void fillGradient(GpGraphics* g, const RectF& rect, ColourWord from, ColourWord to, int mode) {
  if (!g) return;
  Gdiplus::RectF r = toGp(rect);
  GpLineGradient* brush = nullptr;
  if (GdipCreateLineBrushFromRect(&r, from, to, static_cast<LinearGradientMode>(mode),
                                  WrapModeTileFlipXY, &brush) != Ok)
    return;
  // Like fillRect, the gradient covers one pixel less each way than the rectangle.
  GdipFillRectangle(g, brush, rect.x, rect.y, rect.width - 1, rect.height - 1);
  GdipDeleteBrush(brush);
}

void drawLine(GpGraphics* g, ColourWord colour, float x1, float y1, float x2, float y2, float width) {
  // The pen uses the default unit from the header's declaration of pen.
  auto p = pen(colour, width);
  if (!g || !p) return;
  GdipDrawLine(g, p.get(), x1, y1, x2, y2);
}

// --- Paths and frames ------------------------------------------------------------------------

PathPtr roundedRectPath(const RectF& rect, float d) {
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return nullptr;
  // far_x and far_y are the left and top of the right and bottom corner boxes. Example: rect (0,
  // 0, 20, 10), d 4 gives far_x 15 and far_y 5, so the corner boxes end at x 19 and y 9, one pixel
  // inside the rectangle.
  const float far_x = rect.x + rect.width - d - 1;
  const float far_y = rect.y + rect.height - d - 1;
  // Arcs run clockwise from the top-left corner, starting at 180 degrees, one quarter each. GDI+
  // joins consecutive arcs in a figure with straight edges, and closing the figure joins the last
  // arc back to the first.
  GdipAddPathArc(path, rect.x, rect.y, d, d, 180, 90);
  GdipAddPathArc(path, far_x, rect.y, d, d, 270, 90);
  GdipAddPathArc(path, far_x, far_y, d, d, 0, 90);
  GdipAddPathArc(path, rect.x, far_y, d, d, 90, 90);
  GdipClosePathFigure(path);
  return PathPtr(path);
}

void drawRoundedRect(GpGraphics* g, const RectF& rect, float diameter, ColourWord colour,
                     int dashStyle, float width) {
  auto path = roundedRectPath(rect, diameter);
  auto p = pen(colour, width);
  if (!g || !path || !p) return;
  // Dash style 0 is left out and the pen stays solid; any other value is cast to a GDI+ DashStyle
  // as it is.
  if (dashStyle) GdipSetPenDashStyle(p.get(), static_cast<DashStyle>(dashStyle));
  GdipDrawPath(g, p.get(), path.get());
}

void fillRoundedRect(GpGraphics* g, const RectF& rect, float diameter, ColourWord colour) {
  auto path = roundedRectPath(rect, diameter);
  auto brush = solidBrush(colour);
  if (!g || !path || !brush) return;
  GdipFillPath(g, brush.get(), path.get());
}

void drawFrame(GpGraphics* g, const RectF& rect, std::int64_t style,
               std::optional<ColourWord> colour, float width) {
  if (!g || style == kFrameNone) return;
  // r and b are the last pixel column and row inside the rectangle, matching the one-pixel-less
  // convention of fillRect.
  const float l = rect.x, t = rect.y;
  const float r = rect.x + rect.width - 1, b = rect.y + rect.height - 1;
  const ColourWord black160 = argb(0, 160), white245 = argb(0xFFFFFF, 245);
  switch (style) {
    // Sunken: dark top and left edges at full width, light bottom and right edges at half width.
    case kFrameSunken:
      drawLine(g, black160, l, t, r, t, width);
      drawLine(g, black160, l, t, l, b, width);
      drawLine(g, white245, l, b, r, b, width / 2);
      drawLine(g, white245, r, t, r, b, width / 2);
      return;
    case kFrameRaised: {
      const ColourWord black168 = argb(0, 168);
      // Raised: light top and left stop two pixels short of the far corners; the dark bottom and
      // right edges run full length and cover the corners.
      drawLine(g, white245, l, t, r - 2, t, width / 2);
      drawLine(g, white245, l, t, l, b - 2, width / 2);
      drawLine(g, black168, l, b, r, b, width);
      drawLine(g, black168, r, t, r, b, width);
      return;
    }
    case kFramePlain:
    case kFrameDotted: {
      // A given colour wins for both plain and dotted; otherwise plain is opaque mid grey and
      // dotted is black at alpha 120.
      ColourWord c = colour ? *colour
                            : (style == kFramePlain ? argb(rgb(100, 100, 100)) : argb(0, 120));
      auto p = pen(c, width);
      if (!p) return;
      if (style == kFrameDotted) GdipSetPenDashStyle(p.get(), DashStyleDash);
      GdipDrawRectangle(g, p.get(), rect.x, rect.y, rect.width - 1, rect.height - 1);
      return;
    }
    // Any other style value is taken as the ARGB colour of a one-rectangle plain frame.
    default: {
      auto p = pen(static_cast<ColourWord>(style), width);
      if (p) GdipDrawRectangle(g, p.get(), rect.x, rect.y, rect.width - 1, rect.height - 1);
    }
  }
}

void drawSoftShadow(GpGraphics* g, const RectF& rect, bool largeCorners, ColourWord colour) {
  static constexpr float kSmall[4] = {1, 4, 7, 11};
  static constexpr float kLarge[4] = {10, 12, 15, 18};
  static constexpr int kAlphas[4] = {45, 25, 10, 5};
  // The colour's own alpha is dropped; each ring gets its alpha from kAlphas.
  const ColourWord rgbPart = colour & 0x00FFFFFFu;
  RectF r = rect;
  // Four rings, each one pixel further out on every side and fainter. Example: ring 0 is the
  // rectangle itself at alpha 45, ring 3 is 3 pixels bigger on every side at alpha 5, with corner
  // diameter 11, or 18 for large corners.
  for (int i = 0; i < 4; ++i) {
    drawRoundedRect(g, r, largeCorners ? kLarge[i] : kSmall[i],
                    (static_cast<ColourWord>(kAlphas[i]) << 24) | rgbPart);
    r = {r.x - 1, r.y - 1, r.width + 2, r.height + 2};
  }
}

void paintWindowFrame(GpGraphics* g, int width, int height) {
  const RectF shadow = rectF(5, 5, width - 10, height - 10);
  // The shadow is drawn twice over the same place, so its rings build up to roughly double the
  // density of one pass.
  drawSoftShadow(g, shadow, false, argb(0));
  drawSoftShadow(g, shadow, false, argb(0));
  // The body is one pixel inside the shadow's first ring, filled near-opaque white and outlined in
  // opaque white.
  const RectF body = rectF(6, 6, width - 12, height - 12);
  fillRect(g, body, argb(0xFFFFFF, 240));
  drawFrame(g, body, kFramePlain, argb(0xFFFFFF));
}

// --- Pictures --------------------------------------------------------------------------------

OwnedImage::OwnedImage(OwnedImage&& o) noexcept
    : image_(std::exchange(o.image_, nullptr)),
      block_(std::exchange(o.block_, nullptr)),
      stream_(std::exchange(o.stream_, nullptr)) {}

// Self-assignment is skipped, since reset would otherwise dispose the very image about to be taken
// over. The exchanges leave the source empty, so its destructor releases nothing.
OwnedImage& OwnedImage::operator=(OwnedImage&& o) noexcept {
  if (this != &o) {
    reset();
    image_ = std::exchange(o.image_, nullptr);
    block_ = std::exchange(o.block_, nullptr);
    stream_ = std::exchange(o.stream_, nullptr);
  }
  return *this;
}

// reset clears all three members through releaseImage, so the object is empty afterwards.
void OwnedImage::reset() { releaseImage(image_, block_, stream_); }

void releaseImage(GpImage*& image, HGLOBAL& memoryBlock, IStream*& stream) {
  // The image is disposed before its stream is released and its memory block freed, since a
  // decoded GDI+ image can keep reading the stream it was loaded from. Each pointer is then
  // nulled, so a second call does nothing.
  if (image) GdipDisposeImage(image);
  if (stream) stream->Release();
  if (memoryBlock) GlobalFree(memoryBlock);
  image = nullptr;
  stream = nullptr;
  memoryBlock = nullptr;
}

namespace {

// The pixels as the premultiplied picture a decode through GDI+ would make of them: opaque, so
// the same values.
OwnedImage opaquePicture(const PlainBmp& read) {
  // The pixel format is premultiplied ARGB; for opaque pixels the premultiplied values equal the
  // straight ones, so the rows are copied unchanged.
  GpBitmap* made = nullptr;
  if (GdipCreateBitmapFromScan0(read.width, read.height, 0, PixelFormat32bppPARGB, nullptr, &made) != Ok) return {};
  OwnedImage picture(made, nullptr, nullptr);
  const LockedPixels out(made, 0, 0, read.width, read.height, ImageLockModeWrite);
  // If the bitmap cannot be locked, the empty result is returned and picture disposes the new
  // bitmap as it goes out of scope.
  if (!out) return {};
  for (int y = 0; y < read.height; ++y) {
    // PlainBmp pixels are read as rows of width 32-bit values one after another, and each row
    // copies width * 4 bytes.
    std::memcpy(out.row(y), read.pixels.data() + static_cast<std::ptrdiff_t>(y) * read.width,
                static_cast<std::size_t>(read.width) * 4);
  }
  return picture;
}

}  // namespace

namespace {

OwnedImage decodeBytes(std::string_view bytes, bool addPngSignature, bool keepDecoded) {
  // The plain-BMP reader is tried only for plain bytes that need not be kept decoded; anything it
  // does not accept goes on to the GDI+ decoder.
  if (!addPngSignature && !keepDecoded) {
    if (std::optional<PlainBmp> read = readPlainBmp(bytes)) return opaquePicture(*read);
  }
  // The PNG signature is put in front of the bytes, so data stored without its first bytes still
  // decodes as PNG.
  const size_t prefix = addPngSignature ? sizeof(kPngSignature) : 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + prefix);
  if (!block) return {};
  if (void* p = GlobalLock(block)) {
    if (prefix) std::memcpy(p, kPngSignature, prefix);
    std::memcpy(static_cast<char*>(p) + prefix, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  IStream* stream = nullptr;
  // FALSE means the stream does not free the block on release; the block is freed here on every
  // failure path, or by releaseImage when it is kept.
  if (CreateStreamOnHGlobal(block, FALSE, &stream) != S_OK) {
    GlobalFree(block);
    return {};
  }
  GpImage* decoded = nullptr;
  if (GdipLoadImageFromStream(stream, &decoded) != Ok || !decoded) {
    stream->Release();
    GlobalFree(block);
    return {};
  }
  // Kept decoded, the image stays tied to its stream and block, and all three move into the
  // OwnedImage to be released together.
  if (keepDecoded) return OwnedImage(decoded, block, stream);

  // Width and height stay 0 if GDI+ cannot report them, and then no copy is made and the result is
  // empty.
  UINT w = 0, h = 0;
  GdipGetImageWidth(decoded, &w);
  GdipGetImageHeight(decoded, &h);
  GpBitmap* copy = nullptr;
  if (w && h && GdipCreateBitmapFromScan0(static_cast<INT>(w), static_cast<INT>(h), 0,
                                          PixelFormat32bppPARGB, nullptr, &copy) == Ok) {
    GpGraphics* g = nullptr;
    if (GdipGetImageGraphicsContext(copy, &g) == Ok) {
      // Drawing the decoded picture into a fresh PARGB bitmap gives a copy that no longer needs
      // the stream, which is why the stream and block can be released just below.
      GdipDrawImageRectI(g, decoded, 0, 0, static_cast<INT>(w), static_cast<INT>(h));
      GdipDeleteGraphics(g);
    }
  }
  GdipDisposeImage(decoded);
  stream->Release();
  GlobalFree(block);
  return OwnedImage(copy, nullptr, nullptr);
}

}  // namespace

OwnedImage imageFromBytes(std::string_view bytes, bool addPngSignature, bool keepDecoded) {
  // Empty input gives an empty image without touching GDI+.
  if (bytes.empty()) return {};
  // Memory that runs out while a picture is read is a picture that does not decode (GDI+ says
  // so with its status; our own copies would throw).
  try {
    return decodeBytes(bytes, addPngSignature, keepDecoded);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// An empty image gives no shared pointer; an allocation failure also gives none, and the image
// passed in is released with the parameter.
SharedImage shareImage(OwnedImage image) {
  if (!image) return nullptr;
  try {
    return std::make_shared<OwnedImage>(std::move(image));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Shared pictures keep their decoded form, with the stream and memory block alive for as long as
// the last holder.
SharedImage sharedPicture(std::string_view bytes) { return shareImage(imageFromBytes(bytes, false, true)); }

// An empty result comes back for a null image or a size under one pixel. The picture is stretched
// to the size through drawImage, so its edges get the reflecting wrap.
OwnedImage scaledPicture(GpImage* image, int width, int height) {
  if (!image || width < 1 || height < 1) return {};
  BitmapPtr scaled = createSurface(width, height);
  GraphicsPtr g = graphicsFor(scaled.get());
  if (!scaled || !g) return {};
  drawImage(g.get(), image, rectF(0, 0, width, height));
  // The graphics is released before the bitmap is handed over, so all drawing into the bitmap is
  // finished when the new owner gets it.
  g.reset();
  return OwnedImage(scaled.release(), nullptr, nullptr);
}

// The view points into the program module's own resource data, which stays loaded with the module;
// nothing is copied. A missing resource gives an empty view, which imageFromBytes turns into an
// empty picture.
std::string_view resourceBytes(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!res) return {};
  HGLOBAL loaded = LoadResource(module, res);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const char*>(data), SizeofResource(module, res)};
}

OwnedImage pictureFromResource(int id, bool keepDecoded) {
  return imageFromBytes(resourceBytes(id), false, keepDecoded);
}

// A null image reports 0, and so does one whose width GDI+ cannot read, since w starts at 0.
int imageWidth(GpImage* image) {
  UINT w = 0;
  if (image) GdipGetImageWidth(image, &w);
  return static_cast<int>(w);
}

int imageHeight(GpImage* image) {
  UINT h = 0;
  if (image) GdipGetImageHeight(image, &h);
  return static_cast<int>(h);
}

// The image is treated as a bitmap for the pixel read; a null image gives 0.
ColourWord pixelAt(GpImage* image, int x, int y) {
  ARGB c = 0;
  if (image) GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &c);
  return c;
}

void drawImage(GpGraphics* g, GpImage* image, const RectF& rect) {
  if (!g || !image) return;
  const float w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  // At its own size the picture is drawn directly; only a stretched draw pays for the wrap-mode
  // attributes that keep its edges opaque.
  if (rect.width == w && rect.height == h) {
    GdipDrawImageRect(g, image, rect.x, rect.y, rect.width, rect.height);
    return;
  }
  auto attributes = edgeClampAttributes(std::nullopt);
  // The whole picture, from (0, 0) at its full size, is the source of the stretched draw.
  drawImagePart(g, image, rect.x, rect.y, rect.width, rect.height, 0, 0, w, h, attributes.get());
}

namespace {

// What GDI+ makes of a straight-alpha pixel drawn at its size over nothing: for each alpha, the
// premultiplied value of every colour channel value, and the alpha it keeps. Drawn by GDI+
// itself once, as a 256 x 256 picture of every alpha and value.
struct DrawnOverNothing {
  // One byte per alpha and channel value: the entry at alpha * 256 + value is what GDI+ left in
  // that channel. Example: alpha 128, value 255 sits at 33023 and holds a premultiplied value near
  // 128.
  std::vector<std::uint8_t> channel;  // [alpha * 256 + value]
  std::uint8_t alpha[256] = {};
  bool valid = false;

  // Row a of the table holds alpha a, and column v the grey v in all three channels, so one GDI+
  // draw of the 256 x 256 picture covers every alpha and value pair.
  DrawnOverNothing() : channel(65536) {
    BitmapPtr table;
    if (GpBitmap* made = nullptr; GdipCreateBitmapFromScan0(256, 256, 0, PixelFormat32bppARGB, nullptr, &made) == Ok) {
      table.reset(made);
    }
    BitmapPtr drawn = createSurface(256, 256);
    if (!table || !drawn) return;
    {
      // The table is locked as straight ARGB, so the values written are taken as unpremultiplied
      // colour.
      const LockedPixels pixels(table.get(), 0, 0, 256, 256, ImageLockModeWrite, PixelFormat32bppARGB);
      if (!pixels) return;
      for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t v = 0; v < 256; ++v) pixels.row(static_cast<int>(a))[v] = (a << 24) | (v << 16) | (v << 8) | v;
    }
    if (GraphicsPtr g = graphicsFor(drawn.get())) GdipDrawImageRect(g.get(), table.get(), 0, 0, 256, 256);
    const LockedPixels result(drawn.get(), 0, 0, 256, 256, ImageLockModeRead);
    if (!result) return;
    for (int a = 0; a < 256; ++a) {
      const std::uint32_t* row = result.row(a);
      // The alpha for each row is read from its last column; every other pixel of the row must
      // come out with the same alpha.
      alpha[a] = static_cast<std::uint8_t>(row[255] >> 24);
      for (int v = 0; v < 256; ++v) {
        const std::uint32_t p = row[v];
        // Channels that came out unlike each other would mean GDI+ does not treat them alike.
        if (((p >> 16) & 255) != (p & 255) || ((p >> 8) & 255) != (p & 255) || (p >> 24) != alpha[a]) return;
        channel[static_cast<std::size_t>(a) * 256 + static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(p & 255);
      }
    }
    valid = true;
  }
};

}  // namespace

// The target pixels under the picture must already be transparent: the lookup reproduces drawing
// over nothing, and neither the clip nor the transform of g is looked at.
void drawImageOnClear(GpGraphics* g, GpBitmap* surface, GpImage* image, float x, float y) {
  if (!g || !image) return;
  const int w = imageWidth(image), h = imageHeight(image);
  PixelFormat format = 0;
  GdipGetImagePixelFormat(image, &format);
  // The lookup table is built once, on the first call, and shared by all later calls.
  static const DrawnOverNothing drawn;
  const bool fits = surface && drawn.valid && isWholePixel(x) && isWholePixel(y) && x >= 0 && y >= 0 &&
                    static_cast<int>(x) + w <= imageWidth(surface) && static_cast<int>(y) + h <= imageHeight(surface);
  // Only pictures at whole pixels, wholly on the surface and in straight 32-bit ARGB or 24-bit RGB
  // are written by table; everything else, including a table that failed its check, draws through
  // GDI+.
  if (!fits || (format != PixelFormat32bppARGB && format != PixelFormat24bppRGB)) {
    GdipDrawImageRect(g, image, x, y, static_cast<float>(w), static_cast<float>(h));
    return;
  }
  // The source is locked as straight ARGB, so a 24-bit picture arrives with alpha 255 and the
  // table handles both formats alike.
  const LockedPixels source(static_cast<GpBitmap*>(image), 0, 0, w, h, ImageLockModeRead, PixelFormat32bppARGB);
  const LockedPixels target(surface, static_cast<int>(x), static_cast<int>(y), w, h, ImageLockModeWrite);
  if (!source || !target) {
    GdipDrawImageRect(g, image, x, y, static_cast<float>(w), static_cast<float>(h));
    return;
  }
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* from = source.row(row);
    std::uint32_t* to = target.row(row);
    for (int col = 0; col < w; ++col) {
      // Each channel is looked up in the row of its own pixel's alpha. Example: a pixel of alpha 0
      // maps through row 0, giving what GDI+ makes of a fully transparent pixel.
      const std::uint32_t p = from[col], a = p >> 24;
      const std::uint8_t* values = drawn.channel.data() + static_cast<std::size_t>(a) * 256;
      to[col] = (static_cast<std::uint32_t>(drawn.alpha[a]) << 24) | (std::uint32_t{values[(p >> 16) & 255]} << 16) |
                (std::uint32_t{values[(p >> 8) & 255]} << 8) | values[p & 255];
    }
  }
}

// Returns true when the picture was written or has nothing inside the clip; false means nothing
// was written and the caller must draw another way.
bool writeOpaqueImage(GpBitmap* surface, GpImage* image, float x, float y, const RectF& clip) {
  if (!surface || !image || !isWholePixel(x) || !isWholePixel(y)) return false;
  PixelFormat format = 0;
  GdipGetImagePixelFormat(image, &format);
  if (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB && format != PixelFormat24bppRGB &&
      format != PixelFormat32bppRGB) {
    return false;
  }
  const RectF place{x, y, static_cast<float>(imageWidth(image)), static_cast<float>(imageHeight(image))};
  // The part written is the picture's place cut to the clip and then to the surface. Example: a
  // picture 10 wide at x -3 with a wide clip gives part x 0, width 7, read from picture column 3.
  const RectF part = intersectRects(
      intersectRects(place, clip),
      {0, 0, static_cast<float>(imageWidth(surface)), static_cast<float>(imageHeight(surface))});
  if (part.width <= 0 || part.height <= 0) return true;
  if (!onWholePixels(part)) return false;
  const int sx = static_cast<int>(part.x - x), sy = static_cast<int>(part.y - y);
  const int w = static_cast<int>(part.width), h = static_cast<int>(part.height);
  const LockedPixels source(static_cast<GpBitmap*>(image), sx, sy, w, h, ImageLockModeRead);
  if (!source) return false;
  // Every pixel is checked for full opacity before any pixel is written, so a false result leaves
  // the surface untouched.
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* from = source.row(row);
    for (int col = 0; col < w; ++col) {
      if ((from[col] >> 24) != 255) return false;
    }
  }
  const LockedPixels target(surface, static_cast<int>(part.x), static_cast<int>(part.y), w, h,
                            static_cast<ImageLockMode>(ImageLockModeRead | ImageLockModeWrite));
  if (!target) return false;
  // Opaque pixels replace what lies under them outright, so plain row copies stand in for
  // blending.
  for (int row = 0; row < h; ++row) std::memcpy(target.row(row), source.row(row), static_cast<std::size_t>(w) * 4);
  return true;
}

// No attributes are passed, so a stretched part gets GDI+'s own edge handling and not the
// reflecting wrap of drawImage.
void drawImageRect(GpGraphics* g, GpImage* image, const RectF& target, const RectF& source) {
  if (g && image)
    drawImagePart(g, image, target.x, target.y, target.width, target.height, source.x, source.y,
                  source.width, source.height, nullptr);
}

void drawImageAlpha(GpGraphics* g, GpImage* image, const RectF& rect, int alpha) {
  if (!g || !image) return;
  // Full alpha needs no colour matrix and goes through drawImage.
  if (alpha == 255) return drawImage(g, image, rect);
  const float w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  const bool stretched = rect.width != w || rect.height != h;
  // Unstretched, only the alpha matrix is needed; stretched, the reflecting wrap is added to it so
  // the edges stay at the same alpha as the inside.
  auto attributes = stretched ? edgeClampAttributes(alpha) : alphaAttributes(alpha);
  drawImagePart(g, image, rect.x, rect.y, rect.width, rect.height, 0, 0, w, h, attributes.get());
}

RectF naturalPlace(GpImage* image, const RectF& rect, bool centred) {
  const auto w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  if (!centred) return {rect.x, rect.y, w, h};
  // A picture bigger than the rectangle gets offsets left of and above its corner.
  return {std::round(rect.x - (w - rect.width) / 2), std::round(rect.y - (h - rect.height) / 2), w, h};
}

void drawImageNatural(GpGraphics* g, GpImage* image, const RectF& rect, bool centred) {
  if (!g || !image) return;
  const RectF at = naturalPlace(image, rect, centred);
  GdipDrawImageRect(g, image, at.x, at.y, at.width, at.height);
}

namespace {

// The largest number of distinct colours a box may hold before drawImageNaturalOverColours gives
// up on its layers, and the most layers it keeps at once.
constexpr std::size_t kMostColoursKept = 4;

// The colours of the box, in the order met; none when there are more than the most kept.
std::optional<std::vector<std::uint32_t>> fewColours(GpBitmap* surface, int x, int y, int width, int height) {
  const LockedPixels pixels(surface, x, y, width, height, ImageLockModeRead);
  if (!pixels) return std::nullopt;
  std::vector<std::uint32_t> colours;
  // last starts as the bitwise opposite of the first pixel, so the first pixel is never skipped as
  // a repeat.
  std::uint32_t last = ~pixels.row(0)[0];
  for (int row = 0; row < height; ++row) {
    for (const std::uint32_t* p = pixels.row(row); p != pixels.row(row) + width; ++p) {
      // A run of one colour is skipped without searching the list. Example: a row A A B A yields
      // A, then B; the last A is found in the list and not added again.
      if (*p == last) continue;
      last = *p;
      if (std::find(colours.begin(), colours.end(), last) != colours.end()) continue;
      // Meeting a fifth distinct colour gives no list at all, and the caller draws through GDI+.
      if (colours.size() == kMostColoursKept) return std::nullopt;
      colours.push_back(last);
    }
  }
  return colours;
}

// The settings of `g` that decide how a picture is drawn.
std::array<int, 4> drawingSettings(GpGraphics* g) {
  // Each setting keeps its default if GDI+ cannot read it. The order here, interpolation, pixel
  // offset, compositing mode, then quality, is the order keepDrawnOverColour sets them back in.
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
  // kept is cleared first, so a false return leaves an empty layer whose size check sends the
  // caller to GDI+.
  kept = {};
  const int w = imageWidth(image), h = imageHeight(image);
  BitmapPtr scratch = createSurface(w, h);
  GraphicsPtr sg = graphicsFor(scratch.get());
  if (!scratch || !sg) return false;
  {
    const LockedPixels fill(scratch.get(), 0, 0, w, h, ImageLockModeWrite);
    if (!fill) return false;
    // The scratch picture starts as the plain colour over the picture's whole size, standing in
    // for a surface of that one colour.
    for (int y = 0; y < h; ++y) std::fill_n(fill.row(y), w, under);
  }
  GdipSetInterpolationMode(sg.get(), static_cast<InterpolationMode>(settings[0]));
  GdipSetPixelOffsetMode(sg.get(), static_cast<PixelOffsetMode>(settings[1]));
  GdipSetCompositingMode(sg.get(), static_cast<CompositingMode>(settings[2]));
  GdipSetCompositingQuality(sg.get(), static_cast<CompositingQuality>(settings[3]));
  GdipDrawImageRect(sg.get(), image, 0, 0, static_cast<float>(w), static_cast<float>(h));
  // The graphics is released before the result is read, so its drawing is finished.
  sg.reset();
  const LockedPixels drawn(scratch.get(), 0, 0, w, h, ImageLockModeRead);
  if (!drawn) return false;
  // Pixels are kept row after row with no padding, w values per row, which is how
  // drawImageNaturalOverColours indexes them.
  kept.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    std::memcpy(&kept.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], drawn.row(y),
                static_cast<std::size_t>(w) * 4);
  }
  kept.under = under;
  return true;
}

}  // namespace

// Each surface pixel under the picture becomes what GDI+ would make of the picture's pixel over
// that pixel's colour, read from a layer drawn once per colour; the code relies on every result
// pixel depending only on the picture pixel and the colour under it.
void drawImageNaturalOverColours(GpGraphics* g, GpBitmap* surface, GpImage* image, const RectF& rect,
                                 DrawnOverColours& kept) {
  if (!g || !image) return;
  const int w = imageWidth(image), h = imageHeight(image);
  const RectF placed{rect.x, rect.y, static_cast<float>(w), static_cast<float>(h)};
  auto viaGdiPlus = [&] { GdipDrawImageRect(g, image, placed.x, placed.y, placed.width, placed.height); };
  // Off whole pixels, with a transform, no surface or an empty picture, the layers cannot be lined
  // up with the surface, so GDI+ draws the picture itself.
  if (!surface || w < 1 || h < 1 || !isWholePixel(rect.x) || !isWholePixel(rect.y) || !identityTransform(g)) {
    return viaGdiPlus();
  }
  const float sw = static_cast<float>(imageWidth(surface)), sh = static_cast<float>(imageHeight(surface));
  const std::optional<RectF> clip = rectangularClip(g, sw, sh);
  if (!clip || !onWholePixels(*clip)) return viaGdiPlus();
  const RectF part = intersectRects(intersectRects(placed, *clip), rectF(0, 0, sw, sh));
  if (part.width <= 0 || part.height <= 0) return;
  const int px = static_cast<int>(part.x), py = static_cast<int>(part.y);
  const int pw = static_cast<int>(part.width), ph = static_cast<int>(part.height);
  // A box with more than four colours, or that cannot be locked, has no list and is drawn through
  // GDI+.
  const std::optional<std::vector<std::uint32_t>> colours = fewColours(surface, px, py, pw, ph);
  if (!colours) return viaGdiPlus();
  const std::array<int, 4> settings = drawingSettings(g);
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Layers are drawn with one picture and one set of settings; a change of either throws every
  // layer away.
  if (kept.picture != image || !std::equal(settings.begin(), settings.end(), kept.settings)) {
    kept = {};
    kept.picture = image;
    std::copy(settings.begin(), settings.end(), kept.settings);
  }
  // Finds the layer drawn over a colour, or the end of the list when there is none.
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
    // A layer that cannot be drawn, or whose size does not match the picture, sends the whole
    // picture through GDI+ after all.
    if (!keepDrawnOverColour(settings, image, under, layer) || layer.pixels.size() != size) return viaGdiPlus();
    kept.layers.push_back(std::move(layer));
  }
  const LockedPixels target(surface, px, py, pw, ph, static_cast<ImageLockMode>(ImageLockModeRead | ImageLockModeWrite));
  if (!target) return viaGdiPlus();
  // sx and sy are where the visible part starts inside the picture: a clip starting 5 pixels right
  // of the picture's left edge gives sx 5.
  const int sx = px - static_cast<int>(rect.x), sy = py - static_cast<int>(rect.y);
  auto layer = kept.layers.begin();
  for (int y = 0; y < ph; ++y) {
    std::uint32_t* out = target.row(y);
    const std::size_t from = static_cast<std::size_t>(sy + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx);
    for (int x = 0; x < pw; ++x) {
      // The layer is searched for again only when the colour under the pixel changes. Every colour
      // in the box has a layer by now, so the search always finds one.
      if (out[x] != layer->under) layer = layerOf(out[x]);
      out[x] = layer->pixels[from + static_cast<std::size_t>(x)];
    }
  }
}

namespace {

// Where the nine parts of a nine-grid come from and go: index 0, 1, 2 = left (top), middle, right (bottom).
struct NineGridLayout {
  // Each array is indexed 0, 1, 2 for left, middle and right columns (x and widths) or top, middle
  // and bottom rows (y and heights); s is the picture, d the place drawn.
  float sx[3], sWidth[3], sy[3], sHeight[3];
  float dx[3], dWidth[3], dy[3], dHeight[3];

  NineGridLayout(GpImage* image, const RectF& rect, const Margins& m) {
    const float sw = static_cast<float>(imageWidth(image)), sh = static_cast<float>(imageHeight(image));
    const float l = static_cast<float>(m.left), t = static_cast<float>(m.top);
    const float r = static_cast<float>(m.right), b = static_cast<float>(m.bottom);
    const float sxs[3] = {0, l, sw - r}, sws[3] = {l, sw - l - r, r};
    const float sys[3] = {0, t, sh - b}, shs[3] = {t, sh - t - b, b};
    // Example: a picture 30 wide with left 5 and right 6, drawn at x 100 width 80, gives source x
    // 0, 5, 24 with widths 5, 19, 6, and places at 100, 105, 174 with widths 5, 69, 6.
    const float dxs[3] = {rect.x, rect.x + l, rect.x + rect.width - r}, dws[3] = {l, rect.width - l - r, r};
    const float dys[3] = {rect.y, rect.y + t, rect.y + rect.height - b}, dhs[3] = {t, rect.height - t - b, b};
    for (int i = 0; i < 3; ++i) {
      sx[i] = sxs[i], sWidth[i] = sws[i], sy[i] = sys[i], sHeight[i] = shs[i];
      dx[i] = dxs[i], dWidth[i] = dws[i], dy[i] = dys[i], dHeight[i] = dhs[i];
    }
  }
  // A part counts as stretched when its place differs from its source in either width or height;
  // corners stay unstretched while the place is no smaller than the margins.
  bool stretched(int row, int col) const { return dWidth[col] != sWidth[col] || dHeight[row] != sHeight[row]; }
};

// One part drawn through GDI+; the graphics' clip is `savedClip` again afterwards.
void drawNineGridPart(GpGraphics* g, GpImage* image, const NineGridLayout& n, int row, int col,
                      GpImageAttributes* a, GpRegion* savedClip) {
  if (!n.stretched(row, col)) {
    drawImagePart(g, image, n.dx[col], n.dy[row], n.dWidth[col], n.dHeight[row], n.sx[col], n.sy[row],
                  n.sWidth[col], n.sHeight[row], a);
    return;
  }
  // A stretched part is cut out with a border that repeats its edge pixels: sampling a
  // region of the whole picture pulls in the neighbouring part's colours, and sampling past
  // a bitmap's edge fades to transparent.
  BitmapPtr part = paddedPart(image, static_cast<int>(n.sx[col]), static_cast<int>(n.sy[row]),
                              static_cast<int>(n.sWidth[col]), static_cast<int>(n.sHeight[row]));
  // A part that cannot be cut out is left undrawn.
  if (!part) return;
  // The whole padded part is drawn, scaled so that its inside lands on the part's place,
  // and clipped to that place: some renderers leave the first row of a sub-rectangle
  // draw transparent.
  const float scaleX = n.dWidth[col] / n.sWidth[col], scaleY = n.dHeight[row] / n.sHeight[row];
  // The clip is narrowed to the part's place so the padding never shows, then put back from
  // savedClip for the next part.
  GdipSetClipRect(g, n.dx[col], n.dy[row], n.dWidth[col], n.dHeight[row], CombineModeIntersect);
  drawImagePart(g, part.get(), n.dx[col] - scaleX, n.dy[row] - scaleY, n.dWidth[col] + 2 * scaleX,
                n.dHeight[row] + 2 * scaleY, 0, 0, n.sWidth[col] + 2, n.sHeight[row] + 2, a);
  if (savedClip) GdipSetClipRegion(g, savedClip, CombineModeReplace);
}

// The clip is read into a new region; the caller owns it and hands it to drawNineGridPart so each
// stretched part can restore it.
RegionPtr currentClip(GpGraphics* g) {
  GpRegion* region = nullptr;
  if (GdipCreateRegion(&region) != Ok) return nullptr;
  GdipGetClip(g, region);
  return RegionPtr(region);
}

// A part written straight into transparent pixels when it can be: opaque (GDI+ blends
// translucent pixels with its own rounding), and unstretched or with every row (stretched
// across) and every column (stretched down) of one colour, so that stretching only repeats
// pixels. False, with nothing written, when it cannot.
bool writeNineGridPart(const LockedPixels& source, const DibSurface& target, const NineGridLayout& n, int row,
                       int col) {
  // The nine-grid's values are truncated to whole pixels here; drawNineGridOnClear has already
  // checked that the place lies on whole pixels inside the target.
  const int sx = static_cast<int>(n.sx[col]), sy = static_cast<int>(n.sy[row]);
  const int sw = static_cast<int>(n.sWidth[col]), sh = static_cast<int>(n.sHeight[row]);
  const int dx = static_cast<int>(n.dx[col]), dy = static_cast<int>(n.dy[row]);
  const int dw = static_cast<int>(n.dWidth[col]), dh = static_cast<int>(n.dHeight[row]);
  const bool across = dw != sw, down = dh != sh;
  for (int y = 0; y < sh; ++y) {
    const std::uint32_t* from = source.row(sy + y) + sx;
    // Any pixel that is not fully opaque, or that differs from the first in its row when stretched
    // across, stops the part before anything is written.
    if (std::any_of(from, from + sw, [&](std::uint32_t p) { return (p >> 24) != 255 || (across && p != from[0]); })) {
      return false;
    }
  }
  // Stretched down, every row must equal the first, so repeating the first row is the same as
  // stretching.
  for (int y = 1; down && y < sh; ++y) {
    if (std::memcmp(source.row(sy + y) + sx, source.row(sy) + sx, static_cast<std::size_t>(sw) * 4) != 0) return false;
  }
  for (int y = 0; y < dh; ++y) {
    const std::uint32_t* from = source.row(sy + (down ? 0 : y)) + sx;
    // Pixels go straight into the DIB's memory, bypassing the graphics' clip and transform; the
    // target is taken as rows of width pixels with no padding.
    std::uint32_t* to = target.pixels() + static_cast<std::size_t>(dy + y) * target.width() + dx;
    if (across) {
      // Stretched across, each row is one colour, so the row's first pixel fills the whole width
      // of the place.
      std::fill(to, to + dw, from[0]);
    } else {
      std::memcpy(to, from, static_cast<std::size_t>(dw) * 4);
    }
  }
  return true;
}

}  // namespace

void drawNineGrid(GpGraphics* g, GpImage* image, const RectF& rect, const Margins& m,
                  std::optional<int> alpha) {
  if (!g || !image) return;
  // Without a reflecting wrap mode a stretched part's first row and column can sample just
  // outside its source rectangle and come out transparent.
  const bool translucent = alpha && *alpha >= 0 && *alpha <= 254;
  GdipPtr<GpImageAttributes> attributes = edgeClampAttributes(translucent ? alpha : std::nullopt);
  const NineGridLayout layout(image, rect, m);
  // The clip is saved once here and restored after every stretched part, so all nine parts are cut
  // to the caller's clip.
  RegionPtr savedClip = currentClip(g);
  // Parts are drawn row by row, top left first and bottom right last.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) drawNineGridPart(g, image, layout, row, col, attributes.get(), savedClip.get());
  }
}

// target is written directly wherever a part allows it, and must be transparent under the place;
// parts that cannot be written go through GDI+ on g.
void drawNineGridOnClear(GpGraphics* g, const DibSurface& target, GpImage* image, const RectF& rect,
                         const Margins& m) {
  if (!g || !image) return;
  const NineGridLayout layout(image, rect, m);
  // Every part needs a positive size on both sides, so writeNineGridPart always has a first pixel
  // and row to read.
  const bool fits = onWholePixels(rect) && rect.x >= 0 && rect.y >= 0 &&
                    rect.x + rect.width <= static_cast<float>(target.width()) &&
                    rect.y + rect.height <= static_cast<float>(target.height()) &&
                    std::all_of(layout.sWidth, layout.sWidth + 3, [](float v) { return v > 0; }) &&
                    std::all_of(layout.sHeight, layout.sHeight + 3, [](float v) { return v > 0; }) &&
                    std::all_of(layout.dWidth, layout.dWidth + 3, [](float v) { return v > 0; }) &&
                    std::all_of(layout.dHeight, layout.dHeight + 3, [](float v) { return v > 0; });
  // A place off whole pixels, outside the target, with an empty part, or a target with no pixels
  // goes through the ordinary GDI+ nine-grid.
  if (!fits || !target.pixels()) {
    drawNineGrid(g, image, rect, m);
    return;
  }
  bool written[3][3] = {};
  {
    // The lock is released at the end of this block, before GDI+ draws the remaining parts from
    // the same picture. A lock that fails writes no part, and all nine are drawn through GDI+.
    const LockedPixels source(static_cast<GpBitmap*>(image), 0, 0, imageWidth(image), imageHeight(image),
                              ImageLockModeRead);
    for (int row = 0; source && row < 3; ++row) {
      for (int col = 0; col < 3; ++col) written[row][col] = writeNineGridPart(source, target, layout, row, col);
    }
  }
  // Parts drawn here are always opaque: no alpha reaches drawNineGridPart on this path.
  GdipPtr<GpImageAttributes> attributes = edgeClampAttributes(std::nullopt);
  RegionPtr savedClip = currentClip(g);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (!written[row][col]) drawNineGridPart(g, image, layout, row, col, attributes.get(), savedClip.get());
    }
  }
}

void drawNineGridFromRect(GpGraphics* g, GpImage* image, const RectF& rect, const RECT& m,
                          const DibSurface* clearFrame) {
  // With no margins at all the picture is not stretched; it is drawn at its own size from the
  // rectangle's top left.
  if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) {
    drawImageNatural(g, image, rect, false);
    return;
  }
  // The RECT's right and bottom are taken as positions, so the margins are their distances from
  // left and top. Example: RECT {4, 5, 10, 12} gives margins 4, 5, 6, 7.
  const Margins margins{static_cast<int>(m.left), static_cast<int>(m.top), static_cast<int>(m.right - m.left),
                        static_cast<int>(m.bottom - m.top)};
  if (clearFrame) {
    drawNineGridOnClear(g, *clearFrame, image, rect, margins);
  } else {
    drawNineGrid(g, image, rect, margins);
  }
}

// Frames are counted along the time dimension; a null picture, a failed query or zero frames all
// count as one frame.
int frameCount(GpImage* image) {
  if (!image) return 1;
  UINT count = 0;
  GUID time = FrameDimensionTime;
  if (GdipImageGetFrameCount(image, &time, &count) != Ok || count == 0) return 1;
  return static_cast<int>(count);
}

// index is cast to unsigned as it stands; false for a null picture or when GDI+ rejects the index.
bool selectFrame(GpImage* image, int index) {
  if (!image) return false;
  GUID time = FrameDimensionTime;
  return GdipImageSelectActiveFrame(image, &time, static_cast<UINT>(index)) == Ok;
}

std::vector<int> frameDelays(GpImage* image) {
  std::vector<int> delays;
  if (!image) return delays;
  UINT size = 0;
  // A property smaller than its own header is treated as absent, and the list comes back empty.
  if (GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size) != Ok || size < sizeof(PropertyItem))
    return delays;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
  // GDI+ writes the property header and its value into the one buffer, so item->value points into
  // buffer and stays valid while buffer lives.
  if (GdipGetPropertyItem(image, PropertyTagFrameDelay, size, item) != Ok || !item->value) return delays;
  // One delay per whole LONG in the value; trailing bytes that do not make a LONG are ignored.
  const size_t n = item->length / sizeof(LONG);
  const auto* values = static_cast<const LONG*>(item->value);
  delays.assign(values, values + n);
  return delays;
}

// --- Text ------------------------------------------------------------------------------------

std::wstring widen(std::string_view gbk) {
  // The text is read as GBK and converted to UTF-16; each 16-bit unit is copied into the 16-bit
  // Windows wchar_t.
  const std::u16string wide = toUtf16(gbk, kGbkCodePage);
  return std::wstring(wide.begin(), wide.end());
}

std::string narrow(std::wstring_view wide) {
  // On Windows wchar_t and char16_t are both 16 bits wide, so the wide text is reinterpreted in
  // place instead of copied.
  return utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

namespace {

GdipPtr<GpFontFamily> familyByName(std::string_view name) {
  GpFontFamily* family = nullptr;
  std::wstring wide = widen(name);
  // An empty or unconvertible name gives no family without asking GDI+. A null collection looks
  // the name up among the installed fonts.
  if (wide.empty() || GdipCreateFontFamilyFromName(wide.c_str(), nullptr, &family) != Ok) return nullptr;
  return GdipPtr<GpFontFamily>(family);
}

GdipPtr<GpFontFamily> familyOf(GpFont* font) {
  GpFontFamily* family = nullptr;
  if (!font || GdipGetFamily(font, &family) != Ok) return nullptr;
  return GdipPtr<GpFontFamily>(family);
}

FontPtr fontOf(GpFontFamily* family, float emSize, int style) {
  GpFont* font = nullptr;
  // UnitPixel makes emSize a size in pixels; no family or a failure gives no font.
  if (!family || GdipCreateFont(family, emSize, style, UnitPixel, &font) != Ok) return nullptr;
  return FontPtr(font);
}

}  // namespace

FontPtr createFont(std::string_view familyName, float emSize, int style) {
  auto family = familyByName(familyName);
  // An unknown family falls back to the default font's family. Before startEngine the default font
  // is empty, and the result is then no font.
  if (!family) family = familyOf(engineState().defaultFont.get());
  return fontOf(family.get(), emSize, style);
}

std::string fontFamilyName(GpFont* font) {
  auto family = familyOf(font);
  WCHAR name[LF_FACESIZE] = {};
  // The name buffer is LF_FACESIZE wide characters; an empty string comes back for no font or a
  // failed lookup.
  if (!family || GdipGetFamilyName(family.get(), name, LANG_NEUTRAL) != Ok) return {};
  return narrow(name);
}

TextFormat::~TextFormat() {
  // A format that is not owned is left to whoever owns it.
  if (ownsFormat_) release();
}

void TextFormat::release() {
  if (format_) GdipDeleteStringFormat(format_);
  format_ = nullptr;
}

// A previous owned format is deleted first. A previous format that is not owned is only forgotten.
// The new one is owned only if ownsFormat says so.
bool TextFormat::create(int formatFlags, LANGID language, bool ownsFormat) {
  if (format_ && ownsFormat_) release();
  format_ = nullptr;
  ownsFormat_ = ownsFormat;
  return GdipCreateStringFormat(formatFlags, language, &format_) == Ok;
}

void TextFormat::adopt(GpStringFormat* format) {
  // Adopting the format already held does nothing, so it is not deleted by the release on the next
  // line.
  if (format == format_) return;
  if (ownsFormat_) release();
  format_ = format;
  ownsFormat_ = true;
}

// Each getter reports the GDI+ default when there is no format; each setter returns 0 with no
// format and otherwise the value it was given, without checking that GDI+ took it.
int TextFormat::alignment() const {
  StringAlignment a = StringAlignmentNear;
  if (format_) GdipGetStringFormatAlign(format_, &a);
  return a;
}

int TextFormat::alignment(int value) {
  if (!format_) return 0;
  GdipSetStringFormatAlign(format_, static_cast<StringAlignment>(value));
  return value;
}

int TextFormat::lineAlignment() const {
  StringAlignment a = StringAlignmentNear;
  if (format_) GdipGetStringFormatLineAlign(format_, &a);
  return a;
}

int TextFormat::lineAlignment(int value) {
  if (!format_) return 0;
  GdipSetStringFormatLineAlign(format_, static_cast<StringAlignment>(value));
  return value;
}

int TextFormat::trimming() const {
  StringTrimming t = StringTrimmingNone;
  if (format_) GdipGetStringFormatTrimming(format_, &t);
  return t;
}

int TextFormat::trimming(int value) {
  if (!format_) return 0;
  GdipSetStringFormatTrimming(format_, static_cast<StringTrimming>(value));
  return value;
}

int TextFormat::hotkeyPrefix() const {
  INT h = 0;
  if (format_) GdipGetStringFormatHotkeyPrefix(format_, &h);
  return h;
}

int TextFormat::hotkeyPrefix(int value) {
  if (!format_) return 0;
  GdipSetStringFormatHotkeyPrefix(format_, value);
  return value;
}

int TextFormat::formatFlags() const {
  INT f = 0;
  if (format_) GdipGetStringFormatFlags(format_, &f);
  return f;
}

int TextFormat::formatFlags(int value) {
  if (!format_) return 0;
  GdipSetStringFormatFlags(format_, value);
  return value;
}

bool measureText(GpGraphics* g, std::string_view text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF* bounds) {
  // The widened text is a temporary that lives until the end of this statement, so the view passed
  // on stays valid for the whole call.
  return measureText(g, std::wstring_view(widen(text)), font, layout, format, bounds);
}

bool measureText(GpGraphics* g, std::wstring_view text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF* bounds) {
  // bounds may be null, in which case only success is reported.
  if (!g || !font) return false;
  Gdiplus::RectF in = toGp(layout), out;
  if (GdipMeasureString(g, text.data(), static_cast<INT>(text.size()), font, &in, format, &out,
                        nullptr, nullptr) != Ok)
    return false;
  if (bounds) *bounds = {out.X, out.Y, out.Width, out.Height};
  return true;
}

bool measureCharRange(GpGraphics* g, std::string_view text, GpFont* font, const RectF& layout,
                      GpStringFormat* format, int first, int length, RectF* bounds) {
  // first counts from 1 and is shifted to GDI+'s count from 0. Example: first 3 and length 2
  // measure the third and fourth characters.
  if (!g || !font || first < 1 || length < 1) return false;
  std::wstring wide = widen(text);
  GpStringFormat* f = nullptr;
  // The caller's format is cloned, or a plain one made, so setting the measurable range never
  // changes the caller's format.
  if (format ? GdipCloneStringFormat(format, &f) != Ok : GdipCreateStringFormat(0, LANG_NEUTRAL, &f) != Ok)
    return false;
  GdipPtr<GpStringFormat> owned(f);
  CharacterRange range(first - 1, length);
  if (GdipSetStringFormatMeasurableCharacterRanges(f, 1, &range) != Ok) return false;
  GpRegion* region = nullptr;
  if (GdipCreateRegion(&region) != Ok) return false;
  RegionPtr ownedRegion(region);
  Gdiplus::RectF in = toGp(layout);
  // Length -1 measures the widened text up to its terminating null.
  if (GdipMeasureCharacterRanges(g, wide.c_str(), -1, font, in, f, 1, &region) != Ok) return false;
  Gdiplus::RectF out;
  if (GdipGetRegionBounds(region, g, &out) != Ok) return false;
  if (bounds) *bounds = {out.X, out.Y, out.Width, out.Height};
  return true;
}

// Weights 0.299, 0.587 and 0.114 of red, green and blue. Example: white gives 255, pure red about
// 76, pure green about 150.
float luminance(ColourWord c) {
  return 0.299f * static_cast<float>(redOf(c)) + 0.587f * static_cast<float>(greenOf(c)) +
         0.114f * static_cast<float>(blueOf(c));
}

// The threshold 192 is high, so mid grey (128) and pure green (about 150) both count as dark.
bool isDarkColour(ColourWord colour) { return luminance(colour) < 192.0f; }

bool pictureDarkUnder(GpImage* picture, ColourWord colourBeyond, const RectF& rect) {
  if (!picture) return isDarkColour(colourBeyond);
  const int w = imageWidth(picture), h = imageHeight(picture);
  // Nine sample points on a 3 x 3 grid at 20, 50 and 80 percent of the rectangle each way.
  static constexpr float kAt[3] = {0.2f, 0.5f, 0.8f};
  int dark = 0;
  for (float fy : kAt) {
    for (float fx : kAt) {
      const int x = static_cast<int>(rect.x + fx * rect.width);
      const int y = static_cast<int>(rect.y + fy * rect.height);
      const bool inside = x >= 0 && y >= 0 && x < w && y < h;
      // A point outside the picture is judged by colourBeyond, the colour taken to surround the
      // picture.
      if (isDarkColour(inside ? pixelAt(picture, x, y) : colourBeyond)) ++dark;
    }
  }
  // Dark at five or more of the nine points, a majority, makes the picture count as dark under the
  // rectangle.
  return dark > 4;
}

ColourWord autoHaloColour(ColourWord textColour) {
  // Dark text gets a light halo, light text a dark one.
  return isDarkColour(textColour) ? argb(0xFFFFFF, 85) : argb(0, 75);
}

namespace {

// The text drawn five times around its place into a scratch bitmap and shrunk by the factor;
// drawn stretched back over the text's place, shrinking by three blurs the halo and factor one
// keeps it crisp.
BitmapPtr makeHalo(const RectF& rect, const std::wstring& text, GpFont* font, GpStringFormat* format,
                   ColourWord haloColour, float factor) {
  // The scratch picture is 7 pixels bigger each way, room for the four offsets of one pixel around
  // the centre offset (4, 4).
  const int w = static_cast<int>(rect.width) + 7, h = static_cast<int>(rect.height) + 7;
  BitmapPtr first = createSurface(w, h);
  auto g1 = graphicsFor(first.get());
  auto brush = solidBrush(haloColour);
  if (!first || !g1 || !brush) return {};
  // The text is drawn once at each of the four neighbours of (4, 4) and once at (4, 4) itself,
  // thickening it by a pixel on every side.
  static constexpr float kOffsets[5][2] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};
  for (const auto& o : kOffsets) {
    Gdiplus::RectF layout(o[0], o[1], rect.width, rect.height);
    GdipDrawString(g1.get(), text.c_str(), -1, font, &layout, format, brush.get());
  }
  // The shrunk size is truncated. Example: text 100 x 20 gives a scratch of 107 x 27, and factor 3
  // shrinks that to 35 x 9.
  const int w2 = static_cast<int>(static_cast<float>(w) / factor);
  const int h2 = static_cast<int>(static_cast<float>(h) / factor);
  if (w2 < 1 || h2 < 1) return {};
  BitmapPtr second = createSurface(w2, h2);
  auto g2 = graphicsFor(second.get());
  if (!second || !g2) return {};
  GdipSetCompositingQuality(g2.get(), CompositingQualityGammaCorrected);
  // Gamma-corrected, high-quality bilinear shrinking averages the thickened text into a soft halo.
  GdipSetInterpolationMode(g2.get(), InterpolationModeHighQualityBilinear);
  GdipDrawImageRectI(g2.get(), first.get(), 0, 0, w2, h2);
  return second;
}

void drawHalo(GpGraphics* g, const RectF& rect, const std::wstring& text, GpFont* font, GpStringFormat* format,
              ColourWord haloColour, float factor, TextHalo* kept) {
  const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
  BitmapPtr made;
  GpBitmap* halo = nullptr;
  // The kept halo is reused only when text, font, format, colour, factor and whole-pixel size all
  // match; any difference rebuilds it.
  if (kept && kept->picture && kept->text == text && kept->font == font && kept->format == format &&
      kept->colour == haloColour && kept->factor == factor && kept->width == w && kept->height == h) {
    halo = kept->picture.get();
  } else {
    made = makeHalo(rect, text, font, format, haloColour, factor);
    halo = made.get();
    // The new halo moves into kept; halo still points at the same bitmap, now owned by kept. A
    // halo that failed to build is kept as empty and is rebuilt on the next call.
    if (kept) *kept = TextHalo{text, font, format, haloColour, factor, w, h, std::move(made)};
  }
  // The halo is stretched back over the scratch's full area, 4 pixels up and left of the text, so
  // the centre offset (4, 4) lines up with the text.
  if (halo) GdipDrawImageRect(g, halo, rect.x - 4, rect.y - 4, rect.width + 7, rect.height + 7);
}

}  // namespace

void drawText(GpGraphics* g, const RectF& rect, std::string_view text, GpFont* font,
              ColourWord colour, GpStringFormat* format, int effect,
              std::optional<ColourWord> effectColour) {
  // The caller gets no kept halo here: a halo or outline is rebuilt on every call through this
  // overload.
  drawText(g, rect, std::wstring_view(widen(text)), font, colour, format, effect, effectColour);
}

void drawText(GpGraphics* g, const RectF& rect, std::wstring_view text, GpFont* font,
              ColourWord colour, GpStringFormat* format, int effect,
              std::optional<ColourWord> effectColour, TextHalo* kept) {
  // Empty text draws nothing, neither text nor halo.
  if (!g || !font || text.empty()) return;
  // The place is rounded to whole pixels, so the halo's integer size and the text land on the same
  // pixels.
  const RectF r{std::round(rect.x), std::round(rect.y), std::round(rect.width), std::round(rect.height)};
  const std::wstring wide(text);
  // The halo goes under the text. Halo shrinks by 3 for a blur; outline uses factor 1 and stays
  // crisp.
  if (effect == kEffectHalo || effect == kEffectOutline) {
    drawHalo(g, r, wide, font, format, effectColour ? *effectColour : autoHaloColour(colour),
             effect == kEffectHalo ? 3.0f : 1.0f, kept);
  }
  auto brush = solidBrush(colour);
  Gdiplus::RectF layout = toGp(r);
  if (brush) GdipDrawString(g, wide.c_str(), -1, font, &layout, format, brush.get());
}

// --- Clipping --------------------------------------------------------------------------------

namespace {
// Only kClipIntersect combines with the current clip; every other mode replaces it.
CombineMode combineOf(int mode) { return mode == kClipIntersect ? CombineModeIntersect : CombineModeReplace; }
}  // namespace

void clipToRect(GpGraphics* g, const RectF& rect, int mode) {
  if (g) GdipSetClipRect(g, rect.x, rect.y, rect.width, rect.height, combineOf(mode));
}
void clipToRegion(GpGraphics* g, GpRegion* region, int mode) {
  if (g && region) GdipSetClipRegion(g, region, combineOf(mode));
}
void clipToPath(GpGraphics* g, GpPath* path, int mode) {
  if (g && path) GdipSetClipPath(g, path, combineOf(mode));
}
void resetClip(GpGraphics* g) {
  if (g) GdipResetClip(g);
}
SavedClip::SavedClip(GpGraphics* g) {
  GpRegion* region = nullptr;
  if (!g || GdipCreateRegion(&region) != Ok) return;
  region_.reset(region);
  // The graphics is remembered only when its clip was read, so the destructor restores a clip only
  // if one was saved.
  if (GdipGetClip(g, region) == Ok) g_ = g;
}

SavedClip::~SavedClip() {
  if (g_) GdipSetClipRegion(g_, region_.get(), Gdiplus::CombineModeReplace);
}

RectF visibleClipBounds(GpGraphics* g) {
  Gdiplus::RectF r;
  // An empty rectangle comes back for no graphics or a failed query.
  if (!g || GdipGetVisibleClipBounds(g, &r) != Ok) return {};
  return {r.X, r.Y, r.Width, r.Height};
}

// --- Surfaces --------------------------------------------------------------------------------

BitmapPtr createSurface(int width, int height) {
  GpBitmap* bitmap = nullptr;
  // Sizes under one pixel become one, so a surface always has at least one pixel. Stride 0 and no
  // pixel memory let GDI+ allocate the pixels itself; the holder is empty if that fails.
  GdipCreateBitmapFromScan0(width < 1 ? 1 : width, height < 1 ? 1 : height, 0, PixelFormat32bppPARGB,
                            nullptr, &bitmap);
  return BitmapPtr(bitmap);
}

GraphicsPtr graphicsFor(GpImage* image) {
  GpGraphics* g = nullptr;
  if (!image || GdipGetImageGraphicsContext(image, &g) != Ok) return nullptr;
  // Every graphics made here starts with antialiased shapes and antialiased, grid-fitted text.
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(g, TextRenderingHintAntiAliasGridFit);
  return GraphicsPtr(g);
}

// --- Engine ----------------------------------------------------------------------------------

EngineState& engine() { return engineState(); }

// Choice 1 is the menu font, 3 the message font, and any other value the caption font; an empty
// name comes back when the metrics cannot be read.
std::string systemFontFace(int choice) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return {};
  switch (choice) {
    case 1: return narrow(metrics.lfMenuFont.lfFaceName);
    case 3: return narrow(metrics.lfMessageFont.lfFaceName);
    default: return narrow(metrics.lfCaptionFont.lfFaceName);
  }
}

namespace {

inline constexpr char kSongTi[] = "宋体";

FontPtr buildDefaultFont() {
  std::string caption = systemFontFace(2);
  // The caption font Tahoma, an empty name, or one that makes no 12-pixel font is replaced by the
  // SongTi family.
  if (caption == "Tahoma") caption = kSongTi;
  if (caption.empty() || !fontOf(familyByName(caption).get(), 12, 0)) caption = kSongTi;
  // SongTi is tried first and the caption font only when SongTi is not installed; the font is 12
  // pixels, regular.
  for (const std::string& name : {std::string(kSongTi), caption}) {
    if (auto family = familyByName(name)) return fontOf(family.get(), 12, 0);
  }
  // A machine with neither family still needs a font for every default text.
  GpFontFamily* generic = nullptr;
  if (GdipGetGenericFontFamilySansSerif(&generic) != Ok) return nullptr;
  return fontOf(generic, 12, 0);  // generic families are shared and never deleted
}

DWORD osMajorVersion() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // The major version is read through ntdll's RtlGetVersion, looked up at run time; 0 is reported
  // when it cannot be found or does not return 0.
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    auto fn = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (fn && fn(&info) == 0) return info.dwMajorVersion;
  }
  return 0;
}

}  // namespace

bool startEngine(WNDPROC windowProc, HICON icon, UINT classStyle) {
  return startEngine(EngineStart{windowProc, icon, classStyle, {}});
}

bool startEngine(const EngineStart& start) {
  const auto [windowProc, icon, classStyle, iconStrip] = start;
  EngineState& s = engineState();
  // A non-zero token means GDI+ is already running; later calls return true and change nothing,
  // the window class included.
  if (s.gdiplusToken) return true;
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  if (GdiplusStartup(&s.gdiplusToken, &input, nullptr) != Ok) return false;
  s.osMajorVersion = osMajorVersion();
  s.defaultFont = buildDefaultFont();
  // The default cursor is the standard system arrow, resource 32512.
  s.defaultCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  if (!iconStrip.empty()) {
    // The program stores its strip without the PNG signature; a whole PNG is taken as it is.
    const bool hasSignature = iconStrip.substr(0, 4) == std::string_view("\x89PNG", 4);
    s.iconStrip = imageFromBytes(iconStrip, !hasSignature);
  }
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = classStyle;
  // No window procedure gives the class the default one, and no icon gives the module's own icon,
  // used for both sizes.
  wc.lpfnWndProc = windowProc ? windowProc : DefWindowProcW;
  wc.hInstance = module;
  wc.hIcon = icon ? icon : LoadIconW(module, MAKEINTRESOURCEW(kModuleIconId));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = s.defaultCursor;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kEngineClassName;
  // True is returned once GDI+ is up, whatever RegisterClassExW reports.
  RegisterClassExW(&wc);
  return true;
}

DibSurface& ensureScratchBuffer(int width, int height) {
  DibSurface& scratch = engineState().scratch;
  // The buffer only grows, to the larger of the old and requested size each way. Example: 800 x
  // 600 asked for 1024 x 400 becomes 1024 x 600. A replaced buffer is a new DibSurface, so pixel
  // pointers taken before belong to the old one.
  if (!scratch.valid() || width > scratch.width() || height > scratch.height()) {
    int w = std::max(width, scratch.width()), h = std::max(height, scratch.height());
    scratch = DibSurface(w, h);
  }
  return scratch;
}

HWND createTopWindow(HWND owner, std::string_view title, const TopWindowOptions& o) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Without a given position the window is centred by the work area's size. Example: a work area
  // 1920 wide and a window 800 wide give x 560.
  const int x = o.x ? *o.x : (work.right - work.left - o.width) / 2;
  const int y = o.y ? *o.y : (work.bottom - work.top - o.height) / 2;
  const DWORD style = o.style ? *o.style
                              : (WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
  HWND hwnd = CreateWindowExW(o.exStyle.value_or(0), o.className.c_str(), widen(title).c_str(), style,
                              x, y, o.width, o.height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return nullptr;
  // Each icon is the window's own if it has one, else its class's, and is set back through
  // WM_SETICON for both sizes.
  auto small = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  if (!small) small = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM));
  auto big = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  if (!big) big = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  // The window is shown and painted at once only when the options ask for it; otherwise it stays
  // hidden.
  if (o.show) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
  }
  return hwnd;
}

}  // namespace xh
