// Pictures on the GDI+ flat API: decoding from bytes and resources, and every way a picture is
// drawn (stretched, at its own size, with an alpha, as a nine-grid), including the ways that write pixels straight where GDI+ would draw the same.
//
//   Owning .............. OwnedImage, releaseImage, imageFromBytes, shareImage, scaledPicture
//   Reading ............. resourceBytes, imageWidth, imageHeight, pixelAt
//   Drawing ............. drawImage, drawImageOnClear, writeOpaqueImage, drawImageRect,
//                         drawImageAlpha, drawImageNatural (drawImageNaturalOverColours has a
//                         file of its own, picture_over_colours.cpp)
//   Nine-grids .......... drawNineGrid, drawNineGridOnClear, drawNineGridFromRect
//   Larger drawings ..... addLargerDrawings, forgetLargerDrawings, pictureForFactor, drawingFactor
#include "ui/primitives/drawing.h"

#include "ui/primitives/plain_bmp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>

namespace xh {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The colour matrix that scales alpha only; shared by drawImageAlpha and drawNineGrid.
GdipPtr<GpImageAttributes> alphaAttributes(int alpha) {
  GpImageAttributes* attributes = nullptr;
  if (GdipCreateImageAttributes(&attributes) != Ok) return nullptr;
  ColorMatrix m{};
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
  m.m[3][3] = static_cast<float>(alpha) / 255.0f;
  GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &m, nullptr,
                                    ColorMatrixFlagsDefault);
  return GdipPtr<GpImageAttributes>(attributes);
}

// For a picture drawn stretched: GDI+ samples up to half a source pixel beyond the picture's
// edges, where there is nothing, so the outer rows and columns would come out half
// transparent. Reflecting at the edges samples the edge pixels themselves instead.
GdipPtr<GpImageAttributes> edgeClampAttributes(std::optional<int> alpha) {
  GdipPtr<GpImageAttributes> attributes;
  if (alpha) {
    attributes = alphaAttributes(*alpha);
  } else if (GpImageAttributes* plain = nullptr; GdipCreateImageAttributes(&plain) == Ok) {
    attributes.reset(plain);
  }
  if (attributes) GdipSetImageAttributesWrapMode(attributes.get(), WrapModeTileFlipXY, 0, FALSE);
  return attributes;
}

void drawImagePart(GpGraphics* g, GpImage* image, float dx, float dy, float dw, float dh, float sx,
                   float sy, float sw, float sh, GpImageAttributes* attributes) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  GdipDrawImageRectRect(g, image, dx, dy, dw, dh, sx, sy, sw, sh, UnitPixel, attributes, nullptr,
                        nullptr);
}

// A copy of the picture's region (x, y, w, h) with one more pixel on every side that repeats
// the nearest edge pixel of the region.
BitmapPtr paddedPart(GpImage* image, int x, int y, int w, int h) {
  if (w < 1 || h < 1) return nullptr;
  const LockedPixels source(static_cast<GpBitmap*>(image), x, y, w, h, ImageLockModeRead);
  if (!source) return nullptr;
  BitmapPtr part = createSurface(w + 2, h + 2);
  const LockedPixels target(part.get(), 0, 0, w + 2, h + 2, ImageLockModeWrite);
  if (!target) return part;
  for (int ty = 0; ty < h + 2; ++ty) {
    const std::uint32_t* from = source.row(std::clamp(ty - 1, 0, h - 1));
    std::uint32_t* to = target.row(ty);
    for (int tx = 0; tx < w + 2; ++tx) to[tx] = from[std::clamp(tx - 1, 0, w - 1)];
  }
  return part;
}

OwnedImage decodeBytes(std::string_view bytes, bool addPngSignature, bool keepDecoded);

// The larger drawings of registered pictures and which decoded images show which picture.
struct Drawing {
  float scale = 1;
  std::string_view bytes;
  OwnedImage decoded;
  bool tried = false;
};
struct Registered {
  std::string_view picture;
  std::vector<Drawing> drawings;  // smallest scale first
};
struct Attached {
  int width = 0, height = 0;
  std::shared_ptr<Registered> registered;
};
struct LargerDrawings {
  std::mutex mutex;
  std::vector<std::shared_ptr<Registered>> registered;
  std::unordered_map<GpImage*, Attached> attached;
  std::atomic<bool> any{false};
};

