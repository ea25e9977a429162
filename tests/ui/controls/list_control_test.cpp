/*
 * Tests ListControl by building lists through ListFixture::make and driving them with the mouse,
 * wheel and keys through the UI driver. Each test then checks both model state (current row,
 * selection, scroll offsets, bar values) and frame pixels. plainOptions gives the background,
 * hover and selection their own distinct fills, so rowFill can tell a row's state from one pixel.
 * Rows are numbered from 1, and a current row of 0 means none. scrollY is zero or negative, and
 * the vertical bar's value is its negation.
 */
#include "ui/controls/list_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ui_driver.h"
#include "ui/host/host_window.h"

namespace xh {
namespace {

using test::sameColour;
using test::TestWindow;
using test::TestWindowOptions;

using Rows = std::vector<int>;

constexpr RgbValue kWindowColour = rgb(24, 28, 40);
constexpr ColourWord kWhite = 0xFEFFFFFF;
constexpr ColourWord kSelectedFill = 0xFEE03020;  // opaque, easy to tell apart
constexpr ColourWord kHoverFill = 0xFE20A040;
constexpr ColourWord kBack = 0xFE304070;

// A window large enough that every list in these tests fits inside it.
TestWindowOptions bigWindow() {
  TestWindowOptions o;
  o.width = 460;
  o.height = 340;
  o.background = kWindowColour;
  return o;
}

// Hiding the header and turning off grid lines and border leave only the row fills. This is why a
// row's state can be read from a single pixel.
ListOptions plainOptions() {
  ListOptions o;
  o.headerHidden = true;
  o.gridLines = 0;
  o.border = 0;
  o.backColour = kBack;
  o.hoverFill = kHoverFill;
  o.selectedFill = kSelectedFill;
  o.textColour = kWhite;
  return o;
}

struct Point {
  int x, y;
};

// A point inside a row, `dx` from its left edge.
Point inRow(const ListControl& list, int row, int dx = 6) {
  // Returns a point at the row's vertical middle. The default dx of 6 lands inside the first
  // column's text.
  const RectF r = list.rowBounds(row);
  return {static_cast<int>(r.x) + dx, static_cast<int>(r.y + r.height / 2)};
}

// A point of the row's fill that no text covers (the right end of a wide first column).
ColourWord rowFill(TestWindow& w, const ListControl& list, int row) {
  // A pixel 150 px right of the row's left edge and 3 px down. This lies past the short "row N"
  // text in the default 200 px column, so only the fill shows there.
  const RectF r = list.rowBounds(row);
  return w.framePixel(static_cast<int>(r.x) + 150, static_cast<int>(r.y) + 3);
}

class ListFixture : public ::testing::Test {
 protected:
  // Appends one column per width and then rows named "row 1" to "row N". Pumping afterwards makes
  // the layout and the frame current before a test reads them.
  void make(const ListOptions& options, int rows, RectF rect = rectF(20, 20, 300, 200),
            std::vector<int> widths = {200}) {
    list.create(w.hwnd(), rect, options);
    for (int width : widths) list.insertColumn(std::nullopt, "col", width);
    for (int i = 1; i <= rows; ++i) list.insertRow(std::nullopt, "row " + std::to_string(i));
    w.ui().pump();
  }

  // Moving first lets hover tracking see the row. The button-down message carries MK_LBUTTON plus
  // the modifier flags, and the button-up message carries only the modifiers.
  void pressWith(int row, WPARAM keys) {
    const Point p = inRow(list, row);
    w.ui().moveTo(p.x, p.y);
    w.ui().post(WM_LBUTTONDOWN, MK_LBUTTON | keys, test::pointParam(p.x, p.y));
    w.ui().post(WM_LBUTTONUP, keys, test::pointParam(p.x, p.y));
    w.ui().pump();
  }

  void wheel(int delta) {
    w.host().input().focus(&list, false);
    // The wheel delta goes in the high word of wParam. Casting through uint16 first keeps a
    // negative delta in those 16 bits; without that step, sign extension would fill the whole
    // wParam.
    w.ui().post(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16, 0);
    w.ui().pump();
  }

