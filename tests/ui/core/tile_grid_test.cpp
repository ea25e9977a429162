#include "ui/core/tile_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/live_page_grid.h"
#include "support/pictures.h"
#include "support/ui_driver.h"

namespace xh {
namespace {

using test::TestWindow;

constexpr RgbValue kHostColour = rgb(24, 28, 40);
constexpr ColourWord kGridColour = 0xFE303848;
constexpr RgbValue kAccent = rgb(40, 160, 255);

std::vector<TileItem> cards(int n, const std::string& picture = {}) {
  std::vector<TileItem> list;
  for (int i = 1; i <= n; ++i) list.push_back({picture, L"card " + std::to_wstring(i), 1000 + i});
  return list;
}

// The live page's grid: 597 x 470 at (20, 20), tiles 138 x 96 with gaps of 8.
struct GridFixture {
  TestWindow w{TestWindow::plainHost(kHostColour), {60, 60, 660, 520}};
  TileGrid grid;
  std::vector<int> clicked;

  explicit GridFixture(int items = 9, float width = 597, float height = 470) {
    TileGridOptions o;
    o.tileWidth = 138;
    o.tileHeight = 96;
    o.gap = 8;
    o.tileLayout = 2;
    o.backgroundColour = kGridColour;
    o.textColour = argb(0xFFFFFF);
    grid.create(w.hwnd(), 20, 20, width, height, o);
    grid.accentColour(argb(kAccent));
    grid.itemHandler([this](TileGrid&, int index) { clicked.push_back(index); });
    grid.items(cards(items));
    w.ui().pump();
  }
  // The middle of a tile, in window pixels.
  POINT middleOf(int index) {
    const TileCell cell = grid.cellOf(index);
    const RectF r = grid.tileRect(cell.column, cell.row);
    return {static_cast<int>(grid.left() + r.x + r.width / 2), static_cast<int>(grid.top() + r.y + r.height / 2)};
  }
  // A corner pixel of a tile, clear of picture and caption.
  ColourWord cornerOf(int index) {
    const TileCell cell = grid.cellOf(index);
    const RectF r = grid.tileRect(cell.column, cell.row);
    return w.framePixel(static_cast<int>(grid.left() + r.x + 4), static_cast<int>(grid.top() + r.y + 4));
  }
  void wheel(int delta) { w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); }
};

// --- Layout ----------------------------------------------------------------------------------

TEST(TileGridLayout, ColumnsRowsAndTheScrollBar) {
  struct Case {
    float width, height;
    int items, columns;
    bool bar;
    int maximum;  // when the bar shows
  };
  const Case cases[] = {
      {597, 470, 9, 4, false, 0},                  // 104 x 3 - 470 + 5 < 0
      {597, 470, 16, 4, false, 0},                 // 416 - 470 + 5 < 0
      {597, 470, 20, 4, true, 104 * 5 - 470 + 5},  // a fifth row does not fit
      {597, 470, 100, 4, true, 104 * 25 - 470 + 5},
      {300, 470, 9, 2, true, 104 * 5 - 470 + 5},
      {597, 470, 0, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.items << " items");
    GridFixture f(c.items, c.width, c.height);
    EXPECT_EQ(f.grid.kind(), kKindTileGrid);
    EXPECT_EQ(f.grid.tilesPerRow(), c.columns);
    EXPECT_EQ(f.grid.scrollBar().visible(), c.bar);
    if (c.bar) {
      EXPECT_EQ(f.grid.scrollBar().maximum(), c.maximum);
    }
    const RectF bar = f.grid.scrollBar().bounds();
    EXPECT_EQ(bar, (RectF{20 + c.width - 11, 21, 10, c.height - 2})) << "at the right edge";
    EXPECT_EQ(f.grid.scrollBar().step(), 104);
  }
}

TEST(TileGridLayout, ResizeMovesTheBarAndRecountsColumns) {
  GridFixture f(20);
  f.grid.width(450);
  EXPECT_EQ(f.grid.tilesPerRow(), 3);
  EXPECT_EQ(f.grid.scrollBar().left(), 20 + 450 - 11);
  EXPECT_EQ(f.grid.scrollBar().maximum(), 104 * 7 - 470 + 5);
  f.grid.height(560);
  EXPECT_EQ(f.grid.scrollBar().height(), 558);
}

TEST(TileGridLayout, IndexCellAndTileRectAgree) {
  GridFixture f(9);
  EXPECT_EQ(f.grid.indexOf(3, 2), 7);
  EXPECT_EQ(f.grid.cellOf(7), (TileCell{3, 2}));
  EXPECT_EQ(f.grid.cellOf(8), (TileCell{4, 2}));
  EXPECT_EQ(f.grid.tileRect(2, 2), (RectF{154, 112, 138, 96}));
  EXPECT_EQ(f.grid.tileRect(2, 2, 30), (RectF{154, 82, 138, 96}));
}

// --- Items -----------------------------------------------------------------------------------

TEST(TileGridItems, SetterReplacesTheListWithOnePaint) {
  GridFixture f(9);
  int paints = 0;
  f.grid.bindEvent(kEventPaint, [&](Control*, int, WPARAM, LPARAM) { ++paints; });
  f.grid.items(cards(100));
  EXPECT_EQ(f.grid.count(), 100);
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(f.grid.scrollBar().visible());
  std::vector<TileItem> other = cards(3);
  f.grid.swapItems(other);
  EXPECT_EQ(f.grid.count(), 3);
  EXPECT_EQ(other.size(), 100u) << "the old list comes back";
  EXPECT_FALSE(f.grid.scrollBar().visible());
}

TEST(TileGridItems, ItemMethodsRefuseIndexesOutsideTheList) {
  GridFixture f(3);
  for (int bad : {0, -1, 4, 100}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(f.grid.isValidIndex(bad));
    EXPECT_EQ(f.grid.removeItem(bad), 0);
    EXPECT_EQ(f.grid.setItem(bad, L"x", std::nullopt, 7), 0);
    EXPECT_EQ(f.grid.itemData(bad), 0);
    EXPECT_EQ(f.grid.itemText(bad), "");
  }
  EXPECT_EQ(f.grid.count(), 3);
  EXPECT_EQ(f.grid.itemData(1), 1001);
  EXPECT_EQ(f.grid.itemText(3), "card 3");
}

TEST(TileGridItems, AddInsertsBeforeAValidPositionElseAppends) {
  GridFixture f(3);
  EXPECT_EQ(f.grid.addItem(2, L"new", {}, 5), 2);
  EXPECT_EQ(f.grid.itemData(2), 5);
  EXPECT_EQ(f.grid.itemData(3), 1002);
  EXPECT_EQ(f.grid.addItem(9, L"end", {}, 6), 5);
  EXPECT_EQ(f.grid.addItem(std::nullopt, L"end", {}, 7), 6);
  EXPECT_EQ(f.grid.removeItem(1), 1);
  EXPECT_EQ(f.grid.itemData(1), 5);
  EXPECT_EQ(f.grid.setItem(1, std::nullopt, std::nullopt, 9), 1);
  EXPECT_EQ(f.grid.itemText(1), "new");
  EXPECT_EQ(f.grid.itemData(1), 9);
  f.grid.clearItems();
  EXPECT_EQ(f.grid.count(), 0);
}

// --- Pointer ---------------------------------------------------------------------------------

TEST(TileGridPointer, OnlyAPressAndReleaseOnOneTileCalls) {
  struct Case {
    const char* name;
    std::vector<POINT> path;  // press at the first point, move along, release at the last
    std::vector<int> expected;
  };
  // Tile 1 spans (28..165, 28..123) in the window, tile 2 starts at x 174.
  const Case cases[] = {
      {"click on a tile", {{100, 70}}, {1}},
      {"click on the second row", {{250, 180}}, {6}},
      {"click in the gap between two tiles", {{170, 70}}, {}},
      {"click in the gap above the first row", {{100, 24}}, {}},
      {"click below the last tile", {{250, 400}}, {}},
      {"press, move off onto the next tile, release", {{100, 70}, {250, 70}}, {}},
      {"press, move into the gap, release", {{100, 70}, {170, 70}}, {}},
      {"press, wander off and come back, release", {{100, 70}, {250, 70}, {110, 80}}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridFixture f(9);
    const POINT first = c.path.front();
    f.w.ui().moveTo(first.x, first.y);
    f.w.ui().press(first.x, first.y);
    for (std::size_t i = 1; i < c.path.size(); ++i) f.w.ui().moveTo(c.path[i].x, c.path[i].y);
    f.w.ui().release(c.path.back().x, c.path.back().y);
    EXPECT_EQ(f.clicked, c.expected);
    EXPECT_EQ(f.grid.pressState(), 0);
  }
}

TEST(TileGridPointer, HoverAndPressHighlightTheTile) {
  GridFixture f(9);
  const ColourWord plain = f.cornerOf(2);
  EXPECT_COLOUR(kGridColour, plain);
  const POINT p = f.middleOf(2);
  f.w.ui().moveTo(p.x, p.y);
  EXPECT_EQ(f.grid.hoveredItem(), 2);
  const ColourWord hovered = f.cornerOf(2);
  EXPECT_GT(blueOf(hovered), blueOf(plain) + 30) << test::describeColour(hovered);
  EXPECT_COLOUR(plain, f.cornerOf(1)) << "only the hovered tile changes";

  f.w.ui().press(p.x, p.y);
  EXPECT_EQ(f.grid.pressState(), 2);
  const ColourWord pressed = f.cornerOf(2);
  EXPECT_GT(blueOf(pressed), blueOf(hovered) + 20) << test::describeColour(pressed);
  f.w.ui().release(p.x, p.y);
  EXPECT_COLOUR(hovered, f.cornerOf(2));

  const POINT q = f.middleOf(3);
  f.w.ui().moveTo(q.x, q.y);
  EXPECT_EQ(f.grid.hoveredItem(), 3);
  EXPECT_COLOUR(plain, f.cornerOf(2)) << "the old tile is plain again";
  f.w.ui().leave();
  EXPECT_EQ(f.grid.hoveredItem(), 0);
  EXPECT_COLOUR(plain, f.cornerOf(3));
}

// --- Keys ------------------------------------------------------------------------------------

TEST(TileGridKeys, KeysMoveTheCurrentTileInTwoDimensionsAndTheViewFollows) {
  GridFixture f(30);  // 4 to a row, 8 rows, 4 in view
  ASSERT_EQ(f.grid.tilesPerRow(), 4);
  std::vector<int> announced;
  f.grid.bindEvent(kEventCurrentItemChanged,
                   [&](Control*, int, WPARAM, LPARAM item) { announced.push_back(static_cast<int>(item)); });
  const ColourWord plain = f.cornerOf(2);
  // The keyboard's focus lands on the first tile, which the handler hears as a click.
  f.w.host().input().focus(&f.grid, true);
  f.w.ui().pump();
  EXPECT_EQ(f.grid.currentItem(), 1);
  struct Step {
    WPARAM key;
    int item;
  };
  const Step steps[] = {
      {VK_RIGHT, 2}, {VK_DOWN, 6},  {VK_DOWN, 10},  {VK_LEFT, 9},  {VK_UP, 5},    {VK_END, 30},
      {VK_DOWN, 30}, {VK_UP, 26},   {VK_PRIOR, 10}, {VK_HOME, 1},  {VK_LEFT, 1},  {VK_NEXT, 17},
      {VK_NEXT, 29}, {VK_RIGHT, 30}, {VK_UP, 26},
  };
  std::vector<int> expected{1};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key << " to tile " << step.item);
    f.w.ui().keyDown(step.key);
    ASSERT_EQ(f.grid.currentItem(), step.item);
    if (expected.back() != step.item) expected.push_back(step.item);
    // Wholly in view and lit, its neighbour plain.
    const TileCell cell = f.grid.cellOf(step.item);
    const RectF r = f.grid.tileRect(cell.column, cell.row);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.y + r.height, f.grid.height());
    EXPECT_GT(blueOf(f.cornerOf(step.item)), blueOf(plain) + 30) << test::describeColour(f.cornerOf(step.item));
    const int neighbour = step.item == 30 ? 29 : step.item + 1;
    EXPECT_COLOUR(plain, f.cornerOf(neighbour));
  }
  EXPECT_EQ(f.clicked, expected);
  EXPECT_EQ(announced, expected);
}

