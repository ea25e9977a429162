#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include "content/text/image_reencode_win.h"

#include "content/text/encoding.h"
#include "content/text/text.h"

#include <memory>
#include <vector>

namespace xh {
namespace {

// GDI+ encoder class identifiers, by format number.
constexpr const char* kEncoderIds[] = {
    "{557CF400-1A04-11D3-9A73-0000F81EF32E}",  // 1 BMP
    "{557CF401-1A04-11D3-9A73-0000F81EF32E}",  // 2 JPEG
    "{557CF402-1A04-11D3-9A73-0000F81EF32E}",  // 3 GIF
    "{557CF405-1A04-11D3-9A73-0000F81EF32E}",  // 4 TIFF
    "{557CF406-1A04-11D3-9A73-0000F81EF32E}",  // 5 PNG
};

using Gdiplus::GpBitmap;
using Gdiplus::GpImage;

// The few GDI+ handles this file needs, owned.
struct PictureRelease {
  void operator()(GpImage* p) const { Gdiplus::DllExports::GdipDisposeImage(p); }
  void operator()(IStream* p) const { p->Release(); }
};
using BitmapPtr = std::unique_ptr<GpBitmap, PictureRelease>;

// A picture decoded from encoded bytes; GDI+ reads from the stream for as long as it lives.
struct DecodedPicture {
  std::unique_ptr<IStream, PictureRelease> stream;
  std::unique_ptr<GpImage, PictureRelease> image;
  GpImage* get() const { return image.get(); }
  explicit operator bool() const { return image != nullptr; }
};

DecodedPicture decode_picture(std::string_view bytes) {
  DecodedPicture picture;
  if (bytes.empty()) return picture;
  picture.stream.reset(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
  if (!picture.stream) return picture;
  GpImage* image = nullptr;
  if (Gdiplus::DllExports::GdipLoadImageFromStream(picture.stream.get(), &image) == Gdiplus::Ok) {
    picture.image.reset(image);
  }
  return picture;
}

int picture_width(GpImage* picture) {
  UINT w = 0;
  Gdiplus::DllExports::GdipGetImageWidth(picture, &w);
  return static_cast<int>(w);
}

int picture_height(GpImage* picture) {
  UINT h = 0;
  Gdiplus::DllExports::GdipGetImageHeight(picture, &h);
  return static_cast<int>(h);
}

std::wstring wide(std::string_view gbk) {
  const std::string bytes = gbk_to_utf16(gbk);  // with its zero character
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
}

// GDI+ is counted: this start and shutdown nest inside the engine's own.
class GdiplusScope {
 public:
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusScope() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

// The bytes written to a memory stream: its logical size, not the size of the memory block
// behind it, which may be larger.
bool stream_bytes(IStream* stream, std::string* out) {
  STATSTG stat{};
  if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK) return false;
  HGLOBAL block = nullptr;
  if (GetHGlobalFromStream(stream, &block) != S_OK) return false;
  const void* data = GlobalLock(block);
  if (!data) return false;
  const SIZE_T available = GlobalSize(block);
  const SIZE_T size = stat.cbSize.QuadPart < available ? static_cast<SIZE_T>(stat.cbSize.QuadPart) : available;
  out->assign(static_cast<const char*>(data), size);
  GlobalUnlock(block);
  return true;
}

// GIF holds 8-bit palette pictures. Not every GDI+ quantises a true-colour bitmap on its own
// (Wine's writes an empty frame), so the picture is mapped onto a fixed palette first: the
// 6 x 6 x 6 colour cube and a ramp of 40 greys.
constexpr int kCubeLevels = 6;
constexpr int kCubeColours = kCubeLevels * kCubeLevels * kCubeLevels;
constexpr int kGreys = 256 - kCubeColours;

int cube_level(int v) { return (v * (kCubeLevels - 1) + 127) / 255; }
int cube_value(int level) { return level * 255 / (kCubeLevels - 1); }
int grey_step(int v) { return (v * (kGreys - 1) + 127) / 255; }
int grey_value(int step) { return step * 255 / (kGreys - 1); }

int square(int v) { return v * v; }

BYTE palette_index(int r, int g, int b) {
  const int lr = cube_level(r), lg = cube_level(g), lb = cube_level(b);
  const int cube_error = square(r - cube_value(lr)) + square(g - cube_value(lg)) + square(b - cube_value(lb));
  const int step = grey_step((r * 299 + g * 587 + b * 114) / 1000);
  const int grey = grey_value(step);
  const int grey_error = square(r - grey) + square(g - grey) + square(b - grey);
  if (grey_error < cube_error) return static_cast<BYTE>(kCubeColours + step);
  return static_cast<BYTE>((lr * kCubeLevels + lg) * kCubeLevels + lb);
}

BitmapPtr to_palette_picture(GpImage* picture) {
  using namespace Gdiplus;
  const int width = picture_width(picture), height = picture_height(picture);
  GpBitmap* target = nullptr;
  if (DllExports::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat8bppIndexed, nullptr, &target) != Ok) {
    return nullptr;
  }
  BitmapPtr result(target);

  std::vector<BYTE> palette_memory(sizeof(ColorPalette) + 255 * sizeof(ARGB));
  auto* palette = reinterpret_cast<ColorPalette*>(palette_memory.data());
  palette->Flags = 0;
  palette->Count = 256;
  for (int i = 0; i < kCubeColours; ++i) {
    const int r = cube_value(i / 36), g = cube_value(i / 6 % 6), b = cube_value(i % 6);
    palette->Entries[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  for (int i = 0; i < kGreys; ++i) {
    const ARGB v = static_cast<ARGB>(grey_value(i));
    palette->Entries[kCubeColours + i] = 0xFF000000u | (v << 16) | (v << 8) | v;
  }
  if (DllExports::GdipSetImagePalette(target, palette) != Ok) return nullptr;

  const GpRect all(0, 0, width, height);
  BitmapData source{}, indexed{};
  auto* bitmap = static_cast<GpBitmap*>(picture);
  if (DllExports::GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &source) != Ok) {
    return nullptr;
  }
  if (DllExports::GdipBitmapLockBits(target, &all, ImageLockModeWrite, PixelFormat8bppIndexed, &indexed) != Ok) {
    DllExports::GdipBitmapUnlockBits(bitmap, &source);
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(source.Scan0) + y * source.Stride);
    auto* out = static_cast<BYTE*>(indexed.Scan0) + y * indexed.Stride;
    for (int x = 0; x < width; ++x) {
      out[x] = palette_index((in[x] >> 16) & 0xFF, (in[x] >> 8) & 0xFF, in[x] & 0xFF);
    }
  }
  DllExports::GdipBitmapUnlockBits(target, &indexed);
  DllExports::GdipBitmapUnlockBits(bitmap, &source);
  return result;
}

bool write_file(std::string_view gbk_path, const std::string& bytes) {
  HANDLE file = CreateFileW(wide(gbk_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

}  // namespace

bool reencode_image(std::string_view image_bytes, int format, std::string_view save_path,
                    std::string* out_bytes) {
  std::string encoded;
  if (out_bytes) out_bytes->clear();
  if (format < kImageBmp || format > kImagePng) return false;
  GdiplusScope gdiplus;
  if (!gdiplus.ok()) return false;
  CLSID encoder{};
  if (CLSIDFromString(wide(kEncoderIds[format - 1]).c_str(), &encoder) != NOERROR) return false;

  const DecodedPicture picture = decode_picture(image_bytes);
  if (!picture) return false;
  BitmapPtr palette_picture;
  GpImage* to_save = picture.get();
  if (format == kImageGif) {
    palette_picture = to_palette_picture(picture.get());
    if (!palette_picture) return false;
    to_save = palette_picture.get();
  }
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) return false;
  const bool saved =
      Gdiplus::DllExports::GdipSaveImageToStream(to_save, stream, &encoder, nullptr) == Gdiplus::Ok;
  const bool ok = saved && stream_bytes(stream, &encoded) && !encoded.empty();
  stream->Release();
  if (!ok) return false;

  const std::string path = trim(save_path);
  if (!path.empty()) write_file(path, encoded);
  if (out_bytes) *out_bytes = std::move(encoded);
  return true;
}

}  // namespace xh