  TestWindow w{TestWindow::plainHost(kWindowColour), bigWindow()};
  ListControl list;
};

// --- Columns ---------------------------------------------------------------------------------

TEST_F(ListFixture, ZeroWidthLinkColumnIsCarriedButNeverDrawn) {
  ListOptions o = plainOptions();
  // Columns 1 to 4 have widths 41, 200, 50 and 0. The visible columns end 291 px from the row's
  // left, and column 4 carries the 60-character text without drawing it.
  make(o, 0, rectF(20, 20, 400, 200), {41, 200, 50, 0});
  const int row = list.insertRow(std::nullopt, "公告");
  const std::string link(60, 'W');
  list.cellText(row, 4, link);
  w.ui().pump();
  EXPECT_EQ(link, list.cellText(row, 4));
  // Beyond the three visible columns the row shows only its background.
  const RectF r = list.rowBounds(row);
  // The scan from 292 to 389 px in steps of 3 lies beyond the last visible column, where only the
  // background may show.
  for (int x = static_cast<int>(r.x) + 292; x < static_cast<int>(r.x) + 390; x += 3) {
    EXPECT_COLOUR(kBack, w.framePixel(x, static_cast<int>(r.y + r.height / 2)));
  }
}

TEST_F(ListFixture, HorizontalBarOnlyWhenColumnsAreWiderThanTheRows) {
  ListOptions o = plainOptions();
  // A 304 px list leaves a 300 px rows area, so two 150 px columns fit exactly and no bar is
  // needed.
  make(o, 3, rectF(20, 20, 304, 150), {150, 150});  // rows area exactly 300 wide
  EXPECT_FALSE(list.horizontalBar().visible());
  EXPECT_EQ(300, list.model().contentWidth());
  list.columnWidth(2, 151);
  w.ui().pump();
  EXPECT_TRUE(list.horizontalBar().visible());
  EXPECT_EQ(313, list.model().contentWidth());
  // With a content width of 313, the expected maximum is 313 - 300 - 2 = 11.
  EXPECT_EQ(313 - 300 - 2, list.horizontalBar().maximum());
  // The bar drags the columns: the header and rows move left together.
  list.horizontalBar().value(11);
  // Setting the bar to its maximum and notifying moves the columns by the same amount, so scrollX
  // reads -11.
  list.horizontalBar().notify();
  EXPECT_EQ(-11, list.scrollX());
}

// --- Scrolling -------------------------------------------------------------------------------

TEST_F(ListFixture, VerticalBarFollowsTheRowsAndHidesWithThem) {
  ListOptions o = plainOptions();
  make(o, 0);
  const int rh = list.rowHeight();
  ASSERT_GT(rh, 0);
  // A viewport of five rows less 10 px.
  list.move(std::nullopt, std::nullopt, std::nullopt, static_cast<float>(5 * rh - 10 + 4));
  for (int i = 1; i <= 5; ++i) list.insertRow(std::nullopt, "row");
  w.ui().pump();
  ASSERT_TRUE(list.verticalBar().visible());
  EXPECT_EQ(10, list.verticalBar().maximum());
  list.setScrollY(10);
  list.verticalBar().value(10);
  // Deleting rows 5 and 4 after scrolling to the bottom leaves three rows that fit. The bar must
  // hide, and both the offset and the bar value must return to 0.
  list.deleteRow(5);
  list.deleteRow(4);
  w.ui().pump();
  EXPECT_FALSE(list.verticalBar().visible());
  EXPECT_EQ(0, list.scrollY());
  EXPECT_EQ(0, list.verticalBar().value());
  // The first row is drawn at the top again.
  EXPECT_EQ(list.top() + 2, list.rowBounds(1).y);
}

TEST_F(ListFixture, WheelScrollsThreeRowsAndNeverPastTheLastRow) {
  ListOptions o = plainOptions();
  make(o, 30);
  const int rh = list.rowHeight();
  // The greatest downward scroll is the height of all 30 rows minus the viewport height.
  const int maximum = static_cast<int>(30 * rh - list.model().viewport().height);
  ASSERT_TRUE(list.verticalBar().visible());
  ASSERT_GT(maximum, 3 * rh);
  // One notch of -120 scrolls down three rows.
  wheel(-120);
  EXPECT_EQ(-3 * rh, list.scrollY());
  EXPECT_EQ(3 * rh, list.verticalBar().value());
  // Twelve more notches would add another 36 rows, so the offset is clamped at the maximum and the
  // last row ends at the viewport's bottom.
  for (int i = 0; i < 12; ++i) wheel(-120);
  EXPECT_EQ(-maximum, list.scrollY());
  // The last row ends at the bottom of the viewport.
  const RectF last = list.rowBounds(30);
  EXPECT_FLOAT_EQ(list.top() + list.model().viewport().bottom(), last.bottom());
  wheel(120);
  EXPECT_EQ(-maximum + 3 * rh, list.scrollY());
}

TEST_F(ListFixture, WheelDoesNothingWhileAllRowsFit) {
  ListOptions o = plainOptions();
  make(o, 3);
  ASSERT_FALSE(list.verticalBar().visible());
  wheel(-120);
  EXPECT_EQ(0, list.scrollY());
}

TEST_F(ListFixture, EnsureVisibleScrollsTheRowIntoView) {
  ListOptions o = plainOptions();
  make(o, 40);
  // ensureVisible returns 1 for an existing row and 0 for row 41 of 40. The 0.5 px slack allows
  // for float layout.
  EXPECT_EQ(1, list.ensureVisible(30));
  w.ui().pump();
  const RectF r = list.rowBounds(30);
  const RectF viewport = list.model().viewport();
  EXPECT_GE(r.y, list.top() + viewport.y);
  EXPECT_LE(r.bottom(), list.top() + viewport.bottom() + 0.5f);
  EXPECT_EQ(-list.scrollY(), list.verticalBar().value());
  EXPECT_EQ(0, list.ensureVisible(41));
  // A row above the view: scrolled back to the top, never past it.
  ASSERT_LT(list.scrollY(), 0);
  // Row 1 lies above the view, so the list scrolls up exactly to offset 0.
  list.ensureVisible(1);
  w.ui().pump();
  EXPECT_EQ(list.scrollY(), 0);
  EXPECT_GE(list.rowBounds(1).y, list.top() + viewport.y);
}

TEST_F(ListFixture, WheelAfterAPressOnTheBarStillScrollsTheRows) {
  ListOptions o = plainOptions();
  make(o, 40);
  ScrollBar& bar = list.verticalBar();
  ASSERT_TRUE(bar.visible());
  const RectF b = bar.bounds();
  const int x = static_cast<int>(b.x + b.width / 2), y = static_cast<int>(b.y + b.height / 2);
  w.ui().moveTo(x, y);
  // The click on the middle of the bar happens before the wheel, and the wheel must still scroll
  // the rows. The bar value must stay in step with scrollY.
  w.ui().click(x, y);
  w.ui().pump();
  const int before = list.scrollY();
  w.ui().post(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-120)) << 16, 0);
  w.ui().pump();
  EXPECT_LT(list.scrollY(), before);
  EXPECT_EQ(-list.scrollY(), bar.value());
}

