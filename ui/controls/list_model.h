#pragma once
// ListModel: the rows, columns, selection and geometry of a list control, without any window.
// ListControl owns one and turns what its operations answer into painting and scroll bars.
//
// Indexes of rows and columns are 1-based; an index out of range makes an operation do
// nothing and answer 0, false or an empty value. Text is GBK.
//
//   Columns ......... insertColumn, deleteColumn, columnTitle/Width/Alignment/Image
//   Rows ............ insertRow, deleteRow, deleteAllRows, cells, data, colour, state, checked
//   Selection ....... makeCurrent, selectRow, deselectRow, press, hover, hotTrackTo
//   Finding ......... findText, findData
//   Geometry ........ computeLayout, rowRect, rowAtOffset, visibleRange, hitTest
//   Scrolling ....... horizontalBar, verticalBar, wheel, ensureVisibleTarget
//
// Geometry by view (rows area = the control inset by 2 px, less the header):
//   view      row rectangle (canvas)                    content width          wheel step
//   report    (0, (r-1) h + scrollY, contentWidth, h)   sum of widths (+12)    3 h
//   icon      tile k of line n: (k w, n h + scrollY)    viewport width         h
//   list      (0, (r-1) h + scrollY, viewport width, h) viewport width         h
#include "ui/primitives/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

enum ListView : int { kReportView = 0, kIconView = 1, kListView = 2 };
enum RowState : int { kRowNormal = 0, kRowHover = 1, kRowSelected = 4 };
enum ColumnAlignment : int { kAlignNear = 0, kAlignCentre = 1, kAlignFar = 2 };

struct ListColumn {
  std::string title;
  int alignment = kAlignNear;
  int width = 50;  // 0 hides the column; its cells still carry text
  int image = -1;  // index in the small image list
};

struct ListRow {
  std::vector<std::string> cells;  // one per column
  std::vector<int> images;         // one per column; -1 none
  int state = kRowNormal;
  std::intptr_t data = 0;
  int indent = 0;  // first-cell indent, in image widths
  ColourWord colour = 0;
  bool checked = false;
  // Where painting put the check box: host-window pixels, x without the horizontal scroll.
  float checkX = 0, checkY = 0;
};

// Rows whose look changed and must be drawn again; `all` asks for every visible row.
struct RowChanges {
  std::vector<int> rows;
  bool all = false;
  void add(int row) { rows.push_back(row); }
};

// What the pointer over the rows means for the list: rows to redraw, a new tooltip text,
// and a row the owner's press handler must hear about (hot tracking).
struct HoverResult {
  RowChanges changes;
  std::optional<std::string> tooltip;
  int pressedRow = 0;
};

struct ScrollBarUpdate {
  bool show = false;
  int maximum = 0;
};

struct ListHit {
  int row = 0;
  int column = 1;
};

// Sizes the layout depends on that only a window can measure.
struct ListMetrics {
  float fontHeight = 12;
  int smallIconHeight = 0;  // 0 without a small image list
  int largeIconHeight = 0;  // 0 without a large image list
};

inline constexpr int kScrollBarThickness = 10;
inline constexpr int kCheckBoxSize = 17;

class ListModel {
 public:
  // --- Set-up ----------------------------------------------------------------------------------

  int viewMode() const { return viewMode_; }
  void setViewMode(int mode) { viewMode_ = mode; }
  bool headerHidden() const { return headerHidden_; }
  void setHeaderHidden(bool hidden) { headerHidden_ = hidden; }
  bool singleSelect() const { return singleSelect_; }
  void setSingleSelect(bool value) { singleSelect_ = value; }
  bool hotTrack() const { return hotTrack_; }
  void setHotTrack(bool value) { hotTrack_ = value; }
  ColourWord textColour() const { return textColour_; }
  void setTextColour(ColourWord colour) { textColour_ = colour; }

  // --- Columns ---------------------------------------------------------------------------------

