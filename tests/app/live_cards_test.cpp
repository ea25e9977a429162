#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/live_page.h"
#include "tests/support/pictures.h"
#include "tests/support/ui_driver.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

ColourWord card_pixel(const TileItem& card, int x, int y) {
  OwnedImage image = imageFromBytes(card.picture);
  EXPECT_TRUE(image) << "the card is a picture";
  if (!image) return 0;
  EXPECT_EQ(imageWidth(image.get()), kCardWidth);
  EXPECT_EQ(imageHeight(image.get()), kCardHeight);
  return pixelAt(image.get(), x, y);
}

bool reddish(ColourWord c) {
  const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return r > 200 && g < 60 && b < 60;
}

LiveResults results_of(int count, const std::string& link = "https://www.huya.com/1") {
  LiveResults r;
  for (int i = 0; i < count; ++i) {
    r.picture_urls.push_back("http://127.0.0.1/p.png");
    r.titles.push_back("\"t\" target=\"_blank\">标题");
    r.links.push_back(link);
    r.sources.push_back("虎牙直播");
    r.anchors.push_back("主播");
    r.audiences.push_back("1.2万");
  }
  return r;
}

// A card whose picture is missing or broken must not show the card before it.
TEST(LiveCards, MissingOrBrokenPictureShowsAPlaceholderNotThePreviousCard) {
  const std::string red = test::solidPicture(227, 130, rgb(230, 20, 20));
  const struct {
    const char* name;
    std::string second_picture;
  } cases[] = {{"missing", ""}, {"broken", red.substr(0, red.size() / 5)}, {"garbage", "not a picture at all"}};
  for (const auto& c : cases) {
    const std::vector<TileItem> cards = draw_live_cards(results_of(2), {red, c.second_picture}, "");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(reddish(card_pixel(cards[0], 40, 30))) << c.name;
    EXPECT_FALSE(reddish(card_pixel(cards[1], 40, 30))) << c.name;
  }
}

TEST(LiveCards, StripsTagAndCaption) {
  const std::string green = test::solidPicture(227, 130, rgb(20, 200, 20));
  const struct {
    const char* link;
    bool icon;
  } cases[] = {{"https://www.huya.com/1", true}, {"http://tv.unknown-live.example/1", false}};
  for (const auto& c : cases) {
    const std::vector<TileItem> cards = draw_live_cards(results_of(1, c.link), {green}, "");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].text, L"标题");
    // The dark strip under the picture and the dark tag box at the top right.
    EXPECT_COLOUR(argb(rgb(0, 0, 0), 255), card_pixel(cards[0], 40, 68));
    EXPECT_COLOUR(argb(rgb(0, 0, 0), 255), card_pixel(cards[0], 86, 14));
    // The platform icon fills the tag's right end only for a known platform.
    const ColourWord icon_area = card_pixel(cards[0], 122, 8);
    EXPECT_EQ(test::sameColour(argb(rgb(0, 0, 0), 255), icon_area, 12), !c.icon) << c.link;
  }
}

// The first row from the top with a light pixel between x0 and x1, or -1.
int top_of_text(GpImage* image, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (((pixelAt(image, x, y) >> 8) & 255) > 128) return y;
    }
  }
  return -1;
}

// The audience is written at (16, 56) and the anchor at (60, 56): their text lies where the same
// text written at those points lies.
TEST(LiveCards, StripTextsAreWrittenAtTheirPoints) {
  LiveResults r = results_of(1, "http://tv.unknown-live.example/1");
  r.audiences = {"8"};
  r.anchors = {"H"};
  const std::vector<TileItem> cards = draw_live_cards(r, {}, "");
  ASSERT_EQ(cards.size(), 1u);
  OwnedImage card = imageFromBytes(cards[0].picture);
  ASSERT_TRUE(card);

  BitmapPtr reference = createSurface(kCardWidth, kCardHeight);
  GraphicsPtr g = graphicsFor(reference.get());
  fillRect(g.get(), rectF(0, 0, kCardWidth, kCardHeight), argb(rgb(0, 0, 0), 255));
  FontPtr font = createFont("", 12);
  TextFormat format;
  format.create(Gdiplus::StringFormatFlagsNoWrap);
  const ColourWord white = argb(rgb(255, 255, 255), 255);
  drawText(g.get(), rectF(16, 56, 44, 14), "8", font.get(), white, format.nativeFormat());
  drawText(g.get(), rectF(60, 56, 70, 14), "H", font.get(), white, format.nativeFormat());

  for (const int x0 : {16, 60}) {
    SCOPED_TRACE(x0);
    const int expected = top_of_text(reference.get(), x0, x0 + 20, 54, 70);
    ASSERT_GE(expected, 56);
    EXPECT_EQ(top_of_text(card.get(), x0, x0 + 20, 54, 70), expected);
  }
}

TEST(LiveCards, ResultsWithShortListsGetEmptyTexts) {
  LiveResults r = results_of(3);
  r.titles.resize(1);
  r.anchors.resize(2);
  const std::vector<TileItem> cards = draw_live_cards(r, {}, "");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].text, L"标题");
  EXPECT_EQ(cards[2].text, L"");
}

}  // namespace
}  // namespace xh