// --- Mouse -----------------------------------------------------------------------------------

TEST_F(ListFixture, HoverAndSelectionArePaintedAndLeavingClearsOnlyTheHover) {
  ListOptions o = plainOptions();
  make(o, 5);
  const Point p2 = inRow(list, 2), p3 = inRow(list, 3);
  w.ui().moveTo(p2.x, p2.y);
  w.ui().pump();
  // The hovered row shows the hover fill. Clicking it turns the fill to the selected fill.
  EXPECT_COLOUR(kHoverFill, rowFill(w, list, 2));
  w.ui().click(p2.x, p2.y);
  w.ui().pump();
  EXPECT_COLOUR(kSelectedFill, rowFill(w, list, 2));
  w.ui().moveTo(p3.x, p3.y);
  w.ui().pump();
  EXPECT_COLOUR(kSelectedFill, rowFill(w, list, 2));
  EXPECT_COLOUR(kHoverFill, rowFill(w, list, 3));
  // tipText follows the hovered row's text.
  EXPECT_EQ("row 3", list.tipText());
  // Leaving the window clears the hover fill from row 3 but keeps row 2 selected.
  w.ui().leave();
  w.ui().pump();
  EXPECT_COLOUR(kSelectedFill, rowFill(w, list, 2));
  EXPECT_COLOUR(kBack, rowFill(w, list, 3));
}

