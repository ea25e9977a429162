/*
 * Checks the pure menu geometry functions without opening any window. menuSize turns item extents
 * into a panel size, and rootMenuPlace and submenuPlace put a panel on a work area. menuItemRects
 * lays out every item. Each table case carries its name into the failure message, and the expected
 * numbers are written out so the padding and overlap rules can be read off them.
 */
#include "ui/controls/menu_layout.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

MenuItemExtent command(int textWidth, int state = kMenuItemNormal) { return {kMenuCommand, state, textWidth}; }
MenuItemExtent submenu(int textWidth) { return {kMenuSubmenu, kMenuItemNormal, textWidth}; }
// A separator is given a 500-px text so the cases can show that its text width never counts toward
// the menu's width.
MenuItemExtent separator() { return {kMenuSeparator, kMenuItemNormal, 500}; }

TEST(MenuLayout, SizeFromTheWidestText) {
  struct Case {
    const char* name;
    std::vector<MenuItemExtent> items;
    int minWidth;
    MenuSize size;
  };
  // Widths and heights in the cases: the widest text 120 plus 65 gives 185 with a submenu, and 70
  // plus 50 gives 120 without one. The height is 22 per shown command plus 16, plus 3 per
  // separator. A nonzero minimum width replaces the text width but is raised to 50.
  const Case cases[] = {
      {"widest 120 with a submenu", {command(80), submenu(120), command(100)}, 0, {185, 82}},
      {"three items and a separator", {command(60), command(70), separator(), command(50)}, 0, {120, 85}},
      {"separators never widen", {command(10), separator()}, 0, {60, 41}},
      {"hidden items take no room", {command(40), command(300, kMenuItemHidden)}, 0, {90, 38}},
      {"minimum width below 50 is raised", {command(300), submenu(10)}, 30, {50, 60}},
      {"minimum width is exact", {command(300)}, 200, {200, 38}},
  };
  for (const Case& c : cases) {
    const MenuSize s = menuSize(c.items, c.minWidth);
    EXPECT_EQ(c.size.width, s.width) << c.name;
    EXPECT_EQ(c.size.height, s.height) << c.name;
  }
}

TEST(MenuLayout, RootMenuStaysOnTheWorkArea) {
  const WorkArea work{0, 0, 1280, 900};
  const MenuSize size{150, 85};
  struct Case {
    const char* name;
    int x, y;
    MenuPlace place;
  };
  // With a 150x85 menu on a 1280x900 area, x 1200 overflows and opens at 1200-150=1050. 1135+150
  // overshoots by exactly 5, which is allowed. y 850 overflows and opens at 850-85+5=770.
  const Case cases[] = {
      {"room everywhere", 100, 100, {100, 100}},
      {"near the right edge opens to the left", 1200, 100, {1050, 100}},
      {"just fits with the 5-px overlap", 1135, 100, {1135, 100}},
      {"near the bottom opens above, overlapping 5 px", 100, 850, {100, 770}},
      {"bottom-right corner", 1250, 880, {1100, 800}},
  };
  for (const Case& c : cases) {
    const MenuPlace p = rootMenuPlace(c.x, c.y, size, work);
    EXPECT_EQ(c.place.x, p.x) << c.name;
    EXPECT_EQ(c.place.y, p.y) << c.name;
  }
}

// A taskbar at the left or the top moves the work area's origin: the edges a menu keeps to are
// where the work area ends, not its size less its origin.
TEST(MenuLayout, AWorkAreaAwayFromTheOriginKeepsItsOwnEdges) {
  const WorkArea work{60, 40, 1220, 860};  // right edge 1280, bottom edge 900
  const MenuSize size{150, 85};
  const MenuPlace fits = rootMenuPlace(1100, 780, size, work);
  EXPECT_EQ(1100, fits.x) << "room on the right";
  EXPECT_EQ(780, fits.y) << "room below";
  const MenuPlace flipped = rootMenuPlace(1200, 850, size, work);
  EXPECT_EQ(1050, flipped.x);
  EXPECT_EQ(770, flipped.y);
  const RectF item = rectF(8, 30, 134, 22);
  // The submenu sits at the parent's right edge less 10 (990+150-10=1130), ending exactly at the
  // right edge 1280. Its top is the parent top plus the item top less 7 (700+30-7=723).
  const MenuPlace beside = submenuPlace(rectF(990, 700, 150, 120), item, size, work);
  EXPECT_EQ(1130, beside.x);
  EXPECT_FALSE(beside.leftwards);
  EXPECT_EQ(723, beside.y);
}

TEST(MenuLayout, SubmenuBesideItsParent) {
  const WorkArea work{0, 0, 1280, 900};
  const MenuSize size{150, 85};
  const RectF item = rectF(8, 30, 134, 22);
  MenuPlace right = submenuPlace(rectF(100, 200, 150, 120), item, size, work);
  EXPECT_EQ(240, right.x);
  EXPECT_EQ(223, right.y);
  EXPECT_FALSE(right.leftwards);
  MenuPlace left = submenuPlace(rectF(1100, 200, 150, 120), item, size, work);
  // Opening leftwards puts the submenu's right edge 10 px inside the parent's left edge. Opening
  // upwards puts its bottom at the item's bottom plus 7.
  EXPECT_EQ(1100 - 150 + 10, left.x);
  EXPECT_TRUE(left.leftwards);
  MenuPlace up = submenuPlace(rectF(100, 800, 150, 120), item, size, work);
  EXPECT_EQ(800 + 30 + 22 - 85 + 7, up.y);
}

TEST(MenuLayout, ItemRectanglesSkipHiddenItems) {
  const std::vector<MenuItemExtent> items{command(10), separator(), command(10, kMenuItemHidden), command(10)};
  const auto rects = menuItemRects(items, 120);
  // A hidden item keeps its slot with an empty rectangle, so indices still match the items, and it
  // adds no height. Commands are inset 8 px (120-16=104 wide), and the separator is 3 high, so the
  // last command starts at 30+3=33.
  ASSERT_EQ(4u, rects.size());
  EXPECT_EQ(rectF(8, 8, 104, 22), rects[0]);
  EXPECT_EQ(rectF(33, 30, 80, 3), rects[1]);
  EXPECT_EQ(RectF{}, rects[2]);
  EXPECT_EQ(rectF(8, 33, 104, 22), rects[3]);
}

}  // namespace
}  // namespace xh