  // Appends without an index (or index 0), else inserts before index (1 .. count + 1; other
  // values insert nothing). The alignment is taken only when a column already exists, so the
  // first column is always near-aligned. Answers the new column's index, or 0.
  int insertColumn(std::optional<int> index, std::string_view title, int width = 50,
                   std::optional<int> alignment = std::nullopt, int image = -1);
  bool deleteColumn(int index);
  int columnCount() const { return static_cast<int>(columns_.size()); }
  const ListColumn* column(int index) const;
  const std::vector<ListColumn>& columns() const { return columns_; }
  bool setColumnTitle(int index, std::string_view title);
  bool setColumnWidth(int index, int width);
  bool setColumnImage(int index, int image);
  bool setColumnAlignment(int index, int alignment);

  // --- Rows ------------------------------------------------------------------------------------

  // Nothing without a column. Appends without an index, else inserts before index (1 ..
  // count + 1); selected rows at or after it move down. Answers the row's index, or 0.
  int insertRow(std::optional<int> index, std::string_view text, std::optional<int> image = std::nullopt,
                std::intptr_t data = 0, int indent = 0, std::optional<ColourWord> colour = std::nullopt);
  bool deleteRow(int index);
  void deleteAllRows();
  int rowCount() const { return static_cast<int>(rows_.size()); }
  bool validRow(int index) const { return index >= 1 && index <= rowCount(); }
  bool validColumn(int index) const { return index >= 1 && index <= columnCount(); }
  const ListRow* row(int index) const;

  std::string cellText(int row, int column = 1) const;
  bool setCellText(int row, int column, std::string_view text);
  int cellImage(int row, int column = 1) const;
  bool setCellImage(int row, int column, int image);
  std::intptr_t rowData(int row) const;
  bool setRowData(int row, std::intptr_t value);
  ColourWord rowColour(int row) const;
  bool setRowColour(int row, ColourWord colour);
  int rowState(int row) const;
  bool setRowState(int row, int state);
  bool checked(int row) const;
  // Answers whether the flag changed.
  bool setChecked(int row, bool value);
  bool setCheckBoxPosition(int row, float x, float y);

  // --- Current row and selection ---------------------------------------------------------------

  int currentRow() const { return currentRow_; }
  int hoverRow() const { return hoverRow_; }
  int hoverColumn() const { return hoverColumn_; }
  const std::vector<int>& selection() const { return selection_; }
  int selectedCount() const { return static_cast<int>(selection_.size()); }
  bool isSelected(int row) const { return rowState(row) == kRowSelected; }
  // 1-based place in the selection, 0 when not selected.
  int selectionPosition(int row) const;

  // Empties the selection, unmarks the old current row and marks `row` (0 when invalid).
  RowChanges makeCurrent(int row);
  // Multiple selection only: 0 when refused, 1 when the row is (now) selected.
  int selectRow(int row, RowChanges* changes);
  bool deselectRow(int row, RowChanges* changes);

  // A button went down over `row` (not over its check box): the selection rules of single
  // and multiple selection with Ctrl and Shift. A Shift-press leaves the current row as it was.
  RowChanges press(int row, bool leftButton, bool ctrl, bool shift);
  // The pointer is over `row` (0: over no row) in `column`.
  HoverResult hover(int row, int column);
  // The pointer left the list: only a hover highlight goes.
  RowChanges clearHover();

  // --- Finding ---------------------------------------------------------------------------------

  // From `start` to the end; column -1 tests every cell in report view (only the first cell
  // in the other views). Not exact: contains the text, ignoring the case of Latin letters.
  int findText(std::string_view text, int start = 1, bool exact = true, int column = 1) const;
  int findData(int start, std::intptr_t value) const;

  // --- Geometry --------------------------------------------------------------------------------