// Rows inserted or deleted above keep the selected and the hovered row on the rows the user
// chose, painted where those rows now are.
TEST_F(ListFixture, SelectionAndHoverStayOnTheirRowsAcrossInsertAndDelete) {
  ListOptions o = plainOptions();
  make(o, 5);
  const Point p2 = inRow(list, 2), p3 = inRow(list, 3);
  w.ui().moveTo(p2.x, p2.y);
  w.ui().click(p2.x, p2.y);
  w.ui().moveTo(p3.x, p3.y);
  w.ui().pump();
  ASSERT_EQ(list.currentRowOf(), 2);
  ASSERT_EQ(list.model().hoverRow(), 3);
  EXPECT_COLOUR(kSelectedFill, rowFill(w, list, 2));
  struct Step {
    const char* name;
    std::function<void()> change;
    int current, hover;
  };
  // The steps are cumulative and start from current row 2 and hover row 3. Inserting at 1 moves
  // both down by one (3, 4). Inserting at 4 moves only the hover (3, 5). Deleting row 1 moves both
  // up (2, 4). Deleting the selected row clears the current row to 0 and moves the hover to 3.
  const Step steps[] = {
      {"insert above", [&] { list.insertRow(1, "new"); }, 3, 4},
      {"insert between", [&] { list.insertRow(4, "new"); }, 3, 5},
      {"delete above", [&] { list.deleteRow(1); }, 2, 4},
      {"delete the selected row", [&] { list.deleteRow(2); }, 0, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    w.ui().pump();
    EXPECT_EQ(list.currentRowOf(), s.current);
    EXPECT_EQ(list.model().hoverRow(), s.hover);
    if (s.current) EXPECT_COLOUR(kSelectedFill, rowFill(w, list, s.current));
    EXPECT_COLOUR(kHoverFill, rowFill(w, list, s.hover));
    // Every row that is neither current nor hovered must show the plain background.
    for (int row = 1; row <= list.rowCount(); ++row) {
      if (row != s.current && row != s.hover) EXPECT_COLOUR(kBack, rowFill(w, list, row)) << "row " << row;
    }
  }
}

TEST_F(ListFixture, ARowInsertedAboveTheViewRedrawsTheRowsShown) {
  ListOptions o = plainOptions();
  make(o, 40);
  list.ensureVisible(30);
  w.ui().pump();
  const int first = list.model().firstVisibleRow();
  ASSERT_GT(first, 1);
  // The row shown first is painted selected; one inserted above moves it down a row.
  list.currentRowOf(first);
  w.ui().pump();
  const RectF shown = list.rowBounds(first);
  const int x = static_cast<int>(shown.x) + 150, y = static_cast<int>(shown.y + shown.height / 2);
  EXPECT_COLOUR(kSelectedFill, w.framePixel(x, y));
  // Inserting at row 1 shifts every index down by one, but the scroll offset stays the same. The
  // old screen spot now holds the former row first - 1, which is unselected, so it must show
  // kBack.
  list.insertRow(1, "new");
  w.ui().pump();
  EXPECT_EQ(list.currentRowOf(), first + 1);
  EXPECT_COLOUR(kSelectedFill, rowFill(w, list, first + 1));
  EXPECT_NE(list.rowBounds(first + 1).y, shown.y);
  EXPECT_COLOUR(kBack, w.framePixel(x, y)) << "the frame shows the rows where they are now";
}

TEST_F(ListFixture, DoubleClickMakesTheRowCurrentBeforeTheOwnerHearsIt) {
  ListOptions o = plainOptions();
  make(o, 0, rectF(20, 20, 400, 200), {41, 200, 50, 0});
  for (int i = 1; i <= 4; ++i) {
    list.insertRow(std::nullopt, "类型");
    list.cellText(i, 4, "http://127.0.0.1/news/" + std::to_string(i));
  }
  w.ui().pump();
  std::vector<std::string> opened;
  // The handler reads currentRowOf when the event arrives. Getting row 3's link shows that the
  // double-clicked row became current first.
  list.bindEvent(kEventDoubleClick, [&](Control*, int, WPARAM, LPARAM) {
    opened.push_back(list.cellText(list.currentRowOf(), 4));
  });
  const Point p = inRow(list, 3);
  w.ui().moveTo(p.x, p.y);
  w.ui().doubleClick(p.x, p.y);
  w.ui().pump();
  EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1/news/3"}, opened);
  EXPECT_EQ(3, list.currentRowOf());
  EXPECT_TRUE(list.isSelected(3));
}

// --- Keys ------------------------------------------------------------------------------------

TEST_F(ListFixture, KeysMoveTheCurrentRowAndTheViewFollowsIt) {
  make(plainOptions(), 30);
  std::vector<int> announced;
  list.bindEvent(kEventCurrentItemChanged,
                 [&](Control*, int, WPARAM, LPARAM row) { announced.push_back(static_cast<int>(row)); });
  // A page is the number of whole rows that fit in the rows area. The asserts keep paging within
  // the 30 rows.
  const int page = static_cast<int>(list.model().rowsArea().height) / list.rowHeight();
  ASSERT_GT(page, 2);
  ASSERT_LT(page, 28);
  // The keyboard's focus lands on the first row of a list without a current one.
  w.host().input().focus(&list, true);
  w.ui().pump();
  EXPECT_EQ(list.currentRowOf(), 1);
  struct Step {
    WPARAM key;
    int row;
  };
  // Right and Left move like Down and Up. Down on row 30 and Up on row 1 leave the row unchanged,
  // and neither appears in the announced list. PageUp and PageDown move by one page from the
  // current row.
  const Step steps[] = {
      {VK_DOWN, 2},   {VK_DOWN, 3},           {VK_UP, 2},       {VK_RIGHT, 3},    {VK_LEFT, 2},
      {VK_END, 30},   {VK_DOWN, 30},          {VK_PRIOR, 30 - page}, {VK_HOME, 1}, {VK_UP, 1},
      {VK_NEXT, 1 + page}, {VK_NEXT, 1 + 2 * page},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key << " to row " << step.row);
    w.ui().keyDown(step.key);
    EXPECT_EQ(list.currentRowOf(), step.row);
    EXPECT_TRUE(list.isSelected(step.row));
    int selected = 0;
    for (int row = 1; row <= list.rowCount(); ++row) selected += list.isSelected(row) ? 1 : 0;
    // Each key leaves exactly one row selected, wholly inside the list and painted with the
    // selected fill.
    EXPECT_EQ(selected, 1);
    // Wholly in view, painted as the selected row.
    const RectF r = list.rowBounds(step.row);
    EXPECT_GE(r.y, list.top());
    EXPECT_LE(r.y + r.height, list.top() + list.height());
    EXPECT_COLOUR(kSelectedFill, rowFill(w, list, step.row));
  }
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 2, 3, 2, 30, 30 - page, 1, 1 + page, 1 + 2 * page}));
}