// Never destroyed: pictures held in statics are released at exit, after any other static.
LargerDrawings& largerDrawings() {
  static LargerDrawings* const table = new LargerDrawings;
  return *table;
}

// Remembers that `image` shows a registered picture when `bytes` are one.
void attachLargerDrawings(std::string_view bytes, GpImage* image) {
  LargerDrawings& t = largerDrawings();
  if (!image || !t.any.load(std::memory_order_acquire)) return;
  const std::lock_guard lock(t.mutex);
  for (const std::shared_ptr<Registered>& r : t.registered) {
    if (r->picture.size() != bytes.size()) continue;
    if (r->picture.data() != bytes.data() && std::memcmp(r->picture.data(), bytes.data(), bytes.size()) != 0) continue;
    t.attached[image] = {imageWidth(image), imageHeight(image), r};
    return;
  }
}

// Registrations are let go of outside the lock: their drawings are released through here.
void detachLargerDrawings(GpImage* image) {
  LargerDrawings& t = largerDrawings();
  if (!image || !t.any.load(std::memory_order_acquire)) return;
  std::shared_ptr<Registered> last;
  const std::lock_guard lock(t.mutex);
  if (const auto found = t.attached.find(image); found != t.attached.end()) {
    last = std::move(found->second.registered);
    t.attached.erase(found);
  }
}

// One draw at the factor of its graphics: the picture drawn (a larger drawing when there is
// one) and, when the graphics scales, high-quality interpolation for the draw, put back after.
class ScaledDraw {
 public:
  ScaledDraw(GpGraphics* g, GpImage* image) : g_(g), factor_(drawingFactor(g)) {
    picked_ = pictureForFactor(image, factor_);
    if (scaling() && GdipGetInterpolationMode(g, &saved_) == Ok) {
      restore_ = GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic) == Ok;
    }
  }
  ~ScaledDraw() {
    if (restore_) GdipSetInterpolationMode(g_, saved_);
  }
  ScaledDraw(const ScaledDraw&) = delete;
  ScaledDraw& operator=(const ScaledDraw&) = delete;

  bool scaling() const { return std::fabs(factor_ - 1.0f) > 0.001f; }
  GpImage* image() const { return picked_.image; }
  float scaleX() const { return picked_.scaleX; }
  float scaleY() const { return picked_.scaleY; }
  // A rectangle of the picture's own pixels in the drawn picture's pixels.
  RectF source(const RectF& r) const {
    return {r.x * picked_.scaleX, r.y * picked_.scaleY, r.width * picked_.scaleX, r.height * picked_.scaleY};
  }
  float width() const { return static_cast<float>(imageWidth(picked_.image)); }
  float height() const { return static_cast<float>(imageHeight(picked_.image)); }

 private:
  GpGraphics* g_;
  float factor_;
  DrawnPicture picked_;
  InterpolationMode saved_ = InterpolationModeDefault;
  bool restore_ = false;
};

}  // namespace

void addLargerDrawings(std::string_view picture, std::vector<LargerDrawing> drawings) {
  if (picture.empty()) return;
  auto r = std::make_shared<Registered>();
  r->picture = picture;
  std::sort(drawings.begin(), drawings.end(), [](const LargerDrawing& a, const LargerDrawing& b) { return a.scale < b.scale; });
  for (const LargerDrawing& d : drawings) {
    if (d.scale > 1 && !d.bytes.empty()) r->drawings.push_back({d.scale, d.bytes, {}, false});
  }
  if (r->drawings.empty()) return;
  LargerDrawings& t = largerDrawings();
  std::vector<std::shared_ptr<Registered>> replaced;  // let go of after the lock
  const std::lock_guard lock(t.mutex);
  for (std::shared_ptr<Registered>& old : t.registered) {
    if (old->picture.data() == picture.data()) replaced.push_back(std::move(old));
  }
  std::erase(t.registered, nullptr);
  t.registered.push_back(std::move(r));
  t.any.store(true, std::memory_order_release);
}

