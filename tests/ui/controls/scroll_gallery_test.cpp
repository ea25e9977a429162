// Writes the scrolling views as the live and activity pages show them, for a person to look
// at: scroll_gallery_live.png (100 cards, the bar hovered half-way down, one card hovered),
// scroll_gallery_live_pressed.png (one card pressed) and scroll_gallery_activity.png (55-px
// rows with tag, two texts and five pictures, a selected and a hovered row). They land in the
// working folder. It asserts only what a screenshot needs: the controls are where they are
// meant to be and the files were written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/live_page_grid.h"
#include "support/pictures.h"
#include "support/screenshot.h"
#include "support/ui_driver.h"
#include "ui/controls/cell_list.h"
#include "ui/core/tile_grid.h"


namespace xh {
namespace {

using test::TestWindow;

HostOptions mainWindowLook() {
  HostOptions o = TestWindow::plainHost(rgb(30, 36, 58));
  static const std::string skin = test::gradientPicture(742, 547, rgb(58, 92, 150), rgb(24, 32, 60));
  o.backgroundPicture = skin;
  o.themeColour.reset();
  return o;
}

test::TestWindowOptions mainWindowSize() { return {40, 40, 742, 547}; }

std::string thumbPicture(int n) {
  const RgbValue c = rgb(80 + (n * 45) % 170, 60 + (n * 90) % 180, 120 + (n * 30) % 130);
  return test::encodedBmp(38, 38, [=](int x, int y) {
    const bool edge = x < 2 || y < 2 || x > 35 || y > 35;
    return edge ? rgb(250, 250, 250) : c;
  });
}

TEST(ScrollGallery, LivePageGrid) {
  TestWindow w(mainWindowLook(), mainWindowSize());
  TileGrid grid;
  test::configureLiveGrid(grid, w.hwnd());
  w.ui().pump();
  ASSERT_TRUE(grid.scrollBar().visible());

  // Half-way down, the pointer on the bar: it fades into its full look.
  const int half = grid.scrollBar().maximum() / 2;
  grid.scrollBar().value(half);
  grid.scrollTo(half);
  ScrollBar& bar = grid.scrollBar();
  const int bx = static_cast<int>(bar.left() + 5), by = static_cast<int>(bar.top() + 150);
  w.ui().moveTo(bx, by);
  w.ui().pumpUntil([&] { return !bar.inTransition(); }, 2000);
  w.ui().pumpFor(100);
  // One card hovered as the pointer would leave it; the bar keeps its look until it is left.
  const RectF tile = grid.tileRect(2, half / 104 + 2);
  const int tx = static_cast<int>(grid.left() + tile.x + 40), ty = static_cast<int>(grid.top() + tile.y + 30);
  fireEvent(&grid, kEventMouseMove, 0, MAKELPARAM(tx, ty));
  w.ui().pump();
  EXPECT_NE(grid.hoveredItem(), 0);
  EXPECT_TRUE(test::savePng(w.host().compositor().frame().pixelBitmap(), L"scroll_gallery_live.png"));

  w.ui().moveTo(tx, ty);
  w.ui().press(tx, ty);
  w.ui().pumpUntil([&] { return !bar.inTransition(); }, 2000);
  EXPECT_EQ(grid.pressState(), 2);
  EXPECT_TRUE(test::savePng(w.host().compositor().frame().pixelBitmap(), L"scroll_gallery_live_pressed.png"));
  w.ui().release(tx + 300, ty);
}

TEST(ScrollGallery, ActivityPageList) {
  TestWindow w(mainWindowLook(), mainWindowSize());
  CellList list;
  CellListOptions o;
  // Row skins at rest, hovered and selected, and the button's four faces.
  const std::string rowSkin = test::bandedPicture(9, 90, {rgb(226, 234, 244), rgb(180, 205, 236), rgb(73, 128, 202)});
  const std::string buttonSkin =
      test::bandedPicture(12, 84, {rgb(0, 0, 0), rgb(240, 150, 40), rgb(250, 180, 70), rgb(210, 120, 20)});
  const std::string tag = test::solidPicture(23, 14, rgb(230, 80, 60));
  o.rowSkinPicture = rowSkin;
  o.buttonSkinPicture = buttonSkin;
  list.create(w.hwnd(), 143, 41, 598, 471, o);
  list.setRowHeight(55);
  // The activity page's painter: a light fill, blue for the selected row, the skin over it.
  list.setRowBackgroundPainter([](CellList& l, int row, int offset, GpGraphics* g) {
    const RectF r = l.rowRect(row);
    fillRect(g, {r.x, r.y, r.width + 1, r.height + 1},
             l.rowState(row) == 4 ? argb(rgb(73, 128, 202), 255) : argb(rgb(239, 244, 250), 255));
    return -1;
  });
  const wchar_t* titles[] = {L"【限时】新英雄上线，登录即送皮肤体验卡", L"周末双倍经验活动开启",
                             L"充值返利：累计充值送限定头像框", L"新赛季排位奖励预告"};
  for (int n = 1; n <= 24; ++n) {
    const int row = list.addRow(n);
    list.addImageCell(row, tag, 4, 9, 23, 14);
    list.addTextCell(row, titles[n % 4], argb(0xFFFFFF), 30, 10, 280, 20, n);
    list.addTextCell(row, L"第 " + std::to_wstring(n) + L" 期", argb(0xFFFFFF, 200), 60, 30, 100, 20, n);
    for (int k = 0; k < 1 + n % 5; ++k) list.addImageCell(row, thumbPicture(n + k), 370 + 41 * k, 8, 38, 38, k);
  }
  list.repaint();
  w.ui().pump();
  ASSERT_TRUE(list.scrollBar().visible());

  const POINT selected{300, static_cast<int>(list.top() + 55 * 1 + 20)};
  w.ui().moveTo(selected.x, selected.y);
  w.ui().click(selected.x, selected.y);
  const POINT hovered{300, static_cast<int>(list.top() + 55 * 3 + 20)};
  w.ui().moveTo(hovered.x, hovered.y);
  w.ui().pump();
  EXPECT_EQ(list.selectedRowIndex(), 2);
  EXPECT_EQ(list.hoverRowIndex(), 4);
  EXPECT_TRUE(test::savePng(w.host().compositor().frame().pixelBitmap(), L"scroll_gallery_activity.png"));
}

}  // namespace
}  // namespace xh