TEST_F(ListFixture, EnterOpensTheCurrentRowAsADoubleClickDoesAndOtherKeysPassOn) {
  make(plainOptions(), 0, rectF(20, 20, 400, 200), {41, 200, 50, 0});
  for (int i = 1; i <= 4; ++i) {
    list.insertRow(std::nullopt, "类型");
    list.cellText(i, 4, "http://127.0.0.1/news/" + std::to_string(i));
  }
  std::vector<std::string> opened;
  list.bindEvent(kEventDoubleClick, [&](Control*, int, WPARAM, LPARAM) {
    opened.push_back(list.cellText(list.currentRowOf(), 4));
  });
  int clicks = 0;
  list.onItemClick([&](Control*, ListControl*, int, int) { ++clicks; });
  w.ui().pump();
  w.host().input().focus(&list, true);
  // Focusing made row 1 current, so the first Enter opens row 1. After two Down keys, the second
  // Enter opens row 3.
  w.ui().keyDown(VK_RETURN);
  w.ui().keyDown(VK_DOWN);
  w.ui().keyDown(VK_DOWN);
  w.ui().keyDown(VK_RETURN);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1/news/1", "http://127.0.0.1/news/3"}));
  EXPECT_EQ(clicks, 2);  // the release after each double click, as the mouse's
  EXPECT_EQ(list.currentRowOf(), 3);
  // Tab is not the list's: the focus walks on (to nothing else here, so it stays).
  w.ui().keyDown(VK_TAB);
  EXPECT_EQ(w.host().input().focused(), &list);
}

