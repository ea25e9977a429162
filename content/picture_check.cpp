#include "content/picture_check.h"

#include <algorithm>

namespace xh {
namespace {

unsigned byte_at(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

std::uint32_t big_endian(std::string_view b, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | byte_at(b, at + static_cast<std::size_t>(i));
  return v;
}

std::uint32_t little_endian(std::string_view b, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | byte_at(b, at + static_cast<std::size_t>(i));
  return v;
}

std::optional<PictureHeader> sized(PictureFormat format, std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  return PictureHeader{format, width, height};
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::optional<PictureHeader> png_header(std::string_view b) {
  // The signature, then IHDR as the first chunk: length 13, type, width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return sized(PictureFormat::kPng, big_endian(b, 16, 4), big_endian(b, 20, 4));
}

std::optional<PictureHeader> gif_header(std::string_view b) {
  if (b.size() < 13) return std::nullopt;
  return sized(PictureFormat::kGif, little_endian(b, 6, 2), little_endian(b, 8, 2));
}

bool is_start_of_frame(unsigned marker) {
  // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureHeader> jpeg_header(std::string_view b) {
  std::size_t at = 2;  // past SOI
  while (at + 1 < b.size()) {
    if (byte_at(b, at) != 0xFF) return std::nullopt;
    const unsigned marker = byte_at(b, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    // The image data or the end before any frame header: no size to read.
    if (marker == 0xDA || marker == 0xD9 || at + 2 > b.size()) return std::nullopt;
    const std::size_t length = big_endian(b, at, 2);
    if (length < 2) return std::nullopt;
    if (is_start_of_frame(marker)) {
      // Length, precision, height, width. A height of 0 is given later by a DNL segment:
      // unknown here, so refused.
      if (at + 7 > b.size()) return std::nullopt;
      return sized(PictureFormat::kJpeg, big_endian(b, at + 5, 2), big_endian(b, at + 3, 2));
    }
    at += length;
  }
  return std::nullopt;
}

std::optional<PictureHeader> bmp_header(std::string_view b) {
  if (b.size() < 18) return std::nullopt;
  const std::uint32_t info = little_endian(b, 14, 4);
  if (info == 12) {  // the old core header: 16-bit sizes
    if (b.size() < 22) return std::nullopt;
    return sized(PictureFormat::kBmp, little_endian(b, 18, 2), little_endian(b, 20, 2));
  }
  if (info < 40 || b.size() < 26) return std::nullopt;
  const auto width = static_cast<std::int32_t>(little_endian(b, 18, 4));
  const auto height = static_cast<std::int32_t>(little_endian(b, 22, 4));
  // A negative height is a top-down picture of that many rows.
  return sized(PictureFormat::kBmp, width, height < 0 ? -static_cast<std::int64_t>(height) : height);
}

// Past the colour table whose size the packed byte gives, when it has one.
std::size_t past_colour_table(unsigned packed) { return (packed & 0x80) ? 3u * (2u << (packed & 7)) : 0; }

// Past a chain of data sub-blocks starting at `at`; 0 when the bytes end inside it.
std::size_t past_sub_blocks(std::string_view b, std::size_t at) {
  while (at < b.size()) {
    const unsigned size = byte_at(b, at);
    ++at;
    if (size == 0) return at;
    at += size;
  }
  return 0;
}

}  // namespace

std::optional<PictureHeader> read_picture_header(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view(reinterpret_cast<const char*>(kPngSignature), 8)) {
    return png_header(b);
  }
  if (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a") return gif_header(b);
  if (b.size() >= 3 && byte_at(b, 0) == 0xFF && byte_at(b, 1) == 0xD8 && byte_at(b, 2) == 0xFF) return jpeg_header(b);
  if (b.substr(0, 2) == "BM") return bmp_header(b);
  return std::nullopt;
}

std::vector<GifFrame> gif_frames(std::string_view b, std::size_t most) {
  std::vector<GifFrame> frames;
  if (!gif_header(b)) return frames;
  std::size_t at = 13 + past_colour_table(byte_at(b, 10));
  while (at < b.size() && frames.size() <= most) {
    const unsigned kind = byte_at(b, at);
    if (kind == 0x21) {  // extension: label, then sub-blocks
      at = at + 2 <= b.size() ? past_sub_blocks(b, at + 2) : 0;
      if (at == 0) break;
    } else if (kind == 0x2C) {  // image descriptor, colour table, code size, image data
      if (at + 10 > b.size()) break;
      GifFrame frame{little_endian(b, at + 5, 2), little_endian(b, at + 7, 2), true, 0};
      const std::size_t data = at + 10 + past_colour_table(byte_at(b, at + 9)) + 1;
      frame.end = data <= b.size() ? past_sub_blocks(b, data) : 0;
      frame.complete = frame.end != 0;
      frames.push_back(frame);
      if (!frame.complete) break;
      at = frame.end;
    } else {
      break;  // the trailer, or a block no decoder would read either
    }
  }
  return frames;
}

std::int64_t most_pixels(const PictureLimits& limits) {
  const std::int64_t shown = std::max(1, limits.shown_width) * static_cast<std::int64_t>(std::max(1, limits.shown_height));
  return std::min(kShownAreaFactor * shown, kMostPictureSide * kMostPictureSide);
}

std::size_t most_bytes(const PictureLimits& limits) {
  return static_cast<std::size_t>(most_pixels(limits)) * 4 + kPictureByteSlack;
}

namespace {

bool size_allowed(std::int64_t width, std::int64_t height, const PictureLimits& limits) {
  return width > 0 && height > 0 && width <= kMostPictureSide && height <= kMostPictureSide &&
         width * height <= most_pixels(limits);
}

// The frames a GIF may play; the bytes up to the end of the last of them, a trailer added, or
// nothing when not even its first frame may be played.
std::string checked_gif(std::string bytes, const PictureLimits& limits) {
  const std::vector<GifFrame> frames = gif_frames(bytes, kMostGifFrames);
  const std::size_t byte_limit = most_bytes(limits);
  std::size_t kept = 0;
  std::int64_t pixels = 0;
  bool all_fit = true;
  for (const GifFrame& frame : frames) {
    const std::int64_t area = frame.width * frame.height;
    if (kept == kMostGifFrames || !size_allowed(frame.width, frame.height, limits) ||
        pixels + area > kMostGifFramePixels || (frame.complete && frame.end >= byte_limit)) {
      all_fit = false;
      break;
    }
    // A frame cut short of an allowed size: the decoder reads what there is of it.
    if (!frame.complete) break;
    pixels += area;
    ++kept;
  }
  if (all_fit && bytes.size() <= byte_limit) return bytes;
  if (kept == 0) return {};
  bytes.resize(frames[kept - 1].end);
  bytes.push_back(';');
  return bytes;
}

}  // namespace

std::string checked_picture(std::string bytes, const PictureLimits& limits) {
  const std::optional<PictureHeader> header = read_picture_header(bytes);
  if (!header || !size_allowed(header->width, header->height, limits)) return {};
  if (header->format == PictureFormat::kGif) return checked_gif(std::move(bytes), limits);
  if (bytes.size() > most_bytes(limits)) return {};
  return bytes;
}

}  // namespace xh