TEST(TileGridKeys, EnterOpensTheCurrentTileAsADoubleClickDoes) {
  GridFixture f(9);
  std::vector<int> opened;
  f.grid.bindEvent(kEventDoubleClick, [&](Control*, int, WPARAM, LPARAM) { opened.push_back(f.grid.currentItem()); });
  f.w.host().input().focus(&f.grid, true);
  f.w.ui().keyDown(VK_RIGHT);
  f.w.ui().keyDown(VK_RETURN);
  EXPECT_EQ(opened, std::vector<int>{2});
  // The release after the second press clicks the tile again, as the mouse's does.
  EXPECT_EQ(f.clicked, (std::vector<int>{1, 2, 2}));
  // A click makes its tile current; the keys go on from there.
  const POINT p = f.middleOf(7);
  f.w.ui().moveTo(p.x, p.y);
  f.w.ui().click(p.x, p.y);
  EXPECT_EQ(f.grid.currentItem(), 7);
  f.w.ui().keyDown(VK_LEFT);
  EXPECT_EQ(f.grid.currentItem(), 6);
  EXPECT_EQ(f.clicked, (std::vector<int>{1, 2, 2, 7, 6}));
  // A new list has no current tile; an empty one takes no keys.
  f.grid.items(cards(3));
  EXPECT_EQ(f.grid.currentItem(), 0);
  f.grid.items({});
  f.w.ui().keyDown(VK_DOWN);
  f.w.ui().keyDown(VK_RETURN);
  EXPECT_EQ(f.grid.currentItem(), 0);
  EXPECT_EQ(opened, std::vector<int>{2});
}

