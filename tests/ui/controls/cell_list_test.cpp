/*
 * Tests of the CellList control: each test builds a list through ListFixture inside a test window,
 * drives it with simulated mouse moves, presses, wheel notches and keys, and then checks the
 * scroll range and offset, the hovered and selected rows, the handler calls and the composed
 * pixels. The row and button skins are made of opaque bands of distinct colours, so one sampled
 * pixel shows which state is drawn. ListFixture creates the list, sets the click handler, adds
 * rows, repaints and pumps, in that order, before any test touches it. Several tests compare a
 * partial paint after a hover change or a scroll with a whole repaint, pixel for pixel.
 */
#include "ui/controls/cell_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/ui_driver.h"

namespace xh {
namespace {

using test::opaque;
using test::TestWindow;

constexpr RgbValue kHostColour = rgb(24, 28, 40);
// Opaque bands, so a pixel tells which skin is drawn.
constexpr RgbValue kNormalSkin = rgb(40, 120, 60), kHoverSkin = rgb(40, 80, 200), kSelectedSkin = rgb(220, 200, 40);
// The button skin has four bands; no test expects the first, black one.
constexpr RgbValue kButtonNormal = rgb(90, 90, 90), kButtonHover = rgb(150, 150, 150),
                   kButtonPressed = rgb(250, 120, 0);

// The tests expect the band shown to follow rowState: 1 gives kHoverSkin, 4 gives kSelectedSkin,
// otherwise kNormalSkin.
std::string rowSkinPicture() { return test::bandedPicture(9, 90, {kNormalSkin, kHoverSkin, kSelectedSkin}); }

std::string buttonSkinPicture() {
  return test::bandedPicture(12, 84, {rgb(0, 0, 0), kButtonNormal, kButtonHover, kButtonPressed});
}


// One recorded handler call: the row, the cell kind (kCellText, kCellImage or kCellButton) and the
// data passed as the cell's last argument. The defaulted == lets whole vectors of clicks be
// compared.
struct Click {
  int row, kind;
  std::intptr_t data;
  bool operator==(const Click&) const = default;
};

// The activity page's list: 598 x 471 at (10, 10).
struct ListFixture {
  TestWindow w{TestWindow::plainHost(kHostColour), {60, 60, 640, 500}};
  CellList list;
  // Members are initialised in declaration order before the constructor body runs, so the skin
  // strings already exist when the options take them.
  std::string rowSkin = rowSkinPicture(), buttonSkin = buttonSkinPicture();
  std::vector<Click> clicks;