void forgetLargerDrawings(std::string_view picture) {
  LargerDrawings& t = largerDrawings();
  std::vector<std::shared_ptr<Registered>> forgotten;  // let go of after the lock
  const std::lock_guard lock(t.mutex);
  for (std::shared_ptr<Registered>& r : t.registered) {
    if (r->picture.data() == picture.data()) forgotten.push_back(std::move(r));
  }
  std::erase(t.registered, nullptr);
  std::erase_if(t.attached, [&](const auto& entry) {
    return std::find(forgotten.begin(), forgotten.end(), entry.second.registered) != forgotten.end();
  });
}

DrawnPicture pictureForFactor(GpImage* image, float factor) {
  LargerDrawings& t = largerDrawings();
  if (!image || factor <= 1.001f || !t.any.load(std::memory_order_acquire)) return {image, 1, 1};
  const std::lock_guard lock(t.mutex);
  const auto found = t.attached.find(image);
  if (found == t.attached.end()) return {image, 1, 1};
  const Attached& a = found->second;
  // An image released some other way, whose place a new one took, is not the picture.
  if (a.width < 1 || a.height < 1 || a.width != imageWidth(image) || a.height != imageHeight(image)) return {image, 1, 1};
  std::vector<Drawing>& drawings = a.registered->drawings;
  auto pick = std::find_if(drawings.begin(), drawings.end(), [factor](const Drawing& d) { return d.scale >= factor - 0.001f; });
  if (pick == drawings.end()) pick = drawings.end() - 1;
  if (!pick->tried) {
    pick->tried = true;
    try {
      pick->decoded = decodeBytes(pick->bytes, false, false);
    } catch (const std::bad_alloc&) {
      pick->decoded.reset();
    }
  }
  GpImage* drawn = pick->decoded.get();
  if (!drawn) return {image, 1, 1};
  return {drawn, static_cast<float>(imageWidth(drawn)) / static_cast<float>(a.width),
          static_cast<float>(imageHeight(drawn)) / static_cast<float>(a.height)};
}

float drawingFactor(GpGraphics* g) {
  GpMatrix* matrix = nullptr;
  if (!g || GdipCreateMatrix(&matrix) != Ok) return 1;
  const GdipPtr<GpMatrix> owned(matrix);
  REAL m[6] = {1, 0, 0, 1, 0, 0};
  if (GdipGetWorldTransform(g, matrix) != Ok || GdipGetMatrixElements(matrix, m) != Ok) return 1;
  return std::hypot(m[0], m[1]);
}

OwnedImage::OwnedImage(OwnedImage&& o) noexcept
    : image_(std::exchange(o.image_, nullptr)),
      block_(std::exchange(o.block_, nullptr)),
      stream_(std::exchange(o.stream_, nullptr)) {}

OwnedImage& OwnedImage::operator=(OwnedImage&& o) noexcept {
  if (this != &o) {
    reset();
    image_ = std::exchange(o.image_, nullptr);
    block_ = std::exchange(o.block_, nullptr);
    stream_ = std::exchange(o.stream_, nullptr);
  }
  return *this;
}

void OwnedImage::reset() { releaseImage(image_, block_, stream_); }

void releaseImage(GpImage*& image, HGLOBAL& memoryBlock, IStream*& stream) {
  detachLargerDrawings(image);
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
  GpBitmap* made = nullptr;
  if (GdipCreateBitmapFromScan0(read.width, read.height, 0, PixelFormat32bppPARGB, nullptr, &made) != Ok) return {};
  OwnedImage picture(made, nullptr, nullptr);
  const LockedPixels out(made, 0, 0, read.width, read.height, ImageLockModeWrite);
  if (!out) return {};
  for (int y = 0; y < read.height; ++y) {
    std::memcpy(out.row(y), read.pixels.data() + static_cast<std::ptrdiff_t>(y) * read.width,
                static_cast<std::size_t>(read.width) * 4);
  }
  return picture;
}

}  // namespace