TEST_F(ListFixture, KeysOnAnEmptyListDoNothing) {
  make(plainOptions(), 0);
  std::vector<std::string> opened;
  list.bindEvent(kEventDoubleClick, [&](Control*, int, WPARAM, LPARAM) { opened.push_back("opened"); });
  w.host().input().focus(&list, true);
  // With no rows, moving, paging and Enter leave no current row and raise no double click.
  for (WPARAM key : {VK_DOWN, VK_END, VK_NEXT, VK_RETURN}) w.ui().keyDown(key);
  EXPECT_EQ(list.currentRowOf(), 0);
  EXPECT_TRUE(opened.empty());
}

TEST_F(ListFixture, HandlersHearPressesAndClicks) {
  ListOptions o = plainOptions();
  make(o, 4);
  std::vector<std::string> heard;
  auto record = [&heard](const char* name) {
    // Each entry records the handler name, row and value, and whether the parent argument was
    // non-null.
    return [&heard, name](Control* parent, ListControl*, int row, int value) {
      heard.push_back(std::string(name) + " " + std::to_string(row) + " " + std::to_string(value) +
                      (parent ? " child" : " top"));
    };
  };
  list.onItemPress(record("press"));
  list.onItemClick(record("click"));
  list.onItemRightClick(record("right"));
  const Point p = inRow(list, 2);
  w.ui().moveTo(p.x, p.y);
  w.ui().click(p.x, p.y);
  w.ui().rightClick(p.x, p.y);
  w.ui().pump();
  // A left click reports a press and then a click. A right click reports a press and then a right
  // click.
  EXPECT_EQ((std::vector<std::string>{"press 2 0 top", "click 2 0 top", "press 2 0 top", "right 2 0 top"}), heard);
  // A press on one row and a release on another clicks nothing.
  heard.clear();
  const Point q = inRow(list, 3);
  // A press on row 2 released over row 3 reports only the press.
  w.ui().press(p.x, p.y);
  w.ui().release(q.x, q.y);
  w.ui().pump();
  EXPECT_EQ((std::vector<std::string>{"press 2 0 top"}), heard);
}

TEST_F(ListFixture, ShiftPressSelectsARangeFromTheCurrentRow) {
  ListOptions o = plainOptions();
  o.singleSelect = false;
  make(o, 8);
  // Row 5 becomes current. A shift press on 2 then selects 5 down to 2, listed from the current
  // row outward, and row 5 stays current.
  pressWith(5, 0);
  pressWith(2, MK_SHIFT);
  EXPECT_EQ((Rows{5, 4, 3, 2}), list.selectedRows());
  EXPECT_EQ(5, list.currentRowOf());
  for (int r : {2, 3, 4, 5}) EXPECT_COLOUR(kSelectedFill, rowFill(w, list, r)) << r;
  EXPECT_COLOUR(kBack, rowFill(w, list, 6));
  // Control presses toggle single rows without touching the range. Row 7 is appended to the list,
  // and row 3 is removed and repainted plain.
  pressWith(7, MK_CONTROL);
  EXPECT_EQ((Rows{5, 4, 3, 2, 7}), list.selectedRows());
  pressWith(3, MK_CONTROL);
  EXPECT_EQ((Rows{5, 4, 2, 7}), list.selectedRows());
  EXPECT_COLOUR(kBack, rowFill(w, list, 3));
}

TEST_F(ListFixture, CheckBoxPressTogglesWithoutSelecting) {
  ListOptions o = plainOptions();
  o.checkBoxes = true;
  make(o, 4);
  std::vector<std::pair<int, int>> changes;
  int presses = 0;
  list.onCheckChange([&](Control*, ListControl*, int row, int value) { changes.push_back({row, value}); });
  list.onItemPress([&](Control*, ListControl*, int, int) { ++presses; });
  const RectF r = list.rowBounds(3);
  // This point is 9 px inside the row's left edge, on the check box.
  const int bx = static_cast<int>(r.x) + 1 + 8, by = static_cast<int>(r.y + r.height / 2);
  w.ui().moveTo(bx, by);
  w.ui().click(bx, by);
  w.ui().pump();
  EXPECT_TRUE(list.checked(3));
  // Toggling reports the row and its new state (1 for checked). It raises no press and neither
  // selects nor makes the row current.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}}), changes);
  EXPECT_EQ(0, presses);
  EXPECT_EQ(0, list.currentRowOf());
  EXPECT_FALSE(list.isSelected(3));
  w.ui().click(bx, by);
  w.ui().pump();
  EXPECT_FALSE(list.checked(3));
  // A press on the text beside the box selects as usual.
  const Point p = inRow(list, 3, 60);
  w.ui().moveTo(p.x, p.y);
  w.ui().click(p.x, p.y);
  w.ui().pump();
  EXPECT_EQ(3, list.currentRowOf());
  EXPECT_EQ(1, presses);
  EXPECT_FALSE(list.checked(3));
}

