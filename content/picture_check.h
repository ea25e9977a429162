#pragma once
// Pictures from the web are sized up from their headers before anything decodes them: a few
// kilobytes can declare a picture whose pixels take gigabytes, and a GIF can hold thousands of
// frames that the decoder reads in one go. Platform-neutral; the callers decode what passes.
//
//   Header ........... read_picture_header (PNG, GIF, JPEG, BMP)
//   GIF frames ....... gif_frames
//   Limits ........... PictureLimits, the places, most_pixels, most_bytes
//   The check ........ checked_picture
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

enum class PictureFormat { kPng, kGif, kJpeg, kBmp };

struct PictureHeader {
  PictureFormat format = PictureFormat::kPng;
  std::int64_t width = 0, height = 0;  // as declared (a GIF's logical screen)
};

// The declared size of a PNG, GIF, JPEG or BMP; nothing for any other format or for a header
// that is cut short or declares no size.
std::optional<PictureHeader> read_picture_header(std::string_view bytes);

struct GifFrame {
  std::int64_t width = 0, height = 0;  // as its descriptor declares
  bool complete = true;                // false: the bytes end inside its image data
  std::size_t end = 0;                 // the offset just past its image data, when complete
};
// The frames of a GIF in order, read from its blocks, at most `most` + 1 of them (the one more
// tells that there are more). Stops at the trailer, at a block it does not know, or where the
// bytes end (a frame cut short is listed last, not complete).
std::vector<GifFrame> gif_frames(std::string_view bytes, std::size_t most);

// Where a picture is shown, in pixels.
struct PictureLimits {
  int shown_width = 0, shown_height = 0;
};

// Where the program shows the pictures it reads from the web: a live card (the picture fills
// the card), a free hero, an activity item and a banner.
inline constexpr PictureLimits kCardPicture{130, 70};
inline constexpr PictureLimits kHeroPicture{70, 70};
inline constexpr PictureLimits kActivityPicture{38, 38};
inline constexpr PictureLimits kBannerPicture{598, 250};

// No picture is decoded at more than four times the pixels it is shown with: more is never
// seen, only paid for in memory and time.
inline constexpr std::int64_t kShownAreaFactor = 4;
// And never wider or higher than this, whatever the place.
inline constexpr std::int64_t kMostPictureSide = 4096;
// Encoded bytes beyond the decoded pixels (4 bytes each) that a picture may carry: headers,
// palettes, colour profiles and other metadata.
inline constexpr std::size_t kPictureByteSlack = 64 * 1024;
// A GIF plays at most this many frames; the rest of an animation is left out.
inline constexpr std::size_t kMostGifFrames = 100;
// The decoder keeps one byte per pixel of every frame it reads: the frames played hold at most
// this many pixels together.
inline constexpr std::int64_t kMostGifFramePixels = 8 * 1024 * 1024;

std::int64_t most_pixels(const PictureLimits& limits);
std::size_t most_bytes(const PictureLimits& limits);

// The bytes to decode for a picture shown at `limits`: as they came; a GIF cut after the frames
// it may play (ended with a trailer); or nothing when the picture is refused: its format or size
// cannot be read, it declares more pixels or a longer side than allowed, it is longer than
// most_bytes (a GIF: its first frame ends beyond it), or a GIF's first frame is too large.
std::string checked_picture(std::string bytes, const PictureLimits& limits);

}  // namespace xh
