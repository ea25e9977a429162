#include "content/text/image_reencode_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "support/bmp_bytes.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

// A 4 x 2 bottom-up 24-bit BMP, every pixel of one colour.
std::string solid_bmp(unsigned char r, unsigned char g, unsigned char b) {
  const std::uint32_t colour = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
  return test::bmpBytes({4, 2, false}, [colour](int, int) { return colour; });
}

TEST(ReencodeImage, EachFormatWritesItsOwnSignature) {
  const std::string bmp = solid_bmp(200, 30, 30);
  struct Case {
    int format;
    std::string signature;
  } cases[] = {
      {kImageBmp, "BM"},
      {kImageJpeg, "\xFF\xD8\xFF"},
      {kImageGif, "GIF8"},
      {kImageTiff, "II*"},
      {kImagePng, "\x89PNG"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(reencode_image(bmp, c.format, "", &out)) << c.format;
    EXPECT_EQ(out.substr(0, c.signature.size()), c.signature) << c.format;
  }
}

TEST(ReencodeImage, GifKeepsSizeAndColour) {
  std::string gif;
  ASSERT_TRUE(reencode_image(solid_bmp(200, 30, 30), kImageGif, "", &gif));
  OwnedImage back = imageFromBytes(gif);
  ASSERT_TRUE(back);
  EXPECT_EQ(imageWidth(back.get()), 4);
  EXPECT_EQ(imageHeight(back.get()), 2);
  const ColourWord c = pixelAt(back.get(), 1, 1);
  EXPECT_NEAR(redOf(c), 200, 24);
  EXPECT_NEAR(greenOf(c), 30, 24);
  EXPECT_NEAR(blueOf(c), 30, 24);
}

TEST(ReencodeImage, PngOutputHasNoTrailingBytes) {
  std::string png;
  ASSERT_TRUE(reencode_image(solid_bmp(1, 2, 3), kImagePng, "", &png));
  // A PNG ends with its IEND chunk and CRC: "IEND" followed by exactly four bytes.
  ASSERT_GE(png.size(), 12u);
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(ReencodeImage, FailuresGiveFalseAndNoBytes) {
  std::string out = "stale";
  EXPECT_FALSE(reencode_image("not a picture", kImageGif, "", &out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(reencode_image("", kImageGif, "", &out));
  EXPECT_FALSE(reencode_image(solid_bmp(1, 2, 3), 0, "", &out));
  EXPECT_FALSE(reencode_image(solid_bmp(1, 2, 3), 6, "", &out));
  EXPECT_EQ(out, "");
}

TEST(ReencodeImage, SavesToTheTrimmedPath) {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "xh_reencode_test.gif";
  DeleteFileA(path.c_str());
  std::string out;
  ASSERT_TRUE(reencode_image(solid_bmp(9, 9, 9), kImageGif, "  " + path + " ", &out));
  std::ifstream in(path, std::ios::binary);
  std::ostringstream written;
  written << in.rdbuf();
  in.close();
  EXPECT_EQ(written.str(), out);
  DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace xh
