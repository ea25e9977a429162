/*
 * ListModel keeps a list's columns, rows, selection, hover and geometry without any window,
 * numbering rows and columns from 1, with 0 meaning none. Each row holds one cell text and one
 * image per column, so column insertions and deletions touch every row. Selection and hover calls
 * return RowChanges naming only the rows whose state really changed, so the caller redraws just
 * those. computeLayout sets the client, header and rows areas and the row height; horizontalBar
 * and verticalBar then shrink the viewport for the bars and pull the scroll offsets back in range.
 * visibleRange, hitTest and rowRect all read the viewport and the scroll offsets, which
 * clampScrollY keeps at zero or below.
 */
#include "ui/controls/list_model.h"

#include <algorithm>
#include <cmath>

namespace xh {

namespace {

// Float sizes count as larger only by more than this, so rounding noise never shows a scroll bar.
constexpr float kTolerance = 1e-7f;
// The client rectangle sits this far inside every edge: a 200 x 150 control gives {2, 2, 196,
// 146}.
constexpr int kClientInset = 2;
constexpr int kHeaderPadding = 6;
constexpr int kWideColumnsExtra = 12;  // room past the last column when the columns scroll

// Latin letters folded to lower case; the two bytes of a GBK character are kept as they are,
// so a trail byte that looks like a letter is never changed.
std::string foldCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    // A byte of 0x81 or more leads a two-byte character, so the next byte is skipped as well.
    if (c >= 0x81) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// Exact matching compares whole cells byte for byte, case included; otherwise it is a case-folded
// substring test, where empty text matches every cell.
bool cellMatches(const std::string& cell, std::string_view text, bool exact) {
  if (exact) return cell == text;
  return foldCase(cell).find(foldCase(text)) != std::string::npos;
}

}  // namespace

// --- Columns ---------------------------------------------------------------------------------

int ListModel::insertColumn(std::optional<int> index, std::string_view title, int width,
                            std::optional<int> alignment, int image) {
  // An absent index or 0 appends; 1 to count + 1 inserts before that column; anything else returns
  // 0. With 3 columns, index 4 appends and index 5 fails.
  const int count = columnCount();
  int at = count + 1;
  if (index && *index != 0) {
    if (*index < 1 || *index > count + 1) return 0;
    at = *index;
  }
  ListColumn c;
  c.title = std::string(title);
  c.width = width;
  c.image = image;
  // The first column keeps ListColumn's default alignment even when one is given.
  if (alignment && count > 0) c.alignment = *alignment;
  columns_.insert(columns_.begin() + (at - 1), std::move(c));
  // A new column has no picture in any row: index 0 would show the first image everywhere.
  for (ListRow& r : rows_) {
    r.cells.insert(r.cells.begin() + (at - 1), std::string());
    r.images.insert(r.images.begin() + (at - 1), -1);
  }
  // A wider set of columns can make the content wider than the rows area.
  recomputeContentWidth();
  return at;
}

// Rows lose the cell and image at the same place, so every row keeps one cell per column.
bool ListModel::deleteColumn(int index) {
  if (!validColumn(index)) return false;
  columns_.erase(columns_.begin() + (index - 1));
  for (ListRow& r : rows_) {
    r.cells.erase(r.cells.begin() + (index - 1));
    r.images.erase(r.images.begin() + (index - 1));
  }
  recomputeContentWidth();
  return true;
}

const ListColumn* ListModel::column(int index) const {
  return validColumn(index) ? &columns_[index - 1] : nullptr;
}

bool ListModel::setColumnTitle(int index, std::string_view title) {
  if (!validColumn(index)) return false;
  columns_[index - 1].title = std::string(title);
  return true;
}

bool ListModel::setColumnWidth(int index, int width) {
  if (!validColumn(index)) return false;
  columns_[index - 1].width = width;
  recomputeContentWidth();
  return true;
}

bool ListModel::setColumnImage(int index, int image) {
  if (!validColumn(index)) return false;
  columns_[index - 1].image = image;
  return true;
}

bool ListModel::setColumnAlignment(int index, int alignment) {
  if (!validColumn(index)) return false;
  columns_[index - 1].alignment = alignment;
  return true;
}

int ListModel::columnsWidth() const {
  int sum = 0;
  for (const ListColumn& c : columns_) sum += c.width;
  return sum;
}

// Outside report view the content is exactly as wide as the viewport. In report view, columns
// summing to 350 over a 300-wide rows area give 362; columns summing to 280 give 300.
void ListModel::recomputeContentWidth() {
  if (viewMode_ != kReportView) {
    contentWidth_ = viewport_.width;
    return;
  }
  const auto sum = static_cast<float>(columnsWidth());
  contentWidth_ = sum - rowsArea_.width > kTolerance ? sum + kWideColumnsExtra : rowsArea_.width;
}

// Icon view counts lines rounded up: 10 rows at 4 per line take 3 lines. At least one per line
// keeps a viewport narrower than one tile from dividing by zero.
void ListModel::recomputeContentHeight() {
  const int n = rowCount();
  if (viewMode_ == kIconView) {
    const int perLine = std::max(1, itemsPerLine_);
    contentHeight_ = static_cast<float>((n + perLine - 1) / perLine * rowHeight_);
  } else {
    contentHeight_ = static_cast<float>(n * rowHeight_);
  }
}

// --- Rows ------------------------------------------------------------------------------------

int ListModel::insertRow(std::optional<int> index, std::string_view text, std::optional<int> image,
                         std::intptr_t data, int indent, std::optional<ColourWord> colour) {
  // A row needs a first cell, so nothing is inserted before a column exists.
  if (columns_.empty()) return 0;
  const int count = rowCount();
  int at = count + 1;
  if (index) {
    // A given index must lie in 1..count + 1; 0 fails here, and an absent index appends.
    if (*index < 1 || *index > count + 1) return 0;
    at = *index;
  }
  ListRow r;
  r.cells.assign(columns_.size(), std::string());
  r.images.assign(columns_.size(), -1);
  r.cells[0] = std::string(text);
  if (image) r.images[0] = *image;
  r.data = data;
  r.indent = indent;
  // Without a colour the row takes the model's text colour.
  r.colour = colour.value_or(textColour_);
  rows_.insert(rows_.begin() + (at - 1), std::move(r));
  // Row numbers at and below the new row move down one: the selection, the current and the
  // hovered row stay on the rows they were on.
  for (int* s : rowNumbersKept()) {
    if (*s >= at) ++*s;
  }
  recomputeContentHeight();
  return at;
}

bool ListModel::deleteRow(int index) {
  if (!validRow(index)) return false;
  // The deleted row leaves the selection, the current and the hovered row before the renumbering,
  // or its neighbour would inherit them. Selection {3, 5} minus row 3 becomes {4}.
  std::erase(selection_, index);
  if (currentRow_ == index) currentRow_ = 0;
  if (hoverRow_ == index) hoverRow_ = 0;
  for (int* s : rowNumbersKept()) {
    if (*s > index) --*s;
  }
  rows_.erase(rows_.begin() + (index - 1));
  // Icon view content is as wide as the viewport.
  if (viewMode_ == kIconView) contentWidth_ = viewport_.width;
  // Icon view too: the tiles left may need fewer lines.
  recomputeContentHeight();
  return true;
}

// The pointers point into selection_, so they hold only until selection_ next changes; they are
// used at once.
std::vector<int*> ListModel::rowNumbersKept() {
  std::vector<int*> numbers{&currentRow_, &hoverRow_};
  for (int& s : selection_) numbers.push_back(&s);
  return numbers;
}

// Columns stay; rows, selection, scroll offsets and the visible range all reset.
void ListModel::deleteAllRows() {
  rows_.clear();
  selection_.clear();
  firstVisibleRow_ = lastVisibleRow_ = 0;
  hoverRow_ = currentRow_ = 0;
  scrollX_ = scrollY_ = 0;
  contentHeight_ = 0;
}

const ListRow* ListModel::row(int index) const { return validRow(index) ? &rows_[index - 1] : nullptr; }
ListRow* ListModel::mutableRow(int index) { return validRow(index) ? &rows_[index - 1] : nullptr; }

// An invalid row or column gives an empty string.
std::string ListModel::cellText(int row, int column) const {
  if (!validRow(row) || !validColumn(column)) return {};
  return rows_[row - 1].cells[column - 1];
}

bool ListModel::setCellText(int row, int column, std::string_view text) {
  if (!validRow(row) || !validColumn(column)) return false;
  rows_[row - 1].cells[column - 1] = std::string(text);
  return true;
}

// An invalid row or column gives 0, not the -1 that marks a cell without a picture.
int ListModel::cellImage(int row, int column) const {
  if (!validRow(row) || !validColumn(column)) return 0;
  return rows_[row - 1].images[column - 1];
}

bool ListModel::setCellImage(int row, int column, int image) {
  if (!validRow(row) || !validColumn(column)) return false;
  rows_[row - 1].images[column - 1] = image;
  return true;
}

std::intptr_t ListModel::rowData(int row) const { return validRow(row) ? rows_[row - 1].data : 0; }

bool ListModel::setRowData(int row, std::intptr_t value) {
  ListRow* r = mutableRow(row);
  if (!r) return false;
  r->data = value;
  return true;
}

ColourWord ListModel::rowColour(int row) const { return validRow(row) ? rows_[row - 1].colour : 0; }

bool ListModel::setRowColour(int row, ColourWord colour) {
  ListRow* r = mutableRow(row);
  if (!r) return false;
  r->colour = colour;
  return true;
}

int ListModel::rowState(int row) const { return validRow(row) ? rows_[row - 1].state : 0; }

bool ListModel::setRowState(int row, int state) {
  ListRow* r = mutableRow(row);
  if (!r) return false;
  r->state = state;
  return true;
}

bool ListModel::checked(int row) const { return validRow(row) && rows_[row - 1].checked; }

// False also when the value is unchanged, so a real change can be told apart from a repeated one.
bool ListModel::setChecked(int row, bool value) {
  ListRow* r = mutableRow(row);
  if (!r || r->checked == value) return false;
  r->checked = value;
  return true;
}

// The position is stored without horizontal scrolling; onCheckBox adds scrollX_ back.
bool ListModel::setCheckBoxPosition(int row, float x, float y) {
  ListRow* r = mutableRow(row);
  if (!r) return false;
  r->checkX = x;
  r->checkY = y;
  return true;
}

// --- Current row and selection ---------------------------------------------------------------

void ListModel::markState(int row, int state, RowChanges& changes) {
  // Rows already in the state, and invalid rows, are not recorded, so the changes hold only rows
  // that look different now.
  ListRow* r = mutableRow(row);
  if (!r || r->state == state) return;
  r->state = state;
  changes.add(row);
}

// The 1-based place in the order rows were selected, or 0 when the row is not selected.
int ListModel::selectionPosition(int row) const {
  auto it = std::find(selection_.begin(), selection_.end(), row);
  return it == selection_.end() ? 0 : static_cast<int>(it - selection_.begin()) + 1;
}

// Clears the whole selection and marks the new current row selected without adding it to
// selection_; an invalid row or 0 leaves no current row.
RowChanges ListModel::makeCurrent(int row) {
  RowChanges changes;
  // The rows that stop being selected are drawn again too, or they would still look selected.
  for (int s : selection_) markState(s, kRowNormal, changes);
  selection_.clear();
  if (currentRow_) markState(currentRow_, kRowNormal, changes);
  currentRow_ = validRow(row) ? row : 0;
  if (currentRow_) markState(currentRow_, kRowSelected, changes);
  return changes;
}

// Refused in single-select mode; a row already selected returns 1 with no change. Without a
// changes list the marks go to a throwaway one.
int ListModel::selectRow(int row, RowChanges* changes) {
  if (singleSelect_ || !validRow(row)) return 0;
  if (selectionPosition(row)) return 1;
  selection_.push_back(row);
  RowChanges local;
  markState(row, kRowSelected, changes ? *changes : local);
  return 1;
}

bool ListModel::deselectRow(int row, RowChanges* changes) {
  if (!selectionPosition(row)) return false;
  std::erase(selection_, row);
  RowChanges local;
  markState(row, kRowNormal, changes ? *changes : local);
  return true;
}

RowChanges ListModel::press(int row, bool leftButton, bool ctrl, bool shift) {
  RowChanges changes;
  if (!validRow(row)) return changes;
  if (singleSelect_) {
    // In single-select mode a press counts only on the hovered row, so the mouse-move hover has to
    // come first.
    if (row == hoverRow_) {
      if (currentRow_ && currentRow_ != row) markState(currentRow_, kRowNormal, changes);
      markState(row, kRowSelected, changes);
    }
  } else if (ctrl) {
    if (isSelected(row)) {
      markState(row, kRowNormal, changes);
      std::erase(selection_, row);
    } else {
      markState(row, kRowSelected, changes);
      if (!selectionPosition(row)) selection_.push_back(row);
    }
  } else if (shift) {
    for (int s : selection_) markState(s, kRowNormal, changes);
    selection_.clear();
    // Without a current row the range starts at the first row.
    const int from = validRow(currentRow_) ? currentRow_ : 1;
    const int step = row >= from ? 1 : -1;
    for (int r = from;; r += step) {
      markState(r, kRowSelected, changes);
      selection_.push_back(r);
      if (r == row) break;
    }
    // The whole list is flagged for redrawing.
    changes.all = true;
    return changes;
  } else {
    const bool wasSelected = isSelected(row);
    // A left press, or a right press on an unselected row, makes this row the only selection; a
    // right press on a selected row leaves the selection as it is.
    if (leftButton || !wasSelected) {
      for (int s : selection_) {
        if (s != row) markState(s, kRowNormal, changes);
      }
      selection_.clear();
      if (currentRow_ && currentRow_ != row) markState(currentRow_, kRowNormal, changes);
      selection_.push_back(row);
      if (!wasSelected) markState(row, kRowSelected, changes);
    }
  }
  currentRow_ = row;
  return changes;
}

// An invalid row clears the hover and sets an empty tooltip.
HoverResult ListModel::hover(int row, int column) {
  HoverResult result;
  if (!validRow(row)) {
    result.tooltip = std::string();
    result.changes = clearHover();
    return result;
  }
  // With hot tracking, hovering makes the row current and selected and reports it as pressedRow.
  if (hotTrack_) {
    if (row != currentRow_) {
      result.pressedRow = row;
      if (currentRow_) markState(currentRow_, kRowNormal, result.changes);
      markState(row, kRowSelected, result.changes);
      currentRow_ = row;
    }
    return result;
  }
  // The tooltip is set only when the row or the column under the pointer changes; selected rows
  // keep their selected look instead of the hover look.
  if (row == hoverRow_) {
    if (column != hoverColumn_) result.tooltip = cellText(row, column);
  } else {
    result.tooltip = cellText(row, column);
    if (hoverRow_ && !isSelected(hoverRow_)) markState(hoverRow_, kRowNormal, result.changes);
    if (!isSelected(row)) markState(row, kRowHover, result.changes);
  }
  hoverColumn_ = column;
  hoverRow_ = row;
  return result;
}

RowChanges ListModel::clearHover() {
  RowChanges changes;
  if (hoverRow_ && !isSelected(hoverRow_)) markState(hoverRow_, kRowNormal, changes);
  hoverRow_ = 0;
  return changes;
}

// --- Finding ---------------------------------------------------------------------------------

int ListModel::findText(std::string_view text, int start, bool exact, int column) const {
  // Returns the first matching row from start onward, or 0. Column -1 searches every cell in
  // report view and only column 1 in other views.
  if (!validRow(start)) return 0;
  const bool everyCell = column == -1 && viewMode_ == kReportView;
  if (column == -1 && !everyCell) column = 1;
  if (!everyCell && !validColumn(column)) return 0;
  for (int r = start; r <= rowCount(); ++r) {
    const auto& cells = rows_[r - 1].cells;
    if (everyCell) {
      for (const std::string& cell : cells) {
        if (cellMatches(cell, text, exact)) return r;
      }
    } else if (cellMatches(cells[column - 1], text, exact)) {
      return r;
    }
  }
  return 0;
}

// Compares row data for equality from start onward; 0 when nothing matches or start is invalid.
int ListModel::findData(int start, std::intptr_t value) const {
  if (!validRow(start)) return 0;
  for (int r = start; r <= rowCount(); ++r) {
    if (rows_[r - 1].data == value) return r;
  }
  return 0;
}

// --- Geometry --------------------------------------------------------------------------------

void ListModel::computeLayout(float width, float height, const ListMetrics& metrics) {
  // Example: 200 x 150 with a 14-pixel font gives rh 17 and a header of 23, unless the small icons
  // are 17 or taller; the rows area then starts at y 25 and is 123 high.
  clientRect_ = {static_cast<float>(kClientInset), static_cast<float>(kClientInset), width - 2 * kClientInset,
                 height - 2 * kClientInset};
  headerRect_ = rowsArea_ = clientRect_;
  int rh = static_cast<int>(metrics.fontHeight + 3);
  int header = 0;
  if (!headerHidden_) {
    header = (metrics.smallIconHeight > 0 && metrics.smallIconHeight >= rh ? metrics.smallIconHeight : rh) +
             kHeaderPadding;
  }
  headerRect_.height = static_cast<float>(header);
  rowsArea_.y += static_cast<float>(header);
  rowsArea_.height -= static_cast<float>(header);
  // The viewport starts as the whole rows area; horizontalBar and verticalBar take room from it
  // for the bars.
  viewport_ = rowsArea_;
  // Icon view: large icons of 32 give rows of 57 and tiles of 77, so a 196-wide viewport holds 2
  // per line. Other views use large icons plus 6 when those are at least rh, else rh + 3. The
  // header uses rh from before this step.
  if (viewMode_ == kIconView) {
    rh = rh + metrics.largeIconHeight + 8;
    itemWidth_ = rh + 20;
    itemsPerLine_ = static_cast<int>(viewport_.width / static_cast<float>(itemWidth_));
  } else if (metrics.largeIconHeight > 0 && metrics.largeIconHeight >= rh) {
    rh = metrics.largeIconHeight + 6;
  } else {
    rh += 3;
  }
  rowHeight_ = rh;
  recomputeContentHeight();
}

RectF ListModel::rowRect(int row) const {
  const auto h = static_cast<float>(rowHeight_);
  if (viewMode_ == kIconView) {
    const int perLine = std::max(1, itemsPerLine_);
    const int line = (row - 1) / perLine;
    const int place = (row - 1) % perLine;
    return {static_cast<float>(place * itemWidth_), static_cast<float>(line) * h + static_cast<float>(scrollY_),
            static_cast<float>(itemWidth_), h};
  }
  const float width = viewMode_ == kReportView ? contentWidth_ : viewport_.width;
  return {0, static_cast<float>(row - 1) * h + static_cast<float>(scrollY_), width, h};
}

// y is a distance from the top of the content. With rows 20 high, y 45 gives row 3; in icon view
// with 3 per line it gives row 7, the first tile of that line.
int ListModel::rowAtOffset(float y) const {
  if (rowHeight_ <= 0 || y <= 0) return 1;
  if (viewMode_ == kIconView) {
    const int r = static_cast<int>(y / static_cast<float>(rowHeight_)) * std::max(1, itemsPerLine_) + 1;
    return r > 0 ? r : 1;
  }
  return static_cast<int>(std::floor(y / static_cast<float>(rowHeight_))) + 1;
}

// Walks down from the top row until a row starts below the viewport, then steps back one, so a
// partly shown last row counts. Rows 20 high, scrollY_ -30 and a 100-high viewport give rows 2 to
// 7. The last row can exceed rowCount; hitTest checks validRow.
void ListModel::visibleRange() {
  firstVisibleRow_ = lastVisibleRow_ = rowAtOffset(static_cast<float>(-scrollY_));
  if (rowHeight_ <= 0) return;
  const auto h = static_cast<float>(rowHeight_);
  const float sy = static_cast<float>(scrollY_);
  if (viewMode_ == kIconView) {
    const int perLine = std::max(1, itemsPerLine_);
    // Icon view steps a line at a time, so stepping back one ends on the last tile of the last
    // visible line.
    while (static_cast<float>((lastVisibleRow_ - 1) / perLine) * h + sy < viewport_.height) {
      lastVisibleRow_ += perLine;
    }
  } else {
    while (viewport_.height - (static_cast<float>(lastVisibleRow_ - 1) * h + sy) > kTolerance) {
      ++lastVisibleRow_;
    }
  }
  --lastVisibleRow_;
}

// x and y are control-relative like viewport_; removing scrollX_ turns x into a content position
// to match rowRect.
ListHit ListModel::hitTest(float x, float y, bool wantColumn) const {
  ListHit hit;
  if (!pointInRect(viewport_, x, y)) return hit;
  const float cx = x - viewport_.x - static_cast<float>(scrollX_);
  const float cy = y - viewport_.y;
  for (int r = firstVisibleRow_; r <= lastVisibleRow_ && validRow(r); ++r) {
    if (pointInRect(rowRect(r), cx, cy)) {
      hit.row = r;
      break;
    }
  }
  if (hit.row && wantColumn && viewMode_ == kReportView) {
    float o = 0;
    // Column edges are inclusive, so a point on a border goes to the left column. Only report view
    // reports a column.
    for (int c = 1; c <= columnCount(); ++c) {
      const auto w = static_cast<float>(columns_[c - 1].width);
      if (cx >= o && cx <= o + w) {
        hit.column = c;
        break;
      }
      o += w;
    }
  }
  return hit;
}

bool ListModel::onCheckBox(int row, float x, float y) const {
  const ListRow* r = this->row(row);
  if (!r) return false;
  const RectF box{r->checkX + static_cast<float>(scrollX_), r->checkY, kCheckBoxSize, kCheckBoxSize};
  return pointInRect(box, x, y);
}

// --- Scrolling -------------------------------------------------------------------------------

ScrollBarUpdate ListModel::horizontalBar() {
  ScrollBarUpdate bar;
  if (viewMode_ == kReportView && contentWidth_ - rowsArea_.width > kTolerance) {
    bar.show = true;
    viewport_.height = rowsArea_.height - kScrollBarThickness;
    bar.maximum = static_cast<int>(contentWidth_ - viewport_.width - 2);
    // Columns narrowed while scrolled: the view never shows more than their end.
    if (-scrollX_ > bar.maximum) scrollX_ = -std::max(0, bar.maximum);
  } else {
    viewport_.height = rowsArea_.height;
    scrollX_ = 0;
  }
  return bar;
}

// scrolledBack tells the caller the offset moved; viewportChanged tells it the width changed for
// the bar and the rows must be redrawn at that width.
ScrollBarUpdate ListModel::verticalBar(bool* scrolledBack, bool* viewportChanged) {
  ScrollBarUpdate bar;
  bool back = false, changed = false;
  if (contentHeight_ - viewport_.height > kTolerance) {
    bar.show = true;
    bar.maximum = static_cast<int>(contentHeight_ - viewport_.height);
    const float narrowed = rowsArea_.width - kScrollBarThickness;
    if (viewport_.width != narrowed) {
      viewport_.width = narrowed;
      changed = true;
    }
    // Rows went away while scrolled to the end: the view follows the bar's new end.
    if (-scrollY_ > bar.maximum) {
      scrollY_ = -bar.maximum;
      back = true;
    }
  } else {
    if (scrollY_ != 0) {
      scrollY_ = 0;
      back = true;
    }
    if (viewport_.width != rowsArea_.width) {
      viewport_.width = rowsArea_.width;
      changed = true;
    }
  }
  // Outside report view the content width follows the viewport after narrowing for the bar.
  if (viewMode_ != kReportView) contentWidth_ = viewport_.width;
  if (scrolledBack) *scrolledBack = back;
  if (viewportChanged) *viewportChanged = changed;
  return bar;
}

// Each call moves one wheel step whatever the size of delta; true only when the offset really
// moved.
bool ListModel::wheel(int delta) {
  const int before = scrollY_;
  scrollY_ += delta > 0 ? wheelStep() : -wheelStep();
  clampScrollY();
  return scrollY_ != before;
}

// Content 500 high in a 200-high viewport gives a lowest offset of -300, so -350 becomes -300.
// Content shorter than the viewport pins the offset at 0.
bool ListModel::clampScrollY() {
  const int before = scrollY_;
  const int lowest = -static_cast<int>(contentHeight_ - viewport_.height);
  scrollY_ = std::max(std::min(scrollY_, 0), std::min(lowest, 0));
  return scrollY_ != before;
}

// Returns a positive offset putting the row's bottom at the viewport's bottom, clamped to
// 0..maximum, or nothing for an invalid or visible row. Rows 20 high, a 100-high viewport and row
// 12 give 140.
std::optional<int> ListModel::ensureVisibleTarget(int row, int maximum) const {
  if (!validRow(row) || isVisibleRow(row)) return std::nullopt;
  const auto vh = static_cast<double>(viewport_.height);
  double t;
  if (viewMode_ == kIconView) {
    const int perLine = std::max(1, itemsPerLine_);
    t = std::floor(static_cast<double>(row) / perLine + 1) * rowHeight_ - vh;
  } else {
    t = static_cast<double>(row) * rowHeight_ - vh;
  }
  int target = static_cast<int>(t);
  target = std::min(target, maximum);
  return std::max(target, 0);
}

}  // namespace xh