TEST(TileGridPointer, PictureIsPlacedByTheLayout) {
  struct Case {
    int layout;
    int offsetX;
    float expectedLeft;  // of the picture, relative to the tile
  };
  // A 100 x 40 picture without a caption inside a 138 x 96 tile (content inset by 1).
  const Case cases[] = {{0, 0, 1 + 18}, {2, 0, 1 + 18}, {4, 0, 1}, {4, 6, 7}, {2, 10, 1 + 18 + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " offset " << c.offsetX);
    GridFixture f(0);
    f.grid.tileLayout(c.layout);
    f.grid.itemOffsetX(c.offsetX);
    f.grid.items({{test::solidPicture(100, 40, rgb(230, 20, 20)), L"", 1}});
    const RectF tile = f.grid.tileRect(1, 1);
    const int x = static_cast<int>(f.grid.left() + tile.x + c.expectedLeft);
    const int y = static_cast<int>(f.grid.top() + tile.y + tile.height / 2);
    EXPECT_COLOUR(argb(rgb(230, 20, 20)), f.w.framePixel(x, y));
    EXPECT_COLOUR(kGridColour, f.w.framePixel(x - 1, y));
  }
}

// --- Scrolling -------------------------------------------------------------------------------

TEST(TileGridScrolling, WheelScrollsOnceFocusedAndStopsAtTheEnds) {
  GridFixture f(100);
  f.wheel(-120);
  EXPECT_EQ(f.grid.scrollPosition(), 0) << "without the focus the wheel goes elsewhere";
  f.w.ui().click(170, 70);  // a gap: focus without calling anything
  ASSERT_TRUE(f.grid.hasFocus());
  f.wheel(-120);
  EXPECT_EQ(f.grid.scrollBar().value(), 50);
  EXPECT_EQ(f.grid.scrollPosition(), 50);
  f.wheel(-240);
  EXPECT_EQ(f.grid.scrollPosition(), 150);
  f.wheel(120);
  EXPECT_EQ(f.grid.scrollPosition(), 100);
  f.wheel(1200);
  EXPECT_EQ(f.grid.scrollPosition(), 0);
  f.wheel(120);
  EXPECT_EQ(f.grid.scrollPosition(), 0);
  for (int i = 0; i < 60; ++i) f.w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
  f.w.ui().pump();
  EXPECT_EQ(f.grid.scrollPosition(), f.grid.scrollBar().maximum());
  EXPECT_TRUE(f.clicked.empty());
}

