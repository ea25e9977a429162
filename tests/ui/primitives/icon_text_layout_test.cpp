/*
 * Checks where placeIconAndText puts an icon and its text inside a 98 x 38 content box, given a
 * placement code, x and y offsets, and a gap. The cases are centred rows with equal margins, an
 * icon stacked over its text, and edge placements where the text takes the leftover width.
 */
#include "ui/primitives/icon_text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xh {
namespace {

constexpr RectF kContent{1, 1, 98, 38};
constexpr float kIconW = 16, kIconH = 16, kTextW = 40, kTextH = 12;

TEST(IconTextLayout, CentredPlacementsLeaveEqualRoomOnBothSides) {
  struct Case {
    const char* what;
    int placement;
  };
  for (const Case& c : {Case{"icon then text", 0}, Case{"text then icon", 1}, Case{"unknown value", 42}}) {
    // For placement 0 the row is 16 + 6 + 40 = 62 wide, leaving 36, so the icon starts at 1 + 18 =
    // 19 and the text at 41. An unknown code is laid out the same way.
    const IconTextPlaces p = placeIconAndText({c.placement, 0, 0, 6}, kContent, kIconW, kIconH, kTextW, kTextH);
    const float left = std::min(p.icon.x, p.text.x) - kContent.x;
    // Measured with the text's own width, since the returned text box may be wider than the text.
    const float right = kContent.right() - std::max(p.icon.right(), p.text.x + kTextW);
    EXPECT_FLOAT_EQ(left, right) << c.what;
    // The gap lies between the two.
    const float between = c.placement == 1 ? p.icon.x - (p.text.x + kTextW) : p.text.x - p.icon.right();
    EXPECT_FLOAT_EQ(between, 6) << c.what;
    EXPECT_FLOAT_EQ(p.icon.y + kIconH / 2, kContent.y + kContent.height / 2) << c.what;
  }
}

TEST(IconTextLayout, OffsetsMoveThePairAndTheTextNeverWraps) {
  const IconTextPlaces still = placeIconAndText({2, 0, 0, 4}, kContent, kIconW, kIconH, kTextW, kTextH);
  const IconTextPlaces moved = placeIconAndText({2, 5, -3, 4}, kContent, kIconW, kIconH, kTextW, kTextH);
  EXPECT_FLOAT_EQ(moved.icon.x - still.icon.x, 5);
  EXPECT_FLOAT_EQ(moved.icon.y - still.icon.y, -3);
  EXPECT_FLOAT_EQ(moved.text.x - still.text.x, 5);
  EXPECT_FLOAT_EQ(moved.text.y - still.text.y, -3);
  EXPECT_FLOAT_EQ(still.text.y, still.icon.bottom() + 4);  // icon over text, across the gap
  EXPECT_GT(still.text.width, kTextW);
}

TEST(IconTextLayout, EdgePlacementsGiveTheTextTheRestOfTheWidth) {
  const IconTextPlaces left = placeIconAndText({4, 3, 0, 5}, kContent, kIconW, kIconH, kTextW, kTextH);
  EXPECT_FLOAT_EQ(left.icon.x, kContent.x + 3);
  EXPECT_FLOAT_EQ(left.text.x, left.icon.right() + 5);
  EXPECT_FLOAT_EQ(left.text.right(), kContent.right());

  const IconTextPlaces right = placeIconAndText({5, 3, 0, 5}, kContent, kIconW, kIconH, kTextW, kTextH);
  EXPECT_FLOAT_EQ(right.text.x, kContent.x);
  EXPECT_FLOAT_EQ(right.icon.x, right.text.right() + 5);
  // Here the icon spans 80 to 96 and the text box runs from 1 to 75.
  EXPECT_FLOAT_EQ(right.icon.right(), kContent.right() - 3);
}

}  // namespace
}  // namespace xh