namespace {

OwnedImage decodeBytes(std::string_view bytes, bool addPngSignature, bool keepDecoded) {
  if (!addPngSignature && !keepDecoded) {
    if (std::optional<PlainBmp> read = readPlainBmp(bytes)) return opaquePicture(*read);
  }
  const size_t prefix = addPngSignature ? sizeof(kPngSignature) : 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + prefix);
  if (!block) return {};
  if (void* p = GlobalLock(block)) {
    if (prefix) std::memcpy(p, kPngSignature, prefix);
    std::memcpy(static_cast<char*>(p) + prefix, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  IStream* stream = nullptr;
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
  if (keepDecoded) return OwnedImage(decoded, block, stream);

  UINT w = 0, h = 0;
  GdipGetImageWidth(decoded, &w);
  GdipGetImageHeight(decoded, &h);
  GpBitmap* copy = nullptr;
  if (w && h && GdipCreateBitmapFromScan0(static_cast<INT>(w), static_cast<INT>(h), 0,
                                          PixelFormat32bppPARGB, nullptr, &copy) == Ok) {
    GpGraphics* g = nullptr;
    if (GdipGetImageGraphicsContext(copy, &g) == Ok) {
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
  if (bytes.empty()) return {};
  // Memory that runs out while a picture is read is a picture that does not decode (GDI+ says
  // so with its status; our own copies would throw).
  try {
    OwnedImage image = decodeBytes(bytes, addPngSignature, keepDecoded);
    attachLargerDrawings(bytes, image.get());
    return image;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

SharedImage shareImage(OwnedImage image) {
  if (!image) return nullptr;
  try {
    return std::make_shared<OwnedImage>(std::move(image));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SharedImage sharedPicture(std::string_view bytes) { return shareImage(imageFromBytes(bytes, false, true)); }

OwnedImage scaledPicture(GpImage* image, int width, int height) {
  if (!image || width < 1 || height < 1) return {};
  BitmapPtr scaled = createSurface(width, height);
  GraphicsPtr g = graphicsFor(scaled.get());
  if (!scaled || !g) return {};
  drawImage(g.get(), image, rectF(0, 0, width, height));
  g.reset();
  return OwnedImage(scaled.release(), nullptr, nullptr);
}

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

ColourWord pixelAt(GpImage* image, int x, int y) {
  ARGB c = 0;
  if (image) GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &c);
  return c;
}

void drawImage(GpGraphics* g, GpImage* image, const RectF& rect) {
  if (!g || !image) return;
  const ScaledDraw scaled(g, image);
  if (scaled.scaling()) {
    // Scaled by the graphics even at its own size: its edges are sampled as when stretched.
    auto attributes = edgeClampAttributes(std::nullopt);
    drawImagePart(g, scaled.image(), rect.x, rect.y, rect.width, rect.height, 0, 0, scaled.width(), scaled.height(),
                  attributes.get());
    return;
  }
  const float w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  if (rect.width == w && rect.height == h) {
    GdipDrawImageRect(g, image, rect.x, rect.y, rect.width, rect.height);
    return;
  }
  auto attributes = edgeClampAttributes(std::nullopt);
  drawImagePart(g, image, rect.x, rect.y, rect.width, rect.height, 0, 0, w, h, attributes.get());
}

namespace {

// What GDI+ makes of a pixel of a picture in `format` (straight or premultiplied alpha) drawn at
// its size over nothing: for each alpha, the premultiplied value of every colour channel value,
// and the alpha it keeps. Drawn by GDI+ itself once, as a 256 x 256 picture of every alpha and
// value (premultiplied values above their alpha are not pixels and stand in as the alpha).
struct DrawnOverNothing {
  std::vector<std::uint8_t> channel;  // [alpha * 256 + value]
  std::uint8_t alpha[256] = {};
  bool valid = false;

  explicit DrawnOverNothing(PixelFormat format) : channel(65536) {
    const bool premultiplied = format == PixelFormat32bppPARGB;
    BitmapPtr table;
    if (GpBitmap* made = nullptr; GdipCreateBitmapFromScan0(256, 256, 0, format, nullptr, &made) == Ok) {
      table.reset(made);
    }
    BitmapPtr drawn = createSurface(256, 256);
    if (!table || !drawn) return;
    {
      const LockedPixels pixels(table.get(), 0, 0, 256, 256, ImageLockModeWrite, format);
      if (!pixels) return;
      for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t v = 0; v < 256; ++v) {
          const std::uint32_t c = premultiplied ? std::min(v, a) : v;
          pixels.row(static_cast<int>(a))[v] = (a << 24) | (c << 16) | (c << 8) | c;
        }
      }
    }
    if (GraphicsPtr g = graphicsFor(drawn.get())) GdipDrawImageRect(g.get(), table.get(), 0, 0, 256, 256);
    const LockedPixels result(drawn.get(), 0, 0, 256, 256, ImageLockModeRead);
    if (!result) return;
    for (int a = 0; a < 256; ++a) {
      const std::uint32_t* row = result.row(a);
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

namespace {

// The picture written at (x, y) of the surface through the table, read in its own form when
// `premultiplied` (false, writing nothing, when a value is above its alpha) and as straight
// alpha otherwise; false when it cannot be locked.
bool writeDrawnOverNothing(const DrawnOverNothing& drawn, GpBitmap* surface, GpBitmap* image, int x, int y,
                           bool premultiplied) {
  const int w = imageWidth(image), h = imageHeight(image);
  const LockedPixels source(image, 0, 0, w, h, ImageLockModeRead,
                            premultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB);
  if (!source) return false;
  if (premultiplied) {
    for (int row = 0; row < h; ++row) {
      const std::uint32_t* from = source.row(row);
      for (int col = 0; col < w; ++col) {
        const std::uint32_t p = from[col], a = p >> 24;
        if (((p >> 16) & 255) > a || ((p >> 8) & 255) > a || (p & 255) > a) return false;
      }
    }
  }
  const LockedPixels target(surface, x, y, w, h, ImageLockModeWrite);
  if (!target) return false;
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* from = source.row(row);
    std::uint32_t* to = target.row(row);
    for (int col = 0; col < w; ++col) {
      const std::uint32_t p = from[col], a = p >> 24;
      const std::uint8_t* values = drawn.channel.data() + static_cast<std::size_t>(a) * 256;
      to[col] = (static_cast<std::uint32_t>(drawn.alpha[a]) << 24) | (std::uint32_t{values[(p >> 16) & 255]} << 16) |
                (std::uint32_t{values[(p >> 8) & 255]} << 8) | values[p & 255];
    }
  }
  return true;
}

}  // namespace

std::optional<DevicePlace> devicePlace(GpGraphics* g, GpImage* image, const RectF& at) {
  const std::optional<AxisScale> s = pureScale(g);
  if (!s) return std::nullopt;
  const DrawnPicture picked = pictureForFactor(image, s->x);
  const std::optional<RectF> place = scaledOnWholePixels(at, s->x, s->y);
  if (!picked.image || picked.image == image || !place || static_cast<int>(place->width) != imageWidth(picked.image) ||
      static_cast<int>(place->height) != imageHeight(picked.image)) {
    return std::nullopt;
  }
  return DevicePlace{picked.image, *place};
}

void drawImageOnClear(GpGraphics* g, GpBitmap* surface, GpImage* image, float x, float y) {
  if (!g || !image) return;
  const int w = imageWidth(image), h = imageHeight(image);
  if (!identityTransform(g)) {
    // Scaled: the larger drawing made for exactly this factor lands pixel for pixel.
    if (const std::optional<DevicePlace> place = devicePlace(g, image, {x, y, static_cast<float>(w), static_cast<float>(h)})) {
      const DevicePixels device(g);
      return drawImageOnClear(g, surface, place->image, place->at.x, place->at.y);
    }
    return drawImageNatural(g, image, {x, y, static_cast<float>(w), static_cast<float>(h)}, false);
  }
  PixelFormat format = 0;
  GdipGetImagePixelFormat(image, &format);
  static const DrawnOverNothing drawn(PixelFormat32bppARGB);
  const bool fits = surface && drawn.valid && isWholePixel(x) && isWholePixel(y) && x >= 0 && y >= 0 &&
                    static_cast<int>(x) + w <= imageWidth(surface) && static_cast<int>(y) + h <= imageHeight(surface);
  static const DrawnOverNothing drawnPremultiplied(PixelFormat32bppPARGB);
  if (fits && format == PixelFormat32bppPARGB && drawnPremultiplied.valid &&
      writeDrawnOverNothing(drawnPremultiplied, surface, static_cast<GpBitmap*>(image), static_cast<int>(x),
                            static_cast<int>(y), true)) {
    return;
  }
  if (!fits || (format != PixelFormat32bppARGB && format != PixelFormat24bppRGB)) {
    GdipDrawImageRect(g, image, x, y, static_cast<float>(w), static_cast<float>(h));
    return;
  }
  if (!writeDrawnOverNothing(drawn, surface, static_cast<GpBitmap*>(image), static_cast<int>(x), static_cast<int>(y),
                             false)) {
    GdipDrawImageRect(g, image, x, y, static_cast<float>(w), static_cast<float>(h));
  }
}

bool writeOpaqueImage(GpBitmap* surface, GpImage* image, float x, float y, const RectF& clip) {
  if (!surface || !image || !isWholePixel(x) || !isWholePixel(y)) return false;
  PixelFormat format = 0;
  GdipGetImagePixelFormat(image, &format);
  if (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB && format != PixelFormat24bppRGB &&
      format != PixelFormat32bppRGB) {
    return false;
  }
  const RectF place{x, y, static_cast<float>(imageWidth(image)), static_cast<float>(imageHeight(image))};
  const RectF part = intersectRects(
      intersectRects(place, clip),
      {0, 0, static_cast<float>(imageWidth(surface)), static_cast<float>(imageHeight(surface))});
  if (part.width <= 0 || part.height <= 0) return true;
  if (!onWholePixels(part)) return false;
  const int sx = static_cast<int>(part.x - x), sy = static_cast<int>(part.y - y);
  const int w = static_cast<int>(part.width), h = static_cast<int>(part.height);
  const LockedPixels source(static_cast<GpBitmap*>(image), sx, sy, w, h, ImageLockModeRead);
  if (!source) return false;
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* from = source.row(row);
    for (int col = 0; col < w; ++col) {
      if ((from[col] >> 24) != 255) return false;
    }
  }
  const LockedPixels target(surface, static_cast<int>(part.x), static_cast<int>(part.y), w, h,
                            static_cast<ImageLockMode>(ImageLockModeRead | ImageLockModeWrite));
  if (!target) return false;
  for (int row = 0; row < h; ++row) std::memcpy(target.row(row), source.row(row), static_cast<std::size_t>(w) * 4);
  return true;
}

void drawImageRect(GpGraphics* g, GpImage* image, const RectF& target, const RectF& source) {
  if (!g || !image) return;
  const ScaledDraw scaled(g, image);
  const RectF from = scaled.source(source);
  drawImagePart(g, scaled.image(), target.x, target.y, target.width, target.height, from.x, from.y, from.width,
                from.height, nullptr);
}

void drawImageAlpha(GpGraphics* g, GpImage* image, const RectF& rect, int alpha) {
  if (!g || !image) return;
  if (alpha == 255) return drawImage(g, image, rect);
  if (const ScaledDraw scaled(g, image); scaled.scaling()) {
    auto attributes = edgeClampAttributes(alpha);
    drawImagePart(g, scaled.image(), rect.x, rect.y, rect.width, rect.height, 0, 0, scaled.width(), scaled.height(),
                  attributes.get());
    return;
  }
  const float w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  const bool stretched = rect.width != w || rect.height != h;
  auto attributes = stretched ? edgeClampAttributes(alpha) : alphaAttributes(alpha);
  drawImagePart(g, image, rect.x, rect.y, rect.width, rect.height, 0, 0, w, h, attributes.get());
}

RectF naturalPlace(GpImage* image, const RectF& rect, bool centred) {
  const auto w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  if (!centred) return {rect.x, rect.y, w, h};
  return {std::round(rect.x - (w - rect.width) / 2), std::round(rect.y - (h - rect.height) / 2), w, h};
}

void drawImageNatural(GpGraphics* g, GpImage* image, const RectF& rect, bool centred) {
  if (!g || !image) return;
  const RectF at = naturalPlace(image, rect, centred);
  if (drawingFactor(g) != 1.0f) {
    // The larger drawing of exactly the factor, on whole device pixels, is drawn unscaled.
    if (const std::optional<DevicePlace> place = devicePlace(g, image, at)) {
      const DevicePixels device(g);
      GdipDrawImageRect(g, place->image, place->at.x, place->at.y, place->at.width, place->at.height);
      return;
    }
    return drawImage(g, image, at);
  }
  GdipDrawImageRect(g, image, at.x, at.y, at.width, at.height);
}

namespace {

// Where the nine parts of a nine-grid come from and go: index 0, 1, 2 = left (top), middle, right (bottom).
struct NineGridLayout {
  float sx[3], sWidth[3], sy[3], sHeight[3];
  float dx[3], dWidth[3], dy[3], dHeight[3];

  // `scaleX` and `scaleY`: pixels of `image` per pixel of the picture the margins are given in.
  // Each border is cut at a whole pixel of `image` and shown at that size over the scale, so
  // corners drawn at their scale map pixel to pixel.
  NineGridLayout(GpImage* image, const RectF& rect, const Margins& m, float scaleX = 1, float scaleY = 1)
      : scaleX(scaleX), scaleY(scaleY) {
    const float sw = static_cast<float>(imageWidth(image)), sh = static_cast<float>(imageHeight(image));
    const float l = std::round(static_cast<float>(m.left) * scaleX), t = std::round(static_cast<float>(m.top) * scaleY);
    const float r = std::round(static_cast<float>(m.right) * scaleX), b = std::round(static_cast<float>(m.bottom) * scaleY);
    const float sxs[3] = {0, l, sw - r}, sws[3] = {l, sw - l - r, r};
    const float sys[3] = {0, t, sh - b}, shs[3] = {t, sh - t - b, b};
    const float dl = l / scaleX, dt = t / scaleY, dr = r / scaleX, db = b / scaleY;
    const float dxs[3] = {rect.x, rect.x + dl, rect.x + rect.width - dr}, dws[3] = {dl, rect.width - dl - dr, dr};
    const float dys[3] = {rect.y, rect.y + dt, rect.y + rect.height - db}, dhs[3] = {dt, rect.height - dt - db, db};
    for (int i = 0; i < 3; ++i) {
      sx[i] = sxs[i], sWidth[i] = sws[i], sy[i] = sys[i], sHeight[i] = shs[i];
      dx[i] = dxs[i], dWidth[i] = dws[i], dy[i] = dys[i], dHeight[i] = dhs[i];
    }
  }
  float scaleX = 1, scaleY = 1;
  bool stretched(int row, int col) const {
    return dWidth[col] * scaleX != sWidth[col] || dHeight[row] * scaleY != sHeight[row];
  }
};

// Under a scaling transform the parts' edges are moved to whole device pixels: parts meeting
// inside a pixel would each cover part of it and leave a seam of both half-drawn.
void snapToDevicePixels(GpGraphics* g, NineGridLayout& n) {
  if (identityTransform(g)) return;
  GpMatrix* matrix = nullptr;
  if (GdipCreateMatrix(&matrix) != Ok) return;
  const GdipPtr<GpMatrix> owned(matrix);
  REAL e[6] = {};
  if (GdipGetWorldTransform(g, matrix) != Ok || GdipGetMatrixElements(matrix, e) != Ok) return;
  if (e[1] != 0 || e[2] != 0 || e[0] <= 0 || e[3] <= 0) return;
  const auto snap = [](float v, float scale, float offset) {
    return (std::round(v * scale + offset) - offset) / scale;
  };
  const auto snapAxis = [&](float* at, float* extent, float scale, float offset) {
    const float edges[4] = {snap(at[0], scale, offset), snap(at[1], scale, offset), snap(at[2], scale, offset),
                            snap(at[2] + extent[2], scale, offset)};
    for (int i = 0; i < 3; ++i) {
      at[i] = edges[i];
      extent[i] = edges[i + 1] - edges[i];
    }
  };
  snapAxis(n.dx, n.dWidth, e[0], e[4]);
  snapAxis(n.dy, n.dHeight, e[3], e[5]);
}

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
  if (!part) return;
  // The whole padded part is drawn, scaled so that its inside lands on the part's place,
  // and clipped to that place: some renderers leave the first row of a sub-rectangle
  // draw transparent.
  const float scaleX = n.dWidth[col] / n.sWidth[col], scaleY = n.dHeight[row] / n.sHeight[row];
  GdipSetClipRect(g, n.dx[col], n.dy[row], n.dWidth[col], n.dHeight[row], CombineModeIntersect);
  drawImagePart(g, part.get(), n.dx[col] - scaleX, n.dy[row] - scaleY, n.dWidth[col] + 2 * scaleX,
                n.dHeight[row] + 2 * scaleY, 0, 0, n.sWidth[col] + 2, n.sHeight[row] + 2, a);
  if (savedClip) GdipSetClipRegion(g, savedClip, CombineModeReplace);
}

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
  const int sx = static_cast<int>(n.sx[col]), sy = static_cast<int>(n.sy[row]);
  const int sw = static_cast<int>(n.sWidth[col]), sh = static_cast<int>(n.sHeight[row]);
  const int dx = static_cast<int>(n.dx[col]), dy = static_cast<int>(n.dy[row]);
  const int dw = static_cast<int>(n.dWidth[col]), dh = static_cast<int>(n.dHeight[row]);
  const bool across = dw != sw, down = dh != sh;
  for (int y = 0; y < sh; ++y) {
    const std::uint32_t* from = source.row(sy + y) + sx;
    if (std::any_of(from, from + sw, [&](std::uint32_t p) { return (p >> 24) != 255 || (across && p != from[0]); })) {
      return false;
    }
  }
  for (int y = 1; down && y < sh; ++y) {
    if (std::memcmp(source.row(sy + y) + sx, source.row(sy) + sx, static_cast<std::size_t>(sw) * 4) != 0) return false;
  }
  for (int y = 0; y < dh; ++y) {
    const std::uint32_t* from = source.row(sy + (down ? 0 : y)) + sx;
    std::uint32_t* to = target.pixels() + static_cast<std::size_t>(dy + y) * target.width() + dx;
    if (across) {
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
  const ScaledDraw scaled(g, image);
  image = scaled.image();
  NineGridLayout layout(image, rect, m, scaled.scaleX(), scaled.scaleY());
  snapToDevicePixels(g, layout);
  RegionPtr savedClip = currentClip(g);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) drawNineGridPart(g, image, layout, row, col, attributes.get(), savedClip.get());
  }
}

void drawNineGridOnClear(GpGraphics* g, const DibSurface& target, GpImage* image, const RectF& rect,
                         const Margins& m) {
  if (!g || !image) return;
  if (!identityTransform(g)) return drawNineGrid(g, image, rect, m);
  const NineGridLayout layout(image, rect, m);
  const bool fits = onWholePixels(rect) && rect.x >= 0 && rect.y >= 0 &&
                    rect.x + rect.width <= static_cast<float>(target.width()) &&
                    rect.y + rect.height <= static_cast<float>(target.height()) &&
                    std::all_of(layout.sWidth, layout.sWidth + 3, [](float v) { return v > 0; }) &&
                    std::all_of(layout.sHeight, layout.sHeight + 3, [](float v) { return v > 0; }) &&
                    std::all_of(layout.dWidth, layout.dWidth + 3, [](float v) { return v > 0; }) &&
                    std::all_of(layout.dHeight, layout.dHeight + 3, [](float v) { return v > 0; });
  if (!fits || !target.pixels()) {
    drawNineGrid(g, image, rect, m);
    return;
  }
  bool written[3][3] = {};
  {
    const LockedPixels source(static_cast<GpBitmap*>(image), 0, 0, imageWidth(image), imageHeight(image),
                              ImageLockModeRead);
    for (int row = 0; source && row < 3; ++row) {
      for (int col = 0; col < 3; ++col) written[row][col] = writeNineGridPart(source, target, layout, row, col);
    }
  }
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
  if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) {
    drawImageNatural(g, image, rect, false);
    return;
  }
  const Margins margins{static_cast<int>(m.left), static_cast<int>(m.top), static_cast<int>(m.right - m.left),
                        static_cast<int>(m.bottom - m.top)};
  if (clearFrame) {
    drawNineGridOnClear(g, *clearFrame, image, rect, margins);
  } else {
    drawNineGrid(g, image, rect, margins);
  }
}

}  // namespace xh