TEST(TileGridScrolling, WheelDoesNothingWhenEverythingFits) {
  GridFixture f(9);
  f.w.ui().click(170, 70);
  f.wheel(-120);
  EXPECT_EQ(f.grid.scrollPosition(), 0);
  EXPECT_EQ(f.grid.scrollBar().value(), 0);
}

TEST(TileGridScrolling, ScrolledTilesMoveUpAndHoverFollowsTheContent) {
  GridFixture f(100);
  const POINT p = f.middleOf(1);
  f.w.ui().click(p.x, p.y);
  f.clicked.clear();
  EXPECT_EQ(f.grid.hoveredItem(), 1);
  f.wheel(-120 * 2);  // 100 px: the second row is now where the first was, less 4
  EXPECT_EQ(f.grid.hoveredItem(), 5) << "the tile now under the pointer is hovered";
  const ColourWord row2 = f.cornerOf(5);
  EXPECT_GT(blueOf(row2), blueOf(kGridColour) + 30) << test::describeColour(row2);
  f.w.ui().click(p.x, p.y);
  EXPECT_EQ(f.clicked, std::vector<int>{5});
}

TEST(TileGridScrolling, BarDragScrollsAndWheelOverTheBarScrollsTheGrid) {
  GridFixture f(100);
  ScrollBar& bar = f.grid.scrollBar();
  const RectF b = bar.bounds();
  const int x = static_cast<int>(b.x + 5);
  const int y = static_cast<int>(b.y + bar.thumbRect().y + 5);
  f.w.ui().moveTo(x, y);
  f.w.ui().press(x, y);
  f.w.ui().moveTo(x, y + 100);
  f.w.ui().release(x, y + 100);
  EXPECT_GT(bar.value(), 0);
  EXPECT_EQ(f.grid.scrollPosition(), bar.value());
  const int before = bar.value();
  f.wheel(-120);  // the bar has the focus now: it hands the wheel to the grid
  EXPECT_EQ(bar.value(), before + 50);
  EXPECT_EQ(f.grid.scrollPosition(), before + 50);
}