  // Control-relative rectangles and row sizes for a control of width x height.
  void computeLayout(float width, float height, const ListMetrics& metrics);
  const RectF& clientRect() const { return clientRect_; }
  const RectF& headerRect() const { return headerRect_; }
  const RectF& rowsArea() const { return rowsArea_; }
  const RectF& viewport() const { return viewport_; }
  float headerHeight() const { return headerRect_.height; }
  int rowHeight() const { return rowHeight_; }
  int itemWidth() const { return itemWidth_; }
  int itemsPerLine() const { return itemsPerLine_; }
  // For tests and owners that size rows themselves.
  void setRowHeight(int height) { rowHeight_ = height; }
  void setViewport(const RectF& viewport) { viewport_ = viewport; }
  void setRowsArea(const RectF& area) { rowsArea_ = area; }

  float contentWidth() const { return contentWidth_; }
  float contentHeight() const { return contentHeight_; }
  void recomputeContentWidth();
  void recomputeContentHeight();
  int columnsWidth() const;

  int scrollX() const { return scrollX_; }
  int scrollY() const { return scrollY_; }
  void setScrollX(int value) { scrollX_ = value; }
  void setScrollY(int value) { scrollY_ = value; }

  // Canvas coordinates: rows scroll vertically by scrollY inside it.
  RectF rowRect(int row) const;
  int rowAtOffset(float y) const;
  // Sets first and last visible row for the current scroll offset and viewport.
  void visibleRange();
  int firstVisibleRow() const { return firstVisibleRow_; }
  int lastVisibleRow() const { return lastVisibleRow_; }
  bool isVisibleRow(int row) const { return row >= firstVisibleRow_ && row <= lastVisibleRow_; }
  void setVisibleRows(int first, int last) {
    firstVisibleRow_ = first;
    lastVisibleRow_ = last;
  }

  // (x, y) relative to the control. Row 0 when no row is there.
  ListHit hitTest(float x, float y, bool wantColumn) const;
  // Whether (x, y), in host-window pixels, is on the row's check box.
  bool onCheckBox(int row, float x, float y) const;

  // --- Scrolling -------------------------------------------------------------------------------

  // Report view shows the horizontal bar when the columns are wider than the rows area; the
  // viewport loses the bar's height. A bar that goes away takes the horizontal scroll with it.
  ScrollBarUpdate horizontalBar();
  // Shows the vertical bar while the content is taller than the viewport (the viewport then
  // loses the bar's width); hiding it scrolls back to the top. `scrolledBack` tells whether
  // scrollY went back to 0, `viewportChanged` whether the viewport width changed.
  ScrollBarUpdate verticalBar(bool* scrolledBack = nullptr, bool* viewportChanged = nullptr);
  int wheelStep() const { return viewMode_ == kReportView ? 3 * rowHeight_ : rowHeight_; }
  // Scrolls by one notch (delta > 0 up) within the content; answers whether scrollY changed.
  bool wheel(int delta);
  // Keeps scrollY within the content; answers whether it changed.
  bool clampScrollY();
  // The offset that brings the row into view, never negative nor beyond `maximum`; nothing
  // when it is already visible.
  std::optional<int> ensureVisibleTarget(int row, int maximum) const;

 private:
  ListRow* mutableRow(int index);
  void markState(int row, int state, RowChanges& changes);

  int viewMode_ = kReportView;
  bool headerHidden_ = false;
  bool singleSelect_ = true;
  bool hotTrack_ = false;
  ColourWord textColour_ = argb(0, 210);

  std::vector<ListColumn> columns_;
  std::vector<ListRow> rows_;
  std::vector<int> selection_;

  RectF clientRect_, rowsArea_, viewport_, headerRect_;
  int scrollX_ = 0, scrollY_ = 0;
  int firstVisibleRow_ = 0, lastVisibleRow_ = 0;
  // Every field that holds a row number: renumbered when rows are inserted or deleted.
  std::vector<int*> rowNumbersKept();

  int hoverRow_ = 0, hoverColumn_ = 0;
  int currentRow_ = 0;
  int itemWidth_ = 0;
  int rowHeight_ = 0;
  float contentWidth_ = 0, contentHeight_ = 0;
  int itemsPerLine_ = 1;
};

}  // namespace xh
