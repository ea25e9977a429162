#pragma once
// One small owning wrapper per GDI+ and Win32 handle kind, so no path leaks one.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace xh {

using Gdiplus::GpBitmap;
using Gdiplus::GpBrush;
using Gdiplus::GpFont;
using Gdiplus::GpFontFamily;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;
using Gdiplus::GpImageAttributes;
using Gdiplus::GpPath;
using Gdiplus::GpPen;
using Gdiplus::GpRegion;
using Gdiplus::GpStringFormat;

struct GdipDeleter {
  void operator()(GpGraphics* p) const { Gdiplus::DllExports::GdipDeleteGraphics(p); }
  void operator()(GpBrush* p) const { Gdiplus::DllExports::GdipDeleteBrush(p); }
  void operator()(Gdiplus::GpSolidFill* p) const { Gdiplus::DllExports::GdipDeleteBrush(p); }
  void operator()(Gdiplus::GpLineGradient* p) const { Gdiplus::DllExports::GdipDeleteBrush(p); }
  void operator()(GpPen* p) const { Gdiplus::DllExports::GdipDeletePen(p); }
  void operator()(GpPath* p) const { Gdiplus::DllExports::GdipDeletePath(p); }
  void operator()(GpImageAttributes* p) const { Gdiplus::DllExports::GdipDisposeImageAttributes(p); }
  void operator()(GpImage* p) const { Gdiplus::DllExports::GdipDisposeImage(p); }
  void operator()(GpBitmap* p) const { Gdiplus::DllExports::GdipDisposeImage(p); }
  void operator()(GpFont* p) const { Gdiplus::DllExports::GdipDeleteFont(p); }
  void operator()(GpFontFamily* p) const { Gdiplus::DllExports::GdipDeleteFontFamily(p); }
  void operator()(GpStringFormat* p) const { Gdiplus::DllExports::GdipDeleteStringFormat(p); }
  void operator()(GpRegion* p) const { Gdiplus::DllExports::GdipDeleteRegion(p); }
  void operator()(Gdiplus::GpMatrix* p) const { Gdiplus::DllExports::GdipDeleteMatrix(p); }
};

template <class T>
using GdipPtr = std::unique_ptr<T, GdipDeleter>;

using GraphicsPtr = GdipPtr<GpGraphics>;
using BitmapPtr = GdipPtr<GpBitmap>;
using FontPtr = GdipPtr<GpFont>;
using PathPtr = GdipPtr<GpPath>;
using RegionPtr = GdipPtr<GpRegion>;

// A GDI object (bitmap, brush, region, font) deleted with DeleteObject.
template <class H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H h) : h_(h) {}
  GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  ~GdiObject() { reset(); }
  H get() const { return h_; }
  H release() { return std::exchange(h_, nullptr); }
  void reset(H h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  H h_ = nullptr;
};

// A rectangle of a GDI+ bitmap locked for direct access to its 32-bit pixels (premultiplied
// BGRA unless another 32-bit format is asked for), unlocked when the view goes. A bitmap or
// area that cannot be locked gives an empty view.
class LockedPixels {
 public:
  LockedPixels(GpBitmap* bitmap, int x, int y, int width, int height, Gdiplus::ImageLockMode mode,
               Gdiplus::PixelFormat format = PixelFormat32bppPARGB);
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;
  ~LockedPixels();

  explicit operator bool() const { return bitmap_ != nullptr; }
  int width() const { return static_cast<int>(data_.Width); }
  int height() const { return static_cast<int>(data_.Height); }
  // Row y of the locked rectangle (0 is its top).
  std::uint32_t* row(int y) const {
    return reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data_.Scan0) +
                                            static_cast<std::ptrdiff_t>(y) * data_.Stride);
  }
  // Pixels from one row to the next (32-bit formats).
  std::ptrdiff_t rowPixels() const { return data_.Stride / 4; }

 private:
  GpBitmap* bitmap_ = nullptr;  // set while locked
  Gdiplus::BitmapData data_{};
};

// A memory device context with a 32-bit top-down DIB section selected into it, a GDI+ bitmap
// over the same pixels and a graphics on that bitmap: the form of every frame buffer and of the
// shared transition buffer. GDI (BitBlt from dc()) and GDI+ (graphics()) see the same pixels;
// flush the graphics before GDI reads them.
class DibSurface {
 public:
  DibSurface() = default;
  DibSurface(int width, int height);
  DibSurface(DibSurface&& o) noexcept;
  DibSurface& operator=(DibSurface&& o) noexcept;
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;
  ~DibSurface();

  bool valid() const { return dc_ != nullptr; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  GpGraphics* graphics() const { return graphics_; }
  GpBitmap* pixelBitmap() const { return pixelBitmap_; }
  std::uint32_t* pixels() const { return pixels_; }  // premultiplied BGRA, rows top-down
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void destroy();
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  GpGraphics* graphics_ = nullptr;
  GpBitmap* pixelBitmap_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace xh
