/*
 * Saves surfaces as PNG files for a person to inspect, and captures areas of the screen. savePng
 * looks up the PNG encoder by its MIME type, and writeShot uses it only when an environment
 * variable names a folder. opaqueCopy and screenShot force every alpha byte to 0xFF, so the
 * pictures look as the screen shows them.
 */
#include "screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace xh::test {

using namespace Gdiplus::DllExports;

bool savePng(GpImage* image, const std::wstring& path) {
  UINT count = 0, size = 0;
  GdipGetImageEncodersSize(&count, &size);
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  // Returns false for a null image or when the encoder list cannot be read.
  if (!image || !size || GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring_view(codecs[i].MimeType) != L"image/png") continue;
    return GdipSaveImageToFile(image, path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
  }
  return false;
}

void writeShot(const DibSurface& surface, const char* folderVariable, const char* name) {
  const char* folder = std::getenv(folderVariable);
  // Without the variable nothing is written and no expectation is recorded.
  if (!folder) return;
  // Flushes pending GDI drawing into the DIB before GDI+ reads it.
  GdiFlush();
  EXPECT_TRUE(savePng(surface.pixelBitmap(), widen(folder) + L"\\" + widen(name) + L".png")) << name;
}

DibSurface opaqueCopy(const std::uint32_t* pixels, int width, int height) {
  DibSurface copy(width, height);
  // An empty copy is returned when the surface could not be made.
  if (!copy.pixels()) return copy;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < n; ++i) copy.pixels()[i] = pixels[i] | 0xFF000000u;
  return copy;
}

DibSurface screenShot(const RECT& rect) {
  DibSurface shot(rect.right - rect.left, rect.bottom - rect.top);
  if (!shot.pixels()) return shot;
  HDC screen = GetDC(nullptr);
  // CAPTUREBLT includes layered windows in the capture.
  BitBlt(shot.dc(), 0, 0, shot.width(), shot.height(), screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT);
  ReleaseDC(nullptr, screen);
  GdiFlush();
  const std::size_t n = static_cast<std::size_t>(shot.width()) * static_cast<std::size_t>(shot.height());
  // The alpha byte of the captured pixels is not meaningful, so it is set to 0xFF.
  for (std::size_t i = 0; i < n; ++i) shot.pixels()[i] |= 0xFF000000u;
  return shot;
}

}  // namespace xh::test