  // Row i carries data 100 + i, so rows are numbered from 1. The click handler captures this, so a
  // fixture must stay where it was built and must not be copied or moved.
  explicit ListFixture(int rows = 0, int rowHeight = 30, float height = 471) {
    CellListOptions o;
    o.rowHeight = rowHeight;
    o.rowSkinPicture = rowSkin;
    o.buttonSkinPicture = buttonSkin;
    list.create(w.hwnd(), 10, 10, 598, height, o);
    list.setClickHandler([this](CellList&, int row, int kind, std::intptr_t data) { clicks.push_back({row, kind, data}); });
    for (int i = 1; i <= rows; ++i) list.addRow(100 + i);
    // Repaint and then pump, so that framePixel reads a composed frame and not a stale one.
    list.repaint();
    w.ui().pump();
  }
  // A point in the window inside row `row` (as now scrolled), x from the list's left.
  POINT inRow(int row, int x = 400, int dy = 15) const {
    // rowRect's y is relative to the list's top and already includes the scroll offset. For
    // example, row 2 of 30 px rows, not scrolled, has y 30, which gives the point (10 + 400, 10 +
    // 30 + 15) = (410, 55).
    return {static_cast<int>(list.left()) + x, static_cast<int>(list.top() + list.rowRect(row).y) + dy};
  }
  ColourWord pixelInRow(int row, int x = 500) const {
    // Samples 3 px below the row's top. x 500 lies right of every cell that addActivityCells
    // places, whose right edges reach 310, 180 and 408, so the pixel shows the row's skin.
    const POINT p = inRow(row, x, 3);
    return w.framePixel(p.x, p.y);
  }
  // One notch is a delta of 120. A negative delta scrolls down, and the tests see the offset fall
  // by 20 px per notch.
  void wheel(int delta) { w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); }
  // Cells like the activity page's in every row: a title, a text reaching into the next row and
  // a picture stretched into its cell; then a whole paint.
  void addActivityCells() {
    // A 19 x 10 picture drawn into 38 x 38 cells, so it is always stretched.
    const std::string picture = test::solidPicture(19, 10, rgb(250, 30, 200));
    for (int row = 1; row <= list.rowCount(); ++row) {
      list.addTextCell(row, L"活动 标题 " + std::to_wstring(row), argb(rgb(20, 20, 20)), 30, 10, 280, 20);
      // This text runs from y 40 to 70, past the bottom of a 30 or 55 px row and into the next
      // row.
      list.addTextCell(row, L"跨行的说明", argb(rgb(200, 0, 0)), 60, 40, 120, 30);
      list.addImageCell(row, picture, 370, 8, 38, 38);
    }
    list.repaint();
    w.ui().pump();
  }
};

// The list's rectangle of the composed frame.
std::vector<ColourWord> listPixels(ListFixture& f) {
  const DibSurface& frame = f.w.host().compositor().frame();
  // Pending GDI drawing is flushed so that the DIB's memory holds every pixel before it is read.
  GdiFlush();
  std::vector<ColourWord> out;
  for (int y = static_cast<int>(f.list.top()); y < static_cast<int>(f.list.top() + f.list.height()); ++y) {
    // Frame rows lie `width` ColourWords apart. The list's rectangle is copied row by row into one
    // row-major vector.
    const ColourWord* row = frame.pixels() + static_cast<std::size_t>(y) * frame.width();
    out.insert(out.end(), row + static_cast<int>(f.list.left()), row + static_cast<int>(f.list.left() + f.list.width()));
  }
  return out;
}

// --- Scrolling -------------------------------------------------------------------------------

TEST(CellListScrolling, BarShowsOnlyWhenRowsReachBeyondAndWheelStopsAtTheEnd) {
  struct Case {
    int rows;
    bool bar;
    int maximum;
    int deepest;  // the offset many notches down reach
  };
  // The maximum is the content height minus the list height plus one, and the deepest offset is
  // its negative. For example, 200 rows give 6000 - 471 + 1 = 5530.
  const Case cases[] = {
      {10, false, 0, 0},       // 300 px in 471: nothing to scroll, the wheel does nothing
      {15, false, 0, 0},       // 450 px
      {20, true, 130, -130},   // 600 - 471 = 129, and one more pixel
      {200, true, 5530, -5530},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows of 30 px");
    ListFixture f(c.rows);
    EXPECT_EQ(f.list.kind(), kKindCellList);
    EXPECT_EQ(f.list.scrollBar().visible(), c.bar);
    if (c.bar) {
      EXPECT_EQ(f.list.scrollBar().maximum(), c.maximum);
    }
    // The bar sits inside the list's right edge, 10 px wide, one pixel in from the list's top and
    // bottom (list y 10 to 481, bar y 11 to 480).
    EXPECT_EQ(f.list.scrollBar().bounds(), (RectF{10 + 598 - 10, 11, 10, 469}));
    f.w.ui().click(f.inRow(1).x, f.inRow(1).y);  // the focus, for the wheel
    f.wheel(-120);
    EXPECT_EQ(f.list.scrollOffset(), c.bar ? -20 : 0);
    // 400 notches make 8000 px, more than the longest range of 5530, so the offset must stop at
    // the deepest value.
    for (int i = 0; i < 400; ++i) f.w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    f.w.ui().pump();
    EXPECT_EQ(f.list.scrollOffset(), c.deepest);
    EXPECT_EQ(f.list.scrollBar().value(), -c.deepest);
    f.wheel(120);
    // One notch back up from the bottom: for 20 rows, -130 + 20 = -110.
    EXPECT_EQ(f.list.scrollOffset(), c.bar ? c.deepest + 20 : 0);
  }
}

TEST(CellListScrolling, BarDragMovesTheRows) {
  ListFixture f(20);
  ScrollBar& bar = f.list.scrollBar();
  // A point 5 px inside both the bar and its thumb, so the press grabs the thumb.
  const int x = static_cast<int>(bar.left() + 5), y = static_cast<int>(bar.top() + bar.thumbRect().y + 5);
  f.w.ui().moveTo(x, y);
  f.w.ui().press(x, y);
  // Dragging 600 px down passes the end of the track, so the value must clamp at the maximum of
  // 130.
  f.w.ui().moveTo(x, y + 600);
  f.w.ui().release(x, y + 600);
  EXPECT_EQ(bar.value(), 130);
  EXPECT_EQ(f.list.scrollOffset(), -130);
  EXPECT_EQ(f.list.rowRect(1), (RectF{0, -130, 598, 30}));
  // Row 1 spans y -130 to -100, wholly above the list. Row 20 spans 19 * 30 - 130 = 440 to 470,
  // inside the 471 px height.
  EXPECT_EQ(f.list.rowVisibility(1), kRowAbove);
  EXPECT_EQ(f.list.rowVisibility(20), kRowVisible);
}

TEST(CellListScrolling, DeletingRowsKeepsTheRangeAndTheSelection) {
  ListFixture f(20);
  f.w.ui().click(f.inRow(5).x, f.inRow(5).y);
  ASSERT_EQ(f.list.selectedRowIndex(), 5);
  // Rows are numbered from 1. Index 0, a negative index or the count plus one returns 0 and
  // removes nothing.
  for (int bad : {0, -2, 21}) EXPECT_EQ(f.list.deleteRow(bad), 0) << bad;
  EXPECT_EQ(f.list.deleteRow(2), 1);
  EXPECT_EQ(f.list.rowCount(), 19);
  // Deleting a row above the selection shifts the selected index from 5 to 4. The old row 3 (data
  // 103) becomes row 2.
  EXPECT_EQ(f.list.selectedRowIndex(), 4) << "the selection stays on its row";
  EXPECT_EQ(f.list.rowAt(2)->data, 103);
  EXPECT_EQ(f.list.deleteRow(4), 1);
  // Deleting the selected row itself clears the selection to 0.
  EXPECT_EQ(f.list.selectedRowIndex(), 0);
  for (int i = 0; i < 4; ++i) f.list.deleteRow(1);
  // 14 rows remain, which is 420 px in 471, so the bar hides again.
  EXPECT_FALSE(f.list.scrollBar().visible()) << "15 rows fit again";
}

// --- Rows and cells --------------------------------------------------------------------------

TEST(CellListCells, EqualButtonRectanglesAreCollectedOnce) {
  ListFixture f(3);
  f.list.addButtonCell(1, L"领取", argb(0xFFFFFF), 500, 5, 60, 20);
  f.list.addButtonCell(2, L"领取", argb(0xFFFFFF), 500, 5, 60, 20);
  // buttonRects holds distinct row-relative rectangles: the same rectangle in rows 1 and 2 is
  // listed once.
  EXPECT_EQ(f.list.buttonRects(), (std::vector<RectF>{{500, 5, 60, 20}}));
  f.list.addButtonCell(3, L"查看", argb(0xFFFFFF), 420, 5, 60, 20);
  EXPECT_EQ(f.list.buttonRects().size(), 2u);
  EXPECT_EQ(f.list.addButtonCell(9, L"x", 0, 1, 1, 1, 1), 0) << "no row 9";
  EXPECT_EQ(f.list.buttonRects().size(), 2u);
}

TEST(CellListCells, AddingToARowThatDoesNotExistDoesNothing) {
  ListFixture f(2);
  // Adding to a missing row returns 0. For a valid row the result counts up, 1 then 2, as cells
  // are added.
  EXPECT_EQ(f.list.addTextCell(0, L"a", 0, 0, 0, 10, 10), 0);
  EXPECT_EQ(f.list.addTextCell(3, L"a", 0, 0, 0, 10, 10), 0);
  EXPECT_EQ(f.list.addImageCell(-1, "", 0, 0, 10, 10), 0);
  EXPECT_EQ(f.list.addTextCell(2, L"a", 0, 0, 0, 10, 10), 1);
  EXPECT_EQ(f.list.addImageCell(2, "", 0, 0, 10, 10), 2);
  EXPECT_EQ(f.list.rowAt(1)->cells.size(), 0u);
}

TEST(CellListCells, ImageCellsAreStretchedIntoTheirRectangle) {
  ListFixture f(2);
  // A 19 x 10 picture in a 38 x 20 cell is stretched twice in each direction.
  f.list.addImageCell(2, test::solidPicture(19, 10, rgb(250, 30, 200)), 100, 5, 38, 20);
  f.list.repaint();
  const RectF row = f.list.rowRect(2);
  const int x = static_cast<int>(f.list.left() + 100), y = static_cast<int>(f.list.top() + row.y + 5);
  // Well inside: the stretched picture's edges are smoothed into what lies around it.
  EXPECT_COLOUR(opaque(rgb(250, 30, 200)), f.w.framePixel(x + 4, y + 4));
  // Still inside the cell, 5 px from its right and bottom edges.
  EXPECT_COLOUR(opaque(rgb(250, 30, 200)), f.w.framePixel(x + 33, y + 15));
  // x + 40 lies past the cell's 38 px width, so the row's normal skin shows there.
  EXPECT_COLOUR(opaque(kNormalSkin), f.w.framePixel(x + 40, y + 10));
}

// --- Skins and painters ----------------------------------------------------------------------

TEST(CellListLook, RowSkinFollowsHoverAndSelection) {
  ListFixture f(6);
  EXPECT_COLOUR(opaque(kNormalSkin), f.pixelInRow(2));
  f.w.ui().moveTo(f.inRow(2).x, f.inRow(2).y);
  EXPECT_EQ(f.list.rowState(2), 1);
  EXPECT_COLOUR(opaque(kHoverSkin), f.pixelInRow(2));

  // Pressing on row 3 and releasing on row 5 selects the pressed row, not the released one.
  f.w.ui().press(f.inRow(3).x, f.inRow(3).y);
  f.w.ui().moveTo(f.inRow(5).x, f.inRow(5).y);
  f.w.ui().release(f.inRow(5).x, f.inRow(5).y);
  EXPECT_EQ(f.list.selectedRowIndex(), 3) << "the pressed row stays selected";
  EXPECT_EQ(f.list.rowState(3), 4);
  f.w.ui().moveTo(f.inRow(4).x, f.inRow(4).y);
  EXPECT_EQ(f.list.hoverRowIndex(), 4);
  EXPECT_COLOUR(opaque(kSelectedSkin), f.pixelInRow(3));
  EXPECT_COLOUR(opaque(kHoverSkin), f.pixelInRow(4));
  EXPECT_COLOUR(opaque(kNormalSkin), f.pixelInRow(2));

  // Leaving the window clears the hover to 0 but keeps the selection.
  f.w.ui().leave();
  EXPECT_EQ(f.list.hoverRowIndex(), 0);
  EXPECT_COLOUR(opaque(kNormalSkin), f.pixelInRow(4));
  EXPECT_COLOUR(opaque(kSelectedSkin), f.pixelInRow(3)) << "the selection outlives the hover";
}

TEST(CellListLook, BackgroundPainterAnsweringMinusOneGetsTheSkinOverItsFill) {
  struct Case {
    int answer;
    ColourWord expected;
  };
  // An answer of -1 draws the skin over the painter's red fill. Answers of 0 and 1 leave the fill
  // visible. The painter is asked about every row, 1 to 3, on a repaint.
  const Case cases[] = {{-1, opaque(kNormalSkin)}, {0, opaque(rgb(200, 0, 0))}, {1, opaque(rgb(200, 0, 0))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ListFixture f(3);
    std::vector<int> asked;
    f.list.setRowBackgroundPainter([&](CellList& list, int row, int offset, GpGraphics* g) {
      asked.push_back(row);
      fillRect(g, list.rowRect(row), argb(rgb(200, 0, 0)));
      return c.answer;
    });
    f.list.repaint();
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    EXPECT_COLOUR(c.expected, f.pixelInRow(2));
  }
}

// A hover change paints only the two rows it concerns; what is composed must be what a whole
// paint gives, with the last row in view cut by the list's edge and cells reaching over their
// neighbours.
TEST(CellListLook, HoverChangesLeaveTheFrameAsAWholePaintMakesIt) {
  // 30 rows of 55 px: rows 1 to 8 fill 440 px, and row 9 spans 440 to 495, so the list's bottom at
  // 471 cuts it.
  ListFixture f(30, 55);
  std::vector<int> asked;
  f.list.setRowBackgroundPainter([&](CellList& list, int row, int, GpGraphics* g) {
    asked.push_back(row);
    // Filled as the activity page fills: written straight inside the paint's clip.
    fillRectInSurface(g, list.surface(), list.rowRect(row),
                      argb(list.rowState(row) == 1 ? rgb(73, 128, 202) : rgb(239, 244, 250)));
    return -1;
  });
  f.addActivityCells();
  auto listPixels = [&] { return xh::listPixels(f); };
  ASSERT_GT(f.list.rowRect(9).y + 55, f.list.height()) << "row 9 is cut by the list's bottom edge";
  int previous = 0;
  // The hover moves down, then jumps to the cut row 9, goes back, then goes to the top.
  for (const int row : {3, 4, 9, 8, 1}) {
    SCOPED_TRACE(row);
    asked.clear();
    f.w.ui().moveTo(f.inRow(row, 200).x, f.inRow(row, 200).y);
    ASSERT_EQ(f.list.hoverRowIndex(), row);
    const std::vector<ColourWord> hovered = listPixels();
    // The painter is asked for the rows that meet the two rows' area (touching ones included).
    EXPECT_NE(std::find(asked.begin(), asked.end(), row), asked.end());
    // The first move has no previous hover, so its band is the row alone. After that the band runs
    // from the old hover to the new one. For example, from 4 to 9, rows 3 to 10 may be asked.
    const int low = previous ? std::min(previous, row) : row, high = std::max(previous, row);
    for (int r : asked) {
      EXPECT_TRUE(r >= low - 1 && r <= high + 1) << "row " << r << " asked";
    }
    previous = row;
    f.list.repaint();
    f.w.ui().pump();
    // The frame after the partial paint must equal the frame after a whole repaint.
    EXPECT_TRUE(hovered == listPixels());
  }
  f.w.ui().leave();
  const std::vector<ColourWord> left = listPixels();
  f.list.repaint();
  f.w.ui().pump();
  EXPECT_TRUE(left == listPixels());
}

// A scroll moves the rows already drawn and draws only the band that comes in; after any run
// of scrolls the list must show exactly what a whole paint shows: rows cut by either edge,
// text reaching into the next row, stretched pictures, the hovered and the selected row.
TEST(CellListScrolling, MovedRowsShowExactlyWhatAWholePaintShows) {
  struct Case {
    const char* steps;
    std::function<void(ListFixture&)> run;
  };
  const Case cases[] = {
      {"three notches down", [](ListFixture& f) {
         for (int i = 0; i < 3; ++i) f.wheel(-120);
       }},
      {"down, up, down, down, up", [](ListFixture& f) {
         for (int delta : {-120, 120, -120, -120, 120}) f.wheel(delta);
       }},
      {"the bar dragged in small moves", [](ListFixture& f) {
         ScrollBar& bar = f.list.scrollBar();
         const int x = static_cast<int>(bar.left() + 5), y = static_cast<int>(bar.top() + bar.thumbRect().y + 5);
         f.w.ui().moveTo(x, y);
         f.w.ui().press(x, y);
         // Moves of 9 px down to 72, then back up to 30, so the last move goes upward.
         for (int dy = 9; dy <= 72; dy += 9) f.w.ui().moveTo(x, y + dy);
         f.w.ui().moveTo(x, y + 30);
         f.w.ui().release(x, y + 30);
       }},
      {"a row added without a repaint", [](ListFixture& f) {
         f.list.deleteRow(2);
         f.wheel(-120);
       }},
      {"a row painter set without a repaint", [](ListFixture& f) {
         f.list.setRowPainter([](CellList& list, int row, int, GpGraphics* g) {
           // Even rows get a 20 px green strip at their left edge.
           if (row % 2 == 0) fillRect(g, rectF(0, list.rowRect(row).y, 20, 55), argb(rgb(0, 160, 90)));
         });
         f.wheel(-120);
       }},
      {"a row with a button", [](ListFixture& f) {
         f.list.addButtonCell(4, L"领取", argb(rgb(255, 255, 255)), 480, 15, 60, 24);
         f.wheel(-120);
         f.wheel(-120);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    ListFixture f(30, 55);
    f.list.setRowBackgroundPainter([](CellList& list, int row, int, GpGraphics* g) {
      // The selected row (state 4) is blue and the others are pale, so a stale selection would
      // show in the comparison.
      fillRect(g, list.rowRect(row), argb(list.rowState(row) == 4 ? rgb(73, 128, 202) : rgb(239, 244, 250)));
      return -1;
    });
    f.addActivityCells();
    const POINT selected = f.inRow(3, 200);
    f.w.ui().click(selected.x, selected.y);  // the focus and a selected row
    const POINT hovered = f.inRow(6, 200);
    f.w.ui().moveTo(hovered.x, hovered.y);
    ASSERT_EQ(f.list.selectedRowIndex(), 3);
    ASSERT_EQ(f.list.hoverRowIndex(), 6);
    c.run(f);
    f.w.ui().pump();
    // Every case must really have scrolled, or comparing with a whole repaint would prove nothing.
    ASSERT_NE(f.list.scrollOffset(), 0);
    const std::vector<ColourWord> scrolled = test::surfacePixels(f.list);
    f.list.repaint();
    f.w.ui().pump();
    EXPECT_EQ(test::firstDifference(scrolled, test::surfacePixels(f.list), static_cast<int>(f.list.width())), "")
        << "scrolled to " << f.list.scrollOffset();
  }
}

// One notch moves the rows and the bar and composes the list's rectangle once.
TEST(CellListScrolling, ANotchComposesTheListOnce) {
  ListFixture f(40, 55);
  const POINT p = f.inRow(2);
  f.w.ui().click(p.x, p.y);
  // The tally is reset after the focusing click, so only the notch's composing is counted.
  f.w.host().compositor().resetTally();
  f.wheel(-120);
  EXPECT_EQ(f.list.scrollOffset(), -20);
  // Exactly one area is composed, and it is the list's whole bounds.
  EXPECT_EQ(f.w.host().compositor().tally().areas, 1);
  EXPECT_EQ(f.w.host().compositor().tally().lastArea, f.list.bounds());
}

TEST(CellListLook, ButtonCellShowsHoverAndPressedSkins) {
  ListFixture f(3);
  f.list.addButtonCell(2, L"领取", argb(0xFFFFFF), 500, 5, 60, 20, 7);
  f.list.repaint();
  // The button spans x 500 to 560 and y 5 to 25 of row 2, and this point lies inside it.
  const POINT b = f.inRow(2, 503, 8);  // inside the button, clear of its caption
  auto button = [&] { return f.w.framePixel(b.x, b.y); };
  EXPECT_COLOUR(opaque(kButtonNormal), button());
  f.w.ui().moveTo(b.x, b.y);
  EXPECT_COLOUR(opaque(kButtonHover), button());
  f.w.ui().press(b.x, b.y);
  EXPECT_COLOUR(opaque(kButtonPressed), button());
  f.w.ui().release(b.x, b.y);
  EXPECT_COLOUR(opaque(kButtonHover), button()) << "released with the pointer still on it";
  f.w.ui().moveTo(b.x - 200, b.y);
  EXPECT_COLOUR(opaque(kButtonNormal), button());
  // Only the press and release on the button calls the handler, once, with its data of 7.
  EXPECT_EQ(f.clicks, (std::vector<Click>{{2, kCellButton, 7}}));
}

// --- Clicks ----------------------------------------------------------------------------------

TEST(CellListClicks, AClickOnACellOfTheRowCallsTheHandler) {
  struct Case {
    const char* name;
    int row, x, dy;
    std::vector<Click> expected;
  };
  // x 300 in row 2 lies right of the text cell, which spans 30 to 230. The image in row 3 spans
  // 120 to 146.
  const Case cases[] = {
      {"text cell", 2, 40, 15, {{2, kCellText, 21}}},
      {"image cell", 3, 130, 10, {{3, kCellImage, 32}}},
      {"button cell", 3, 520, 10, {{3, kCellButton, 33}}},
      {"outside every cell", 2, 300, 15, {}},
      {"row without cells", 1, 40, 15, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListFixture f(3);
    f.list.addTextCell(2, L"活动", argb(0xFFFFFF), 30, 5, 200, 20, 21);
    f.list.addImageCell(3, test::solidPicture(8, 8, rgb(0, 200, 0)), 120, 2, 26, 26, 32);
    f.list.addButtonCell(3, L"领取", argb(0xFFFFFF), 500, 5, 60, 20, 33);
    const POINT p = f.inRow(c.row, c.x, c.dy);
    // The pointer is moved there first so that the hover is set before the click.
    f.w.ui().moveTo(p.x, p.y);
    f.w.ui().click(p.x, p.y);
    EXPECT_EQ(f.clicks, c.expected);
  }
}

// --- Keys ------------------------------------------------------------------------------------

TEST(CellListKeys, KeysMoveTheSelectedRowAndTheViewFollows) {
  // 15 rows of 30 px make 450 px of the 471 px height.
  ListFixture f(30);  // 15 whole rows in view
  std::vector<int> announced;
  f.list.bindEvent(kEventCurrentItemChanged,
                   [&](Control*, int, WPARAM, LPARAM row) { announced.push_back(static_cast<int>(row)); });
  // The keyboard's focus lands on the first row of a list without a selected one.
  f.w.host().input().focus(&f.list, true);
  f.w.ui().pump();
  EXPECT_EQ(f.list.selectedRowIndex(), 1);
  struct Step {
    WPARAM key;
    int row;
  };
  // Up at row 1 and Page Down at row 30 stay put. Page Up from 30 goes to 15 and Page Down from 1
  // goes to 16. Right moves like Down.
  const Step steps[] = {
      {VK_DOWN, 2}, {VK_UP, 1},  {VK_UP, 1},     {VK_END, 30},  {VK_NEXT, 30},
      {VK_PRIOR, 15}, {VK_HOME, 1}, {VK_NEXT, 16}, {VK_DOWN, 17}, {VK_RIGHT, 18},
  };
  std::vector<int> expected{1};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key << " to row " << step.row);
    f.w.ui().keyDown(step.key);
    ASSERT_EQ(f.list.selectedRowIndex(), step.row);
    // The event fires only when the row changes, so repeated rows are not expected twice.
    if (expected.back() != step.row) expected.push_back(step.row);
    const RectF r = f.list.rowRect(step.row);
    // The view scrolls so that the selected row lies wholly inside the list.
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.y + r.height, f.list.height());
    EXPECT_EQ(f.list.scrollBar().value(), -f.list.scrollOffset());
    EXPECT_COLOUR(opaque(kSelectedSkin), f.pixelInRow(step.row));
    // A neighbour wholly in view is a plain row.
    for (int other : {step.row - 1, step.row + 1}) {
      const RectF o = f.list.rowRect(other);
      // Neighbours that do not exist or are cut by an edge are skipped.
      if (!f.list.validRow(other) || o.y < 0 || o.y + o.height > f.list.height()) continue;
      EXPECT_COLOUR(opaque(kNormalSkin), f.pixelInRow(other)) << "row " << other;
    }
  }
  EXPECT_EQ(announced, expected);
  EXPECT_TRUE(f.clicks.empty()) << "moving clicks nothing";
}

TEST(CellListKeys, EnterClicksTheSelectedRowsFirstTextCellTwice) {
  struct Case {
    const char* name;
    int downs;
    std::vector<Click> expected;
  };
  // Focus selects row 1, so 1 or 2 Down presses reach rows 2 and 3. Row 2's image comes before its
  // text, yet the text is clicked. Row 3 has only an image, which is clicked instead.
  const Case cases[] = {
      {"row without cells", 0, {}},
      {"a picture before the text", 1, {{2, kCellText, 21}, {2, kCellText, 21}}},
      {"only a picture", 2, {{3, kCellImage, 32}, {3, kCellImage, 32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListFixture f(3);
    f.list.addImageCell(2, test::solidPicture(8, 8, rgb(0, 200, 0)), 120, 2, 26, 26, 22);
    f.list.addTextCell(2, L"活动", argb(0xFFFFFF), 30, 5, 200, 20, 21);
    f.list.addImageCell(3, test::solidPicture(8, 8, rgb(0, 200, 0)), 120, 2, 26, 26, 32);
    f.w.host().input().focus(&f.list, true);
    for (int i = 0; i < c.downs; ++i) f.w.ui().keyDown(VK_DOWN);
    f.w.ui().keyDown(VK_RETURN);
    EXPECT_EQ(f.clicks, c.expected);
  }
  // An empty list takes no keys.
  ListFixture empty;
  empty.w.host().input().focus(&empty.list, true);
  empty.w.ui().keyDown(VK_DOWN);
  empty.w.ui().keyDown(VK_RETURN);
  EXPECT_EQ(empty.list.selectedRowIndex(), 0);
  EXPECT_TRUE(empty.clicks.empty());
}

TEST(CellListClicks, AListWithoutRowsIgnoresTheMouse) {
  ListFixture f(0);
  // (100, 40) lies inside the list, so only the missing rows stop the hover and the selection.
  f.w.ui().moveTo(100, 40);
  f.w.ui().click(100, 40);
  EXPECT_EQ(f.list.hoverRowIndex(), 0);
  EXPECT_EQ(f.list.selectedRowIndex(), 0);
  EXPECT_TRUE(f.clicks.empty());
}

TEST(CellListClicks, RowHeightChangeRebuildsSkinsAndRange) {
  ListFixture f(10);
  EXPECT_FALSE(f.list.scrollBar().visible());
  f.list.setRowHeight(55);
  EXPECT_EQ(f.list.rowHeight(), 55);
  EXPECT_TRUE(f.list.scrollBar().visible());
  // 10 rows of 55 px make 550 px, so the range is 550 - 471 + 1 = 80.
  EXPECT_EQ(f.list.scrollBar().maximum(), 550 - 471 + 1);
  EXPECT_COLOUR(opaque(kNormalSkin), f.pixelInRow(2, 500));
  // Row 2 now starts at y 55, and dy 50 lies past the old 30 px height, so a hover on row 2 shows
  // that hit testing uses the new height.
  const POINT p = f.inRow(2, 400, 50);  // low in a tall row
  f.w.ui().moveTo(p.x, p.y);
  EXPECT_EQ(f.list.hoverRowIndex(), 2);
}

}  // namespace
}  // namespace xh
