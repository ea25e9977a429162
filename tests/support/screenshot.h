#pragma once
// Saves a picture (a surface, a host's frame) as a PNG file for a person to look at.
#include <string>
#include <vector>

#include "ui/core/drawing.h"

namespace xh::test {

inline bool savePng(GpImage* image, const std::wstring& path) {
  using namespace Gdiplus::DllExports;
  UINT count = 0, size = 0;
  GdipGetImageEncodersSize(&count, &size);
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (!image || !size || GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring_view(codecs[i].MimeType) != L"image/png") continue;
    return GdipSaveImageToFile(image, path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
  }
  return false;
}

}  // namespace xh::test
