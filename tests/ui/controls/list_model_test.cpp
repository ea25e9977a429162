/*
 * Exercises the list model on its own, without a window: columns and rows numbered from 1 with 0
 * as the answer for nothing, a selection that is renumbered as rows come and go, presses with
 * Shift and Ctrl, hover and hot tracking, text and data search, and the geometry and scroll bars
 * of report, list and icon views. Most cases start from reportList, which lays the model out
 * before filling it and then asks for both bars and the visible range, so the viewport and visible
 * rows are set before any check reads them.
 */
#include "ui/controls/list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xh {
namespace {

using Rows = std::vector<int>;

// Row height 20 (font height 14 + 3, + 3 in report view), no header: the viewport is the
// control less 2 px on each side.
constexpr ListMetrics kRows20{14.0f, 0, 0};

// Layout comes first and columns before rows, since a row needs a column to exist; with the header
// hidden a 204 x 94 control gives a 200 x 90 viewport of 20 px rows.
ListModel reportList(float width, float height, int rows, std::vector<int> widths = {100}) {
  ListModel m;
  m.setHeaderHidden(true);
  m.computeLayout(width, height, kRows20);
  for (int w : widths) m.insertColumn(std::nullopt, "c", w);
  for (int i = 1; i <= rows; ++i) m.insertRow(std::nullopt, "row " + std::to_string(i));
  m.horizontalBar();
  m.verticalBar();
  m.visibleRange();
  return m;
}

// Same list, but multiple selection; reportList leaves single selection on, in which selectRow is
// refused.
ListModel multiList(int rows) {
  ListModel m = reportList(200, 400, rows);
  m.setSingleSelect(false);
  return m;
}

// --- Columns and rows ------------------------------------------------------------------------

TEST(ListModel, HiddenLinkColumnStillCarriesItsText) {
  ListModel m = reportList(300, 200, 0, {41, 200, 50, 0});
  ASSERT_EQ(4, m.columnCount());
  const int row = m.insertRow(std::nullopt, "公告");
  m.setCellText(row, 4, "http://127.0.0.1/news/1");
  EXPECT_EQ("http://127.0.0.1/news/1", m.cellText(row, 4));
  // 41 + 200 + 50 + 0: the zero-width column adds nothing to the content width.
  EXPECT_EQ(291, m.columnsWidth());
  // Nothing is hit beyond the visible columns but the last visible one.
  EXPECT_EQ(3, m.hitTest(2 + 291, 5, true).column);
}

// A valid index runs from 1 to count + 1; insertRow returns the new row's number, or 0 when it
// inserted nothing and left the count at 3.
TEST(ListModel, InsertRowIndexRules) {
  struct Case {
    const char* name;
    std::optional<int> index;
    int answer;
    int count;
  };
  const Case cases[] = {
      {"appended without an index", std::nullopt, 4, 4},
      {"count + 1 appends", 4, 4, 4},
      {"1 inserts at the top", 1, 1, 4},
      {"0 given inserts nothing", 0, 0, 3},
      {"count + 2 inserts nothing", 5, 0, 3},
      {"negative inserts nothing", -1, 0, 3},
  };
  for (const Case& c : cases) {
    ListModel m = reportList(200, 200, 3);
    EXPECT_EQ(c.answer, m.insertRow(c.index, "new")) << c.name;
    EXPECT_EQ(c.count, m.rowCount()) << c.name;
    // A 0 answer has no row whose text could be read.
    if (c.answer) {
      EXPECT_EQ("new", m.cellText(c.answer)) << c.name;
    }
  }
}

// With no column there is no first cell to hold the text, so the row is refused.
TEST(ListModel, InsertRowBeforeAnyColumnDoesNothing) {
  ListModel m;
  EXPECT_EQ(0, m.insertRow(std::nullopt, "x"));
  EXPECT_EQ(0, m.rowCount());
}

// Inserting at 2 pushes the old second column to 3; inserting at 5 of 3 columns is refused;
// deleting column 1 leaves the inserted, empty column first.
TEST(ListModel, InsertedColumnGivesEveryRowAnEmptyCellWithoutPicture) {
  ListModel m = reportList(200, 200, 2, {50, 50});
  m.setCellImage(1, 1, 3);
  EXPECT_EQ(2, m.insertColumn(2, "mid", 30, kAlignFar));
  EXPECT_EQ(3, m.columnCount());
  EXPECT_EQ("", m.cellText(1, 2));
  EXPECT_EQ(-1, m.cellImage(1, 2));
  EXPECT_EQ(3, m.cellImage(1, 1));
  EXPECT_EQ(kAlignFar, m.column(2)->alignment);
  EXPECT_EQ(0, m.insertColumn(5, "beyond"));
  EXPECT_TRUE(m.deleteColumn(1));
  EXPECT_EQ("", m.cellText(1, 1));
  EXPECT_EQ(-1, m.cellImage(1, 1));
}

// Centre is asked for, yet the first column ends near-aligned.
TEST(ListModel, FirstColumnIsAlwaysNearAligned) {
  ListModel m;
  m.insertColumn(std::nullopt, "a", 50, kAlignCentre);
  EXPECT_EQ(kAlignNear, m.column(1)->alignment);
}

// Row 3 of 2, column 2 of 1 and row 0 all miss: reads give empty text, 0 or false, writes fail,
// and the row count is untouched.
TEST(ListModel, OutOfRangeIndexesAnswerNothing) {
  ListModel m = reportList(200, 200, 2);
  EXPECT_EQ("", m.cellText(3, 1));
  EXPECT_EQ("", m.cellText(1, 2));
  EXPECT_EQ("", m.cellText(0, 1));
  EXPECT_FALSE(m.setCellText(3, 1, "x"));
  EXPECT_EQ(0, m.rowData(0));
  EXPECT_FALSE(m.deleteRow(3));
  EXPECT_FALSE(m.checked(9));
  EXPECT_FALSE(m.setChecked(9, true));
  EXPECT_EQ(2, m.rowCount());
}

// setChecked reports whether the state actually changed.
TEST(ListModel, CheckedChangesOnlyWhenDifferent) {
  ListModel m = reportList(200, 200, 1);
  EXPECT_TRUE(m.setChecked(1, true));
  EXPECT_FALSE(m.setChecked(1, true));
  EXPECT_TRUE(m.checked(1));
}

// --- Selection follows insertions and deletions ----------------------------------------------

TEST(ListModel, DeletingARowRenumbersTheSelection) {
  // Deleting row 2 moves 3 and 5 down to 2 and 4; deleting the new row 2 drops it and moves 4 to
  // 3.
  ListModel m = multiList(6);
  for (int r : {1, 3, 5}) m.selectRow(r, nullptr);
  m.deleteRow(2);
  EXPECT_EQ((Rows{1, 2, 4}), m.selection());
  m.deleteRow(2);  // a selected one leaves the selection
  EXPECT_EQ((Rows{1, 3}), m.selection());
}

// The selection keeps the order rows were picked in, not row order; rows at or past 2 move down
// one.
TEST(ListModel, InsertingARowRenumbersTheSelection) {
  ListModel m = multiList(5);
  for (int r : {4, 1, 2}) m.selectRow(r, nullptr);
  m.insertRow(2, "new");
  EXPECT_EQ((Rows{5, 1, 3}), m.selection());
}

// Refused with 0, and nothing is reported for redrawing.
TEST(ListModel, SelectRowIsRefusedInSingleSelection) {
  ListModel m = reportList(200, 200, 3);
  RowChanges changes;
  EXPECT_EQ(0, m.selectRow(2, &changes));
  EXPECT_TRUE(m.selection().empty());
  EXPECT_FALSE(m.isSelected(2));
  EXPECT_TRUE(changes.rows.empty());
}

// Picking an already selected row still answers 1 and does not add it twice; selectionPosition is
// one-based in picking order and 0 for a row not selected.
TEST(ListModel, SelectAndDeselect) {
  ListModel m = multiList(4);
  EXPECT_EQ(1, m.selectRow(3, nullptr));
  EXPECT_EQ(1, m.selectRow(3, nullptr));
  EXPECT_EQ(1, m.selectRow(1, nullptr));
  EXPECT_EQ((Rows{3, 1}), m.selection());
  EXPECT_EQ(2, m.selectionPosition(1));
  EXPECT_TRUE(m.deselectRow(3, nullptr));
  EXPECT_FALSE(m.isSelected(3));
  EXPECT_EQ(0, m.selectionPosition(3));
  EXPECT_FALSE(m.deselectRow(3, nullptr));
}

// makeCurrent drops the whole selection; the redraw list holds the rows leaving the selection,
// then the new current row.
TEST(ListModel, MakeCurrentClearsTheSelectionAndMarksTheRow) {
  ListModel m = multiList(5);
  m.selectRow(2, nullptr);
  m.selectRow(4, nullptr);
  RowChanges changes = m.makeCurrent(3);
  EXPECT_EQ(3, m.currentRow());
  EXPECT_TRUE(m.selection().empty());
  EXPECT_EQ(kRowNormal, m.rowState(2));
  EXPECT_EQ(kRowSelected, m.rowState(3));
  // Every row whose look changed is drawn again.
  EXPECT_EQ((Rows{2, 4, 3}), changes.rows);
  // An index past the count leaves no current row.
  m.makeCurrent(9);
  EXPECT_EQ(0, m.currentRow());
  EXPECT_EQ(kRowNormal, m.rowState(3));
}

// --- Pressing rows ---------------------------------------------------------------------------

TEST(ListModel, ShiftPressSelectsFromTheCurrentRowInOrder) {
  // press takes row, left button, Ctrl, Shift; a Shift-press lists rows walking from the current
  // row to the pressed one, 5 down to 2, keeps 5 current and asks for a full redraw.
  ListModel m = multiList(8);
  m.press(5, true, false, false);
  RowChanges changes = m.press(2, true, false, true);
  EXPECT_EQ((Rows{5, 4, 3, 2}), m.selection());
  EXPECT_EQ(5, m.currentRow());
  EXPECT_TRUE(changes.all);
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(r >= 2 && r <= 5, m.isSelected(r)) << r;
  // A second Shift-press replaces the range, still from the current row.
  m.press(7, true, false, true);
  EXPECT_EQ((Rows{5, 6, 7}), m.selection());
  EXPECT_FALSE(m.isSelected(2));
}

// With no current row the range is taken from row 1 and no row becomes current.
TEST(ListModel, ShiftPressWithoutCurrentRowStartsAtTheFirstRow) {
  ListModel m = multiList(5);
  m.press(3, true, false, true);
  EXPECT_EQ((Rows{1, 2, 3}), m.selection());
  EXPECT_EQ(0, m.currentRow());
}

// A Ctrl-press adds a row or takes a selected one out without touching the others.
TEST(ListModel, CtrlPressTogglesOneRow) {
  ListModel m = multiList(5);
  m.press(2, true, false, false);
  m.press(4, true, true, false);
  EXPECT_EQ((Rows{2, 4}), m.selection());
  m.press(2, true, true, false);
  EXPECT_EQ((Rows{4}), m.selection());
  EXPECT_FALSE(m.isSelected(2));
  EXPECT_EQ(2, m.currentRow());
}

// Each case starts from rows 2 and 3 selected by a press and a Ctrl-press; every plain press
// leaves the pressed row current.
TEST(ListModel, PlainPressInMultipleSelection) {
  struct Case {
    const char* name;
    bool left;
    int row;
    Rows selection;
  };
  const Case cases[] = {
      {"left press on a selected row keeps only it", true, 3, {3}},
      {"left press elsewhere selects only it", true, 1, {1}},
      {"right press on a selected row keeps the selection", false, 3, {2, 3}},
      {"right press elsewhere selects only it", false, 5, {5}},
  };
  for (const Case& c : cases) {
    ListModel m = multiList(5);
    m.press(2, true, false, false);
    m.press(3, true, true, false);
    ASSERT_EQ((Rows{2, 3}), m.selection());
    m.press(c.row, c.left, false, false);
    EXPECT_EQ(c.selection, m.selection()) << c.name;
    EXPECT_EQ(c.row, m.currentRow()) << c.name;
    for (int r = 1; r <= 5; ++r) {
      const bool expected = std::find(c.selection.begin(), c.selection.end(), r) != c.selection.end();
      EXPECT_EQ(expected, m.isSelected(r)) << c.name << " row " << r;
    }
  }
}

// In single selection a press moves the current row and leaves selection() empty; only the old and
// new rows are redrawn.
TEST(ListModel, SinglePressOnTheHoveredRowMovesTheSelection) {
  ListModel m = reportList(200, 200, 4);
  m.hover(2, 1);
  m.press(2, true, false, false);
  m.hover(3, 1);
  RowChanges changes = m.press(3, true, false, false);
  EXPECT_EQ(3, m.currentRow());
  EXPECT_EQ(kRowNormal, m.rowState(2));
  EXPECT_EQ(kRowSelected, m.rowState(3));
  EXPECT_EQ((Rows{2, 3}), changes.rows);
  EXPECT_TRUE(m.selection().empty());
}

// Moving the hover from the selected row redraws only row 3, and its tooltip is the row's first
// cell text.
TEST(ListModel, HoverLeavesTheSelectedRowSelected) {
  ListModel m = reportList(200, 200, 4);
  m.hover(2, 1);
  m.press(2, true, false, false);
  HoverResult moved = m.hover(3, 1);
  EXPECT_EQ(kRowSelected, m.rowState(2));
  EXPECT_EQ(kRowHover, m.rowState(3));
  EXPECT_EQ((Rows{3}), moved.changes.rows);
  EXPECT_EQ("row 3", moved.tooltip.value_or("?"));
  m.clearHover();
  EXPECT_EQ(kRowNormal, m.rowState(3));
  EXPECT_EQ(kRowSelected, m.rowState(2));
  EXPECT_EQ(0, m.hoverRow());
}

// With hot tracking, hover answers the row it made current only when the row changes; hovering the
// same row again answers 0.
TEST(ListModel, HotTrackMakesTheRowUnderThePointerCurrent) {
  ListModel m = reportList(200, 200, 4);
  m.setHotTrack(true);
  EXPECT_EQ(2, m.hover(2, 1).pressedRow);
  EXPECT_EQ(0, m.hover(2, 1).pressedRow);
  EXPECT_EQ(3, m.hover(3, 1).pressedRow);
  EXPECT_EQ(3, m.currentRow());
  EXPECT_EQ(kRowNormal, m.rowState(2));
  EXPECT_EQ(kRowSelected, m.rowState(3));
}

// --- Finding ---------------------------------------------------------------------------------

TEST(ListModel, FindText) {
  // Rows are 1 "Alpha", 2 "新闻 Beta" with "second" in column 2, and 3 "alpha"; a non-exact search
  // ignores case and matches part of the text, column -1 looks in every cell, and the search
  // begins at the start row without wrapping back.
  ListModel m = reportList(300, 200, 0, {50, 50});
  m.insertRow(std::nullopt, "Alpha");
  m.insertRow(std::nullopt, "新闻 Beta");
  m.setCellText(2, 2, "second");
  m.insertRow(std::nullopt, "alpha");
  struct Case {
    const char* text;
    int start;
    bool exact;
    int column;
    int row;
  };
  const Case cases[] = {
      {"alpha", 1, true, 1, 3},  {"ALPHA", 1, false, 1, 1}, {"beta", 1, false, 1, 2},
      {"Alpha", 2, true, 1, 0},  {"second", 1, true, -1, 2}, {"second", 1, true, 1, 0},
      {"新闻", 1, false, 1, 2}, {"missing", 1, false, -1, 0}, {"alpha", 9, true, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row, m.findText(c.text, c.start, c.exact, c.column))
        << c.text << " from " << c.start << " column " << c.column;
  }
}

// Outside report view column -1 looks only at the first cell.
TEST(ListModel, FindTextEveryCellOnlyInReportView) {
  ListModel m = reportList(300, 200, 0, {50, 50});
  m.insertRow(std::nullopt, "first");
  m.setCellText(1, 2, "hidden");
  m.setViewMode(kIconView);
  EXPECT_EQ(0, m.findText("hidden", 1, true, -1));
  EXPECT_EQ(1, m.findText("first", 1, true, -1));
}

TEST(ListModel, CaseFoldingLeavesGbkTrailBytesAlone) {
  // "亚" is 0xD1 0xC7 and "牙" is 0xD1 0xC0: a folded trail byte would make them meet
  // letters they do not contain.
  ListModel m = reportList(300, 200, 0);
  m.insertRow(std::nullopt, "\xD1\x41");  // lead byte with trail 'A'
  // The 'A' in trail position is not folded, so a case-blind search for "a" misses it while the
  // same two bytes still match.
  EXPECT_EQ(0, m.findText("a", 1, false));
  EXPECT_EQ(1, m.findText("\xD1\x41", 1, false));
}

// insertRow's fourth argument is the row's data value; findData searches from the given row
// onwards, so starting at 2 skips row 1 and finds row 3.
TEST(ListModel, FindData) {
  ListModel m = reportList(200, 200, 0);
  m.insertRow(std::nullopt, "a", std::nullopt, 7);
  m.insertRow(std::nullopt, "b", std::nullopt, 9);
  m.insertRow(std::nullopt, "c", std::nullopt, 7);
  EXPECT_EQ(1, m.findData(1, 7));
  EXPECT_EQ(3, m.findData(2, 7));
  EXPECT_EQ(0, m.findData(1, 8));
}

// --- Geometry and scrolling ------------------------------------------------------------------

TEST(ListModel, LayoutRowHeightsByView) {
  // Metrics are font height, header picture height and row picture height; with a visible header
  // the rows area starts below it, e.g. 2 + 23 = 25 high with 177 left for rows.
  struct Case {
    const char* name;
    int view;
    bool headerHidden;
    ListMetrics metrics;
    int rowHeight;
    float header;
  };
  const Case cases[] = {
      {"report, text only", kReportView, false, {14.5f, 0, 0}, 20, 23},
      {"report, tall row images", kReportView, true, {14.0f, 0, 32}, 38, 0},
      {"report, small row images", kReportView, true, {14.0f, 0, 16}, 20, 0},
      {"report, tall header images", kReportView, false, {14.0f, 24, 0}, 20, 30},
      {"list", kListView, true, {14.0f, 0, 0}, 20, 0},
      {"icon", kIconView, true, {14.0f, 0, 32}, 57, 0},
  };
  for (const Case& c : cases) {
    ListModel m;
    m.setViewMode(c.view);
    m.setHeaderHidden(c.headerHidden);
    m.computeLayout(304, 204, c.metrics);
    EXPECT_EQ(c.rowHeight, m.rowHeight()) << c.name;
    EXPECT_EQ(c.header, m.headerHeight()) << c.name;
    EXPECT_EQ((RectF{2, 2 + c.header, 300, 200 - c.header}), m.rowsArea()) << c.name;
  }
  // 304 - 4 = 300 px holds three 77-px tiles; the rest of the line stays empty.
  ListModel icons;
  icons.setViewMode(kIconView);
  icons.computeLayout(304, 204, {14.0f, 0, 32});
  EXPECT_EQ(77, icons.itemWidth());
  EXPECT_EQ(3, icons.itemsPerLine());
}

// Five 20-px rows give 100 px of content in 90, so the maximum is 10 and the shown bar takes 10 px
// off the width.
TEST(ListModel, VerticalBarFollowsTheRows) {
  ListModel m = reportList(204, 94, 5);  // viewport 90 high
  EXPECT_EQ(90, m.viewport().height);
  m.setScrollY(-10);
  bool back = false;
  ScrollBarUpdate bar = m.verticalBar(&back);
  EXPECT_TRUE(bar.show);
  EXPECT_EQ(10, bar.maximum);
  EXPECT_EQ(190, m.viewport().width);
  // Three rows fill 60 px, which fits: the bar goes, the scroll is pulled back to 0 and back
  // reports it.
  m.deleteRow(5);
  m.deleteRow(4);
  bar = m.verticalBar(&back);
  EXPECT_FALSE(bar.show);
  EXPECT_TRUE(back);
  EXPECT_EQ(0, m.scrollY());
  EXPECT_EQ(200, m.viewport().width);
}

// Nine rows leave 180 px of content, a maximum of 90, so the -110 scroll is pulled in to -90.
TEST(ListModel, ShrinkingContentKeepsTheViewWithinIt) {
  ListModel m = reportList(204, 94, 10);  // content 200, maximum 110
  m.setScrollY(-110);
  m.deleteRow(10);
  bool back = false;
  ScrollBarUpdate bar = m.verticalBar(&back);
  EXPECT_EQ(90, bar.maximum);
  EXPECT_EQ(-90, m.scrollY());
  EXPECT_TRUE(back);
}

// Columns wider than the 200-px rows area add 12 to the width, 201 becoming 213, and a shown bar
// takes 10 px off the height; narrower columns still count as 200.
TEST(ListModel, HorizontalBarOnlyWhenColumnsAreWider) {
  struct Case {
    std::vector<int> widths;
    bool show;
    float contentWidth;
  };
  const Case cases[] = {
      {{100, 100}, false, 200},  // exactly the rows area: no extra 12
      {{100, 101}, true, 213},
      {{50}, false, 200},
  };
  for (const Case& c : cases) {
    ListModel m = reportList(204, 104, 1, c.widths);
    EXPECT_EQ(c.contentWidth, m.contentWidth());
    ScrollBarUpdate bar = m.horizontalBar();
    EXPECT_EQ(c.show, bar.show);
    EXPECT_EQ(c.show ? 90 : 100, m.viewport().height);
    if (c.show) {
      EXPECT_EQ(static_cast<int>(213 - 200 - 2), bar.maximum);
    }
  }
}

// A notch of -120 scrolls down three 20-px rows; the 110 maximum stops the second notch at -110
// and the third is refused with false.
TEST(ListModel, WheelScrollsThreeRowsAndStopsAtTheLastRow) {
  ListModel m = reportList(204, 94, 10);  // content 200 in a 90-px viewport
  EXPECT_EQ(60, m.wheelStep());
  EXPECT_TRUE(m.wheel(-120));
  EXPECT_EQ(-60, m.scrollY());
  EXPECT_TRUE(m.wheel(-120));
  EXPECT_EQ(-110, m.scrollY());
  EXPECT_FALSE(m.wheel(-120));
  EXPECT_EQ(-110, m.scrollY());
  EXPECT_TRUE(m.wheel(120));
  EXPECT_EQ(-50, m.scrollY());
  m.wheel(120);
  EXPECT_EQ(0, m.scrollY());
  // List view moves one row per notch.
  ListModel list = reportList(204, 94, 10);
  list.setViewMode(kListView);
  EXPECT_EQ(20, list.wheelStep());
}

// Offset y maps to row y / 20 + 1; at scroll -30 the 90-px view covers 30 to 120, rows 2 to 6, and
// row 3's top at 40 lands at 10 in the viewport.
TEST(ListModel, RowAtOffsetAndVisibleRange) {
  ListModel m = reportList(204, 94, 20);
  EXPECT_EQ(1, m.rowAtOffset(0));
  EXPECT_EQ(1, m.rowAtOffset(19));
  EXPECT_EQ(2, m.rowAtOffset(20));
  EXPECT_EQ(1, m.firstVisibleRow());
  EXPECT_EQ(5, m.lastVisibleRow());  // row 5 shows 10 of its 20 px
  m.setScrollY(-30);
  m.visibleRange();
  EXPECT_EQ(2, m.firstVisibleRow());
  EXPECT_EQ(6, m.lastVisibleRow());
  EXPECT_EQ((RectF{0, 10, 200, 20}), m.rowRect(3));
}

// Ten tiles at three per line need four lines of 57 px; tile 5 sits on the second line in the
// second place.
TEST(ListModel, IconViewGeometry) {
  ListModel m;
  m.setViewMode(kIconView);
  m.setHeaderHidden(true);
  m.computeLayout(304, 124, {14.0f, 0, 32});  // tiles 77 x 57, 3 per line, viewport 120 high
  m.insertColumn(std::nullopt, "c");
  for (int i = 0; i < 10; ++i) m.insertRow(std::nullopt, "tile");
  EXPECT_EQ(4 * 57, m.contentHeight());
  EXPECT_EQ((RectF{77, 57, 77, 57}), m.rowRect(5));
  // The 120-px viewport shows the lines from 0 to 171, tiles 1 to 9; offset 57 starts the second
  // line, tile 4.
  m.visibleRange();
  EXPECT_EQ(1, m.firstVisibleRow());
  EXPECT_EQ(9, m.lastVisibleRow());
  EXPECT_EQ(4, m.rowAtOffset(57));
  // Deleting tiles lets the content shrink to the lines still needed.
  m.deleteRow(10);
  EXPECT_EQ(3 * 57, m.contentHeight());
}

// Widths 40, 60, 0 and 50 from x 2: x 43 is 41 into the rows, column 2; x 150 passes 100, column
// 4; y 62 would be row 4 of 3, and x 1 and 303 lie outside the 2 to 302 viewport.
TEST(ListModel, HitTestFindsRowAndColumn) {
  ListModel m = reportList(304, 104, 3, {40, 60, 0, 50});
  struct Case {
    float x, y;
    int row, column;
  };
  const Case cases[] = {
      {2, 2, 1, 1},   {41, 21, 1, 1},  {43, 22, 2, 2},  {150, 45, 3, 4},
      {5, 62, 0, 1},  {1, 5, 0, 1},    {303, 5, 0, 1},
  };
  for (const Case& c : cases) {
    ListHit hit = m.hitTest(c.x, c.y, true);
    EXPECT_EQ(c.row, hit.row) << c.x << "," << c.y;
    if (c.row) {
      EXPECT_EQ(c.column, hit.column) << c.x << "," << c.y;
    }
  }
}

// 20 rows make 400 px in a 90-px view, maximum 310; a visible or missing row answers nothing, a
// row below answers the distance that brings its bottom to the view's bottom, 200 - 90 for row 10.
TEST(ListModel, EnsureVisibleTargets) {
  ListModel m = reportList(204, 94, 20);  // maximum 310
  EXPECT_FALSE(m.ensureVisibleTarget(3, 310).has_value());
  EXPECT_EQ(10 * 20 - 90, m.ensureVisibleTarget(10, 310));
  EXPECT_EQ(310, m.ensureVisibleTarget(20, 310));
  EXPECT_FALSE(m.ensureVisibleTarget(21, 310).has_value());
  // A row above the visible rows among the first screenful: the top, never below it.
  m.setScrollY(-200);
  m.visibleRange();
  EXPECT_EQ(0, m.ensureVisibleTarget(2, 310));
}

// The box spans x 10 to 26 and y 5 to 21 inclusive; scrolling 8 px left moves that span to x 2 to
// 18.
TEST(ListModel, CheckBoxFollowsTheHorizontalScroll) {
  ListModel m = reportList(204, 104, 1, {300});
  m.setCheckBoxPosition(1, 10, 5);
  EXPECT_TRUE(m.onCheckBox(1, 10, 5));
  EXPECT_TRUE(m.onCheckBox(1, 26, 21));
  EXPECT_FALSE(m.onCheckBox(1, 27, 5));
  m.setScrollX(-8);
  EXPECT_TRUE(m.onCheckBox(1, 2, 5));
  EXPECT_FALSE(m.onCheckBox(1, 19, 5));
}

// Clearing every row also resets the current row, hover, scroll, content height and selection.
TEST(ListModel, DeleteAllRowsResetsTheView) {
  ListModel m = multiList(30);
  m.press(4, true, false, false);
  m.hover(5, 1);
  m.setScrollY(-40);
  m.deleteAllRows();
  EXPECT_EQ(0, m.rowCount());
  EXPECT_EQ(0, m.currentRow());
  EXPECT_EQ(0, m.hoverRow());
  EXPECT_EQ(0, m.scrollY());
  EXPECT_EQ(0, m.contentHeight());
  EXPECT_TRUE(m.selection().empty());
}

}  // namespace
}  // namespace xh
