// Pictures sized up from their headers before decoding: declared sizes of the four formats,
// the limits of a place, and GIFs cut to the frames they may play.
#include <gtest/gtest.h>

#include "content/picture_check.h"
#include "tests/support/picture_headers.h"

namespace xh {
namespace {

using namespace test;

constexpr PictureLimits kBanner{598, 250};

struct HeaderCase {
  const char* name;
  std::string bytes;
  bool readable;
  PictureFormat format;
  std::int64_t width, height;
};

TEST(PictureHeader, DeclaredSizeOfEachFormatOrNothing) {
  const std::string png = pngDeclaring(30000, 30000);
  std::string sosFirst("\xFF\xD8\xFF\xDA\x00\x02", 6);
  const HeaderCase cases[] = {
      {"png", png, true, PictureFormat::kPng, 30000, 30000},
      {"gif", gifDeclaring(640, 480, 1), true, PictureFormat::kGif, 640, 480},
      {"jpeg after APP0 and a fill byte", jpegDeclaring(1920, 1080), true, PictureFormat::kJpeg, 1920, 1080},
      {"bmp bottom-up", bmpDeclaring(300, 200), true, PictureFormat::kBmp, 300, 200},
      {"bmp top-down", bmpDeclaring(300, -200), true, PictureFormat::kBmp, 300, 200},
      {"png cut inside IHDR", png.substr(0, 20), false, {}, 0, 0},
      {"png whose first chunk is not IHDR", std::string(png).replace(12, 4, "IDAT"), false, {}, 0, 0},
      {"png of width 0", pngDeclaring(0, 10), false, {}, 0, 0},
      {"jpeg with image data before any frame header", sosFirst, false, {}, 0, 0},
      {"jpeg whose height comes later", jpegDeclaring(100, 0), false, {}, 0, 0},
      {"jpeg cut inside its frame header", jpegDeclaring(100, 100).substr(0, 30), false, {}, 0, 0},
      {"bmp of negative width", bmpDeclaring(-5, 10), false, {}, 0, 0},
      {"text", "<html>not a picture</html>", false, {}, 0, 0},
      {"nothing", "", false, {}, 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PictureHeader> header = read_picture_header(c.bytes);
    ASSERT_EQ(header.has_value(), c.readable);
    if (!header) continue;
    EXPECT_EQ(header->format, c.format);
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
  }
}

TEST(PictureLimits, FourTimesTheShownAreaAndNeverASideOver4096) {
  EXPECT_EQ(most_pixels(kBanner), 4 * 598 * 250);
  EXPECT_EQ(most_pixels({38, 38}), 4 * 38 * 38);
  EXPECT_EQ(most_pixels({20000, 20000}), 4096 * 4096);
  EXPECT_EQ(most_bytes({38, 38}), static_cast<std::size_t>(4 * 38 * 38 * 4) + kPictureByteSlack);
}

struct CheckCase {
  const char* name;
  std::string bytes;
  PictureLimits limits;
  bool kept;
};

TEST(CheckedPicture, KeepsWhatFitsItsPlaceAndRefusesTheRest) {
  const CheckCase cases[] = {
      {"banner at its size", pngDeclaring(598, 250), kBanner, true},
      {"banner at four times its area", pngDeclaring(1196, 500), kBanner, true},
      {"banner one row more", pngDeclaring(1196, 501), kBanner, false},
      {"a few bytes declaring 30000 x 30000", pngDeclaring(30000, 30000), kBanner, false},
      {"the same as a jpeg", jpegDeclaring(30000, 30000), kBanner, false},
      {"the same as a bmp", bmpDeclaring(30000, 30000), kBanner, false},
      {"the same as a gif", gifDeclaring(30000, 30000, 1), kBanner, false},
      {"a side over 4096 in a large place", pngDeclaring(4097, 16), {8000, 8000}, false},
      {"4096 x 4096 in a large place", pngDeclaring(4096, 4096), {8000, 8000}, true},
      {"an activity item of 76 x 76", bmpDeclaring(76, 76), {38, 38}, true},
      {"an activity item of 77 x 76", bmpDeclaring(77, 76), {38, 38}, false},
      {"small but longer than its pixels and slack", pngDeclaring(38, 38, most_bytes({38, 38}) + 1), {38, 38}, false},
      {"small and just as long as allowed", pngDeclaring(38, 38, most_bytes({38, 38})), {38, 38}, true},
      {"not a picture", "<html>500 Internal Server Error</html>", kBanner, false},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string checked = checked_picture(c.bytes, c.limits);
    if (c.kept) {
      EXPECT_EQ(checked, c.bytes);
    } else {
      EXPECT_TRUE(checked.empty());
    }
  }
}

// The frames a checked GIF keeps, each complete, and that it ends with the trailer.
std::size_t playable_frames(const std::string& gif) {
  const std::vector<GifFrame> frames = gif_frames(gif, 100000);
  for (const GifFrame& f : frames) EXPECT_TRUE(f.complete);
  if (!gif.empty()) EXPECT_EQ(gif.back(), ';');
  return frames.size();
}

TEST(CheckedGif, ThousandsOfFramesAreCutToTheFramesItMayPlay) {
  const std::string many = gifDeclaring(70, 70, 4000);
  ASSERT_EQ(gif_frames(many, 100000).size(), 4000u);
  const std::string checked = checked_picture(many, {70, 70});
  EXPECT_EQ(playable_frames(checked), kMostGifFrames);
  EXPECT_LT(checked.size(), many.size());
  EXPECT_EQ(checked_picture(checked, {70, 70}), checked) << "a checked GIF passes as it is";
  const std::string few = gifDeclaring(70, 70, 12);
  EXPECT_EQ(checked_picture(few, {70, 70}), few);
}

TEST(CheckedGif, FramePixelsAndBytesAreBoundedToo) {
  // Frames of 2000 x 2000 (a place that allows them): two fit the decoder's pixel bound.
  const PictureLimits large{2000, 2000};
  EXPECT_EQ(playable_frames(checked_picture(gifDeclaring(2000, 2000, 5, {2000, 2000}), large)),
            static_cast<std::size_t>(kMostGifFramePixels / (2000 * 2000)));
  // Frames whose bytes pass the place's byte limit: only those that end before it.
  const PictureLimits item{38, 38};
  const std::string heavy = gifDeclaring(38, 38, 60, {38, 38}, 2000);
  std::size_t fit = 0;
  for (const GifFrame& f : gif_frames(heavy, 1000)) fit += f.end < most_bytes(item) ? 1 : 0;
  ASSERT_GT(fit, 0u);
  ASSERT_LT(fit, 60u);
  EXPECT_EQ(playable_frames(checked_picture(heavy, item)), fit);
}

TEST(CheckedGif, AFrameLargerThanThePlaceEndsTheAnimationOrRefusesIt) {
  std::string later = gifDeclaring(70, 70, 3);
  // Frame 4 declares 30000 x 30000 on a screen of 70 x 70.
  const std::string big = gifDeclaring(70, 70, 1, {30000, 30000});
  later.pop_back();
  later += big.substr(19, big.size() - 19);
  EXPECT_EQ(playable_frames(checked_picture(later, {70, 70})), 3u);
  EXPECT_TRUE(checked_picture(gifDeclaring(70, 70, 2, {30000, 30000}), {70, 70}).empty());
  // A first frame cut short is judged by what it declares.
  const std::string cut_big = gifDeclaring(70, 70, 1, {30000, 30000});
  EXPECT_TRUE(checked_picture(cut_big.substr(0, cut_big.size() - 4), {70, 70}).empty());
  const std::string cut_small = gifDeclaring(70, 70, 1);
  EXPECT_EQ(checked_picture(cut_small.substr(0, cut_small.size() - 4), {70, 70}),
            cut_small.substr(0, cut_small.size() - 4));
}

}  // namespace
}  // namespace xh