TEST(TileGridScrolling, AShorterListPullsTheViewBack) {
  GridFixture f(100);
  f.w.ui().click(170, 70);
  f.wheel(-1200);
  ASSERT_EQ(f.grid.scrollPosition(), 500);
  f.grid.items(cards(24));  // six rows: 104 x 6 - 470 + 5 = 159
  EXPECT_EQ(f.grid.scrollBar().maximum(), 159);
  EXPECT_EQ(f.grid.scrollPosition(), 159);
  f.grid.clearItems();
  EXPECT_FALSE(f.grid.scrollBar().visible());
  EXPECT_EQ(f.grid.scrollPosition(), 0);
}

// The live page's grid, set up as the program sets it up, in a window of the program's size.
struct LiveGridWindow {
  TestWindow w{TestWindow::plainHost(rgb(30, 36, 58)), {40, 40, 742, 547}};
  TileGrid grid;
  explicit LiveGridWindow(int cards = 100) { test::configureLiveGrid(grid, w.hwnd(), cards); }
};

// --- Drawn tiles kept as pixels --------------------------------------------------------------

// The grid's rectangle of the composed frame.
std::vector<std::uint32_t> gridPixels(TestWindow& w, const TileGrid& grid) {
  const DibSurface& frame = w.host().compositor().frame();
  const RectF r = grid.bounds();
  std::vector<std::uint32_t> out;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
      out.push_back(frame.pixels()[static_cast<std::ptrdiff_t>(y) * frame.width() + x]);
    }
  }
  return out;
}

using test::firstDifference;

