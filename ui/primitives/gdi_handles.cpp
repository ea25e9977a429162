/*
 * Each wrapper takes its resource in the constructor and gives it back in the destructor.
 * LockedPixels locks a bitmap rectangle and unlocks it only if the lock succeeded. DibSurface
 * builds a memory DC holding a top-down 32-bit DIB section, then a GDI+ bitmap and graphics over
 * the same bits. Its destroy() releases them in reverse order and zeroes every field; the
 * destructor, move assignment and a failed construction all use it.
 */
#include "ui/primitives/gdi_handles.h"

namespace xh {

LockedPixels::LockedPixels(GpBitmap* bitmap, int x, int y, int width, int height, Gdiplus::ImageLockMode mode,
                           Gdiplus::PixelFormat format) {
  if (!bitmap || width < 1 || height < 1) return;
  Gdiplus::Rect area(x, y, width, height);
  // bitmap_ is set only when the lock succeeds, so the destructor unlocks nothing that was never
  // locked.
  if (Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &area, mode, format, &data_) == Gdiplus::Ok) bitmap_ = bitmap;
}

LockedPixels::~LockedPixels() {
  if (bitmap_) Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap_, &data_);
}

DibSurface::DibSurface(int width, int height) {
  // Sizes below 1 become 1, so a zero-sized client area still gets a 1 x 1 surface.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down, so row 0 is the top of the window
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  dc_ = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // destroy() frees whichever of the DC or DIB was created, leaving valid() false.
  if (!dc_ || !bitmap_) {
    destroy();
    return;
  }
  pixels_ = static_cast<std::uint32_t*>(bits);
  oldBitmap_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  // GDI+ draws straight into the DIB's memory: a graphics made on the DC is slower and, under
  // some GDI+ implementations, loses the alpha channel.
  if (Gdiplus::DllExports::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                                     static_cast<BYTE*>(bits), &pixelBitmap_) == Gdiplus::Ok)
    Gdiplus::DllExports::GdipGetImageGraphicsContext(pixelBitmap_, &graphics_);
}

// Members start at their defaults, so the destroy() inside the assignment frees nothing here.
DibSurface::DibSurface(DibSurface&& o) noexcept { *this = std::move(o); }

DibSurface& DibSurface::operator=(DibSurface&& o) noexcept {
  if (this == &o) return *this;
  // This surface's own handles go first; o is then left empty with zero size.
  destroy();
  dc_ = std::exchange(o.dc_, nullptr);
  bitmap_ = std::exchange(o.bitmap_, nullptr);
  oldBitmap_ = std::exchange(o.oldBitmap_, nullptr);
  graphics_ = std::exchange(o.graphics_, nullptr);
  pixels_ = std::exchange(o.pixels_, nullptr);
  pixelBitmap_ = std::exchange(o.pixelBitmap_, nullptr);
  width_ = std::exchange(o.width_, 0);
  height_ = std::exchange(o.height_, 0);
  return *this;
}

DibSurface::~DibSurface() { destroy(); }

void DibSurface::destroy() {
  // The graphics goes before the bitmap it draws on. The old bitmap is selected back before
  // DeleteObject, since a bitmap still selected into a DC cannot be deleted.
  if (graphics_) Gdiplus::DllExports::GdipDeleteGraphics(graphics_);
  if (pixelBitmap_) Gdiplus::DllExports::GdipDisposeImage(pixelBitmap_);
  pixelBitmap_ = nullptr;
  if (dc_ && oldBitmap_) SelectObject(dc_, oldBitmap_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  graphics_ = nullptr;
  oldBitmap_ = nullptr;
  bitmap_ = nullptr;
  dc_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = 0;
}

}  // namespace xh
