// Pictures from the web read without GDI+: the plain bitmap reader, and the check of a
// picture's declared size and frames made before anything decodes it.
#include "content/picture_check.h"
#include "fuzz/fuzz_input.h"
#include "ui/primitives/plain_bmp.h"

namespace {

// The places pictures are shown at, and one larger than any side allows.
constexpr xh::PictureLimits kPlaces[] = {{130, 70}, {70, 70}, {38, 38}, {598, 250}, {9000, 9000}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  const std::string_view bytes = fuzz::whole(data, size);
  if (const auto read = readPlainBmp(bytes)) {
    XH_FUZZ_CHECK(read->width > 0 && read->height > 0);
    XH_FUZZ_CHECK(read->pixels.size() == static_cast<std::size_t>(read->width) * static_cast<std::size_t>(read->height));
  }
  const PictureLimits limits = kPlaces[size % (sizeof kPlaces / sizeof kPlaces[0])];
  const std::string checked = checked_picture(std::string(bytes), limits);
  if (checked.empty()) return 0;
  // What passes declares a size its place allows, is no longer than allowed (a GIF may be cut,
  // never grown but for its trailer) and passes again unchanged.
  const auto header = read_picture_header(checked);
  XH_FUZZ_CHECK(header.has_value());
  XH_FUZZ_CHECK(header->width <= kMostPictureSide && header->height <= kMostPictureSide);
  XH_FUZZ_CHECK(header->width * header->height <= most_pixels(limits));
  XH_FUZZ_CHECK(checked.size() <= most_bytes(limits));
  XH_FUZZ_CHECK(checked.size() <= size + 1);
  if (header->format == PictureFormat::kGif) {
    const auto frames = gif_frames(checked, kMostGifFrames);
    XH_FUZZ_CHECK(frames.size() <= kMostGifFrames);
    std::int64_t pixels = 0;
    for (const GifFrame& f : frames) {
      XH_FUZZ_CHECK(f.width * f.height <= most_pixels(limits));
      if (f.complete) pixels += f.width * f.height;
    }
    XH_FUZZ_CHECK(pixels <= kMostGifFramePixels);
  }
  XH_FUZZ_CHECK(checked_picture(checked, limits) == checked);
  return 0;
}