// Once the tiles have been drawn and kept, each change below must show exactly as the grid
// drawing every tile afresh shows it: a kept tile that outlived its item or its look, or one
// copied to the wrong place, differs.
TEST(TileGridCache, KeptTilesShowExactlyWhatDrawingAfreshShows) {
  struct Case {
    const char* change;
    std::function<void(TileGrid&)> apply;
  };
  auto scroll = [](TileGrid& g, int to) {
    g.scrollBar().value(to);
    g.scrollTo(to);
  };
  const Case cases[] = {
      {"nothing", [](TileGrid&) {}},
      {"scrolled into the middle of a row", [&](TileGrid& g) { scroll(g, 237); }},
      {"scrolled to the end", [&](TileGrid& g) { scroll(g, g.scrollBar().maximum()); }},
      {"a tile hovered", [](TileGrid& g) { fireEvent(&g, kEventMouseMove, 0, MAKELPARAM(144 + 200, 42 + 50)); }},
      {"a caption changed", [](TileGrid& g) { g.setItem(2, L"新的标题", std::nullopt, std::nullopt); }},
      {"a picture changed", [](TileGrid& g) { g.setItem(3, std::nullopt, test::cardPicture(60), std::nullopt); }},
      {"an item inserted", [](TileGrid& g) { g.addItem(1, L"插入的卡片", test::cardPicture(70), 7); }},
      {"an item removed", [](TileGrid& g) { g.removeItem(1); }},
      {"the items replaced", [](TileGrid& g) { g.items(test::liveCards(40)); }},
      {"caption colour", [](TileGrid& g) { g.textColour(argb(rgb(255, 220, 90))); }},
      {"caption effect", [](TileGrid& g) { g.textEffect(kEffectNone); }},
      {"effect colour", [](TileGrid& g) { g.effectColour(argb(rgb(200, 0, 0), 200)); }},
      {"background colour", [](TileGrid& g) { g.backgroundColour(argb(rgb(20, 60, 40), 230)); }},
      {"picture-to-caption gap", [](TileGrid& g) { g.itemGap(12); }},
      {"content offset", [](TileGrid& g) {
         g.itemOffsetX(7);
         g.itemOffsetY(-5);
       }},
      {"cell layout", [](TileGrid& g) { g.tileLayout(4); }},
      {"a background picture", [](TileGrid& g) { g.backgroundImage(test::cardPicture(9)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    LiveGridWindow live;
    auto& [w, grid] = live;
    w.ui().pump();
    scroll(grid, 104);  // every tile on the screen so far is kept
    c.apply(grid);
    w.ui().pump();
    const std::vector<std::uint32_t> kept = gridPixels(w, grid);
    grid.cacheTiles(false);
    grid.repaint();
    w.ui().pump();
    EXPECT_EQ(firstDifference(kept, gridPixels(w, grid), static_cast<int>(grid.width())), "");
  }
}

// A scroll moves the pixels already drawn and draws only the band that comes in; after any run
// of scrolls the grid must show exactly what drawing every tile afresh shows. A shift in the
// wrong direction, a band drawn at the wrong place, a clip lost inside the band or a surface
// kept after something other than the scroll changed shows up as a difference.
TEST(TileGridScrolling, MovedPixelsShowExactlyWhatAWholePaintShows) {
  struct Case {
    const char* steps;
    bool pointerOnGrid;
    std::function<void(TileGrid&, TestWindow&)> run;
  };
  auto wheel = [](TestWindow& w, int delta) { w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); };
  const Case cases[] = {
      {"three notches down", true, [&](TileGrid&, TestWindow& w) {
         for (int i = 0; i < 3; ++i) wheel(w, -120);
       }},
      {"down, up, down by two, up", true, [&](TileGrid&, TestWindow& w) {
         for (int delta : {-120, 120, -240, 120}) wheel(w, delta);
       }},
      {"notches with the pointer off the grid", false, [&](TileGrid&, TestWindow& w) {
         for (int delta : {-120, -120, 120}) wheel(w, delta);
       }},
      {"notches between which the rows ahead are drawn", true, [&](TileGrid&, TestWindow& w) {
         for (int delta : {-120, -120, 120, 120, 120}) {
           wheel(w, delta);
           w.ui().pumpFor(200);
         }
       }},
      {"the bar dragged in small moves", false, [](TileGrid& g, TestWindow& w) {
         const RectF b = g.scrollBar().bounds();
         const int x = static_cast<int>(b.x + 5), y = static_cast<int>(b.y + g.scrollBar().thumbRect().y + 5);
         w.ui().moveTo(x, y);
         w.ui().press(x, y);
         for (int dy = 7; dy <= 63; dy += 7) w.ui().moveTo(x, y + dy);
         w.ui().moveTo(x, y + 20);
         w.ui().release(x, y + 20);
       }},
      {"a jump taller than the grid", true, [](TileGrid& g, TestWindow&) {
         g.scrollBar().value(900);
         g.scrollTo(900);
       }},
      {"the items replaced without a repaint", true, [&](TileGrid& g, TestWindow& w) {
         std::vector<TileItem> list = test::liveCards(60);
         std::swap(list[9], list[14]);  // two tiles in view
         g.items(std::move(list), false);
         wheel(w, -120);
       }},
      {"a caption changed without a repaint", true, [&](TileGrid& g, TestWindow& w) {
         g.setItem(6, L"改过的标题", std::nullopt, std::nullopt, false);
         wheel(w, 120);
       }},
      {"the accent colour changed", true, [&](TileGrid& g, TestWindow& w) {
         g.accentColour(argb(rgb(250, 90, 40)));
         wheel(w, -120);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    LiveGridWindow live;
    auto& [w, grid] = live;
    grid.accentColour(argb(rgb(53, 137, 221)));
    w.ui().pump();
    w.ui().click(144 + 140, 42 + 50);  // the gap after the first tile: the focus, no item
    grid.scrollBar().value(156);
    grid.scrollTo(156);
    // On the second column's tile of the third row, or on the window's empty left side.
    const POINT pointer = c.pointerOnGrid ? POINT{144 + 146 + 60, 42 + 280} : POINT{60, 300};
    w.ui().moveTo(pointer.x, pointer.y);
    ASSERT_EQ(grid.hoveredItem() != 0, c.pointerOnGrid);
    c.run(grid, w);
    w.ui().pump();
    // The surface: the bar composed over it may be half-way through a fade.
    const std::vector<ColourWord> scrolled = test::surfacePixels(grid);
    grid.cacheTiles(false);
    grid.repaint();
    w.ui().pump();
    EXPECT_EQ(firstDifference(scrolled, test::surfacePixels(grid), static_cast<int>(grid.width())), "");
  }
}

// One notch changes the view, the bar and the hover, and composes the grid's rectangle once.
TEST(TileGridScrolling, ANotchComposesTheGridOnce) {
  LiveGridWindow live;
  auto& [w, grid] = live;
  w.ui().pump();
  w.ui().click(144 + 140, 42 + 50);
  w.ui().moveTo(144 + 146 + 60, 42 + 60);
  const int hovered = grid.hoveredItem();
  ASSERT_NE(hovered, 0);
  w.host().compositor().resetTally();
  w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0);
  EXPECT_EQ(grid.scrollPosition(), 100);
  EXPECT_NE(grid.hoveredItem(), hovered) << "the hover followed the content";
  const ComposeTally& t = w.host().compositor().tally();
  EXPECT_EQ(t.areas, 1);
  EXPECT_EQ(t.lastArea, grid.bounds());
}

TEST(TileGridCache, AfterAScrollTheRowsAheadAreDrawnWhileIdle) {
  LiveGridWindow live;
  auto& [w, grid] = live;
  w.ui().pump();
  w.ui().click(144 + 140, 42 + 50);
  const std::size_t oneTile = 138 * 96 * 4;
  // Sent, not posted: no idle time passes between the notch and the count.
  const auto notch = [&] { SendMessageW(w.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0); };
  // Rows 1-5 meet the 470-px grid, then row 6 too once a notch has moved it 100 px.
  notch();
  ASSERT_EQ(grid.scrollPosition(), 100);
  EXPECT_EQ(grid.tileCacheBytes(), 24 * oneTile);
  w.ui().pumpFor(400);
  EXPECT_EQ(grid.tileCacheBytes(), 28 * oneTile) << "row 7, just below the view";
  // The notch that brings row 7 in draws no tile: every one it shows is kept already.
  notch();
  ASSERT_EQ(grid.scrollPosition(), 200);
  EXPECT_EQ(grid.tileCacheBytes(), 28 * oneTile);
  w.ui().pumpFor(400);
  EXPECT_EQ(grid.tileCacheBytes(), 32 * oneTile) << "row 8";
  // Destroyed with a tick still due: nothing is drawn into the freed grid.
  notch();
  grid.destroy();
  w.ui().pumpFor(100);
}

TEST(TileGridCache, ANewListKeepsOnlyTheCardsItRepeatsInPlace) {
  // Cards in view: one with a new caption, one with a new picture, two that trade places, a
  // card cut off at the end; the rest repeated.
  LiveGridWindow live(60);
  auto& [w, grid] = live;
  w.ui().pump();
  std::vector<TileItem> list = test::liveCards(60);
  list[2].text = L"换了的标题";
  list[4].picture = test::liveCards(70)[66].picture;
  std::swap(list[9], list[10]);
  list.pop_back();
  grid.items(list);
  // The same list in a grid that never showed another.
  TileGrid fresh;
  test::configureLiveGrid(fresh, w.hwnd(), 0);
  fresh.items(list);
  w.ui().pump();
  EXPECT_EQ(firstDifference(test::surfacePixels(grid), test::surfacePixels(fresh), static_cast<int>(grid.width())),
            "");
}

TEST(TileGridCache, TilesDrawnOnAnotherThreadShowWhatTheGridDrawsItself) {
  // A list's tiles drawn on a thread of their own with the grid's drawer are taken when the
  // list arrives, and show (one of them hovered) what a grid drawing them itself shows. A look
  // changed after the drawer was made, or an item changed after its tile was drawn, leaves the
  // tiles to the grid; a grid that keeps no tiles gives a drawer that draws none.
  using Change = std::function<void(TileGrid&, std::vector<TileItem>&)>;
  struct Case {
    const char* name;
    std::function<void(TileGrid&)> before;
    Change after;
    bool drawn;
    int taken;
  };
  const auto none = [](TileGrid&) {};
  const auto nothing = [](TileGrid&, std::vector<TileItem>&) {};
  const Case cases[] = {
      {"the look unchanged", none, nothing, true, 30},
      {"the caption colour changed", none, [](TileGrid& g, auto&) { g.textColour(argb(rgb(255, 220, 90))); }, true, 0},
      {"the background colour changed", none,
       [](TileGrid& g, auto&) { g.backgroundColour(argb(rgb(20, 60, 40), 230)); }, true, 0},
      {"the caption effect changed", none, [](TileGrid& g, auto&) { g.textEffect(kEffectHalo); }, true, 0},
      {"a caption and a picture changed after drawing", none,
       [](TileGrid&, std::vector<TileItem>& list) {
         list[5].text = L"换了的标题";
         list[6].picture = test::cardPicture(77);
       },
       true, 28},
      {"a background picture", [](TileGrid& g) { g.backgroundImage(test::cardPicture(9)); }, nothing, false, 0},
  };
  const std::size_t oneTile = 138 * 96 * 4;
  const LPARAM overSixth = MAKELPARAM(144 + 200, 42 + 150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveGridWindow live(0);
    auto& [w, grid] = live;
    c.before(grid);
    std::vector<TileItem> list = test::liveCards(30);
    {
      const TileDrawer drawer = grid.tileDrawer();
      std::thread([&] {
        for (TileItem& item : list) drawer.draw(item);
      }).join();
    }
    EXPECT_EQ(list[0].drawn != nullptr, c.drawn);
    c.after(grid, list);
    grid.items(list, false);
    EXPECT_EQ(grid.tileCacheBytes(), c.taken * oneTile);
    EXPECT_EQ(grid.items()[0].drawn, nullptr);  // taken or not, never kept with the item
    grid.repaint();
    fireEvent(&grid, kEventMouseMove, 0, overSixth);
    TileGrid fresh;
    test::configureLiveGrid(fresh, w.hwnd(), 0);
    c.before(fresh);
    std::vector<TileItem> same = test::liveCards(30);
    c.after(fresh, same);
    fresh.items(same);
    fireEvent(&fresh, kEventMouseMove, 0, overSixth);
    w.ui().pump();
    EXPECT_EQ(grid.hoveredItem(), 6);
    EXPECT_EQ(firstDifference(test::surfacePixels(grid), test::surfacePixels(fresh), static_cast<int>(grid.width())),
              "");
  }
}

TEST(TileGridCache, KeepsOnlyDrawnTilesAndLetsThemGo) {
  LiveGridWindow live;
  auto& [w, grid] = live;
  w.ui().pump();
  const std::size_t oneTile = 138 * 96 * 4;
  // The first five rows meet the 470-px grid: 20 tiles.
  EXPECT_EQ(grid.tileCacheBytes(), 20 * oneTile);
  grid.scrollBar().value(grid.scrollBar().maximum());
  grid.scrollTo(grid.scrollBar().maximum());
  EXPECT_EQ(grid.tileCacheBytes(), 40 * oneTile);
  grid.items(test::liveCards(8));
  w.ui().pump();
  EXPECT_EQ(grid.tileCacheBytes(), 8 * oneTile);
  grid.cacheTiles(false);
  EXPECT_EQ(grid.tileCacheBytes(), 0u);
}

}  // namespace
}  // namespace xh