// --- Operations reach the screen -------------------------------------------------------------

TEST_F(ListFixture, CurrentRowOfRepaintsOldAndNewRows) {
  ListOptions o = plainOptions();
  o.singleSelect = false;
  make(o, 5);
  list.selectRow(2);
  list.selectRow(4);
  w.ui().pump();
  EXPECT_COLOUR(kSelectedFill, rowFill(w, list, 4));
  // Making row 3 current repaints the earlier selected rows 2 and 4 plain. The test expects
  // selectedRows() to come back empty afterwards.
  EXPECT_EQ(3, list.currentRowOf(3));
  w.ui().pump();
  EXPECT_COLOUR(kSelectedFill, rowFill(w, list, 3));
  EXPECT_COLOUR(kBack, rowFill(w, list, 2));
  EXPECT_COLOUR(kBack, rowFill(w, list, 4));
  EXPECT_TRUE(list.selectedRows().empty());
}

TEST_F(ListFixture, DeletingARowMovesTheRowsBelowUp) {
  ListOptions o = plainOptions();
  o.singleSelect = false;
  make(o, 6);
  for (int r : {1, 3, 5}) list.selectRow(r);
  // Rows 3 and 5 move up to 2 and 4. The old last position, row 6, must show only the background.
  list.deleteRow(2);
  w.ui().pump();
  EXPECT_EQ((Rows{1, 2, 4}), list.selectedRows());
  for (int r = 1; r <= 5; ++r) {
    const bool selected = r == 1 || r == 2 || r == 4;
    EXPECT_COLOUR(selected ? kSelectedFill : kBack, rowFill(w, list, r)) << r;
  }
  EXPECT_COLOUR(kBack, rowFill(w, list, 6));
}

TEST_F(ListFixture, DeleteAllRowsLeavesAnEmptyList) {
  ListOptions o = plainOptions();
  make(o, 30);
  // One wheel notch first, so that deleting all rows must also reset the scroll offset and hide
  // the bar.
  wheel(-120);
  list.deleteAllRows();
  w.ui().pump();
  EXPECT_EQ(0, list.rowCount());
  EXPECT_EQ(0, list.scrollY());
  EXPECT_FALSE(list.verticalBar().visible());
  EXPECT_COLOUR(kBack, rowFill(w, list, 1));
}

TEST(ListViews, IconAndListViewsHaveNoHeaderAndTheirOwnRowSizes) {
  TestWindow w(TestWindow::plainHost(kWindowColour), bigWindow());
  struct Case {
    int view;
    bool tiles;
  };
  // Both views are created with default options, yet each must report a hidden header and no grid
  // lines. In icon view, items sit side by side on one row. In list view, items stack and are 296
  // px wide, which is the 300 px list less its 2 px insets on each side.
  for (const Case c : {Case{kIconView, true}, Case{kListView, false}}) {
    ListControl list;
    ListOptions o;
    o.viewMode = c.view;
    list.create(w.hwnd(), rectF(10, 10, 300, 200), o);
    list.insertColumn(std::nullopt, "c", 80);
    for (int i = 0; i < 7; ++i) list.insertRow(std::nullopt, "item");
    w.ui().pump();
    EXPECT_TRUE(list.model().headerHidden()) << c.view;
    EXPECT_EQ(0, list.gridLines()) << c.view;
    const RectF second = list.rowBounds(2);
    if (c.tiles) {
      EXPECT_EQ(list.rowBounds(1).y, second.y);
      EXPECT_GT(second.x, list.rowBounds(1).x);
    } else {
      EXPECT_EQ(list.rowBounds(1).x, second.x);
      EXPECT_EQ(296, second.width);
    }
  }
}

}  // namespace
}  // namespace xh
