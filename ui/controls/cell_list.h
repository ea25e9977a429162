#pragma once
// CellList: a vertically scrolling list of equal-height rows, each carrying its own cells at
// fixed rectangles inside the row: text cells, button cells and image cells. Rows are drawn
// over a three-state row skin (normal, hover, selected), the row under the mouse is
// highlighted, the last row pressed stays selected, and a click on a cell of the highlighted
// row calls the owner's handler with the row, the cell's kind and the cell's data. A
// vertical ScrollBar at the right edge shows when the rows do not fit; the wheel scrolls 20
// pixels a notch.
//
//   Life ............ create (kind 130), skins and the embedded scroll bar
//   Rows, cells ..... addRow, deleteRow, addCell, addTextCell, addButtonCell, addImageCell,
//                     rowCount, validRow, buttonRects
//   Geometry ........ rowHeight, setRowHeight, rowRect, rowVisibility, cellHit, setScroll
//   State ........... rowState, hoverRowIndex, selectedRowIndex, scrollOffset
//   Owner drawing ... setRowBackgroundPainter, setRowPainter, setClickHandler, buttonFormat,
//                     setButtonSkins
//
// Rectangles of rows and cells are in surface coordinates (0, 0 = the list's top-left);
// a cell's own rectangle is relative to its row. Rows and cells are 1-based.
//
// Row states (rowState):  4 selected (last pressed)   1 under the mouse   0 neither
//
// Keys, while the list has the focus: arrows, Home, End, Page Up and Page Down move the
// selected row (framed while the keyboard's focus is here); Enter clicks its first text cell
// twice, as a double click on it does.
#include "ui/host/control.h"
#include "ui/primitives/drawing.h"
#include "ui/core/scroll_bar.h"
#include "ui/primitives/scroll_math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xh {

class CellList;

enum CellKind : int { kCellButton = 2, kCellText = 3, kCellImage = 4 };

enum CellListEvent : int {
  kEventRowsChanged = 12343,     // the row count changed: the scroll bar follows
  kEventRebuildSkins = 125810,   // the width or row height changed: the row skins follow
};

struct Cell {
  RectF rect;  // relative to the row's top-left corner
  int kind = kCellText;
  std::wstring text;   // text and button cells
  std::string image;   // image cells: encoded picture bytes
  ColourWord colour = 0;
  std::intptr_t data = 0;
  // The image, decoded on first paint, or given decoded (at the cell's size, it is drawn as it is).
  OwnedImage decoded;
  bool decodeTried = false;
  OwnedImage scaled;  // the image stretched to the cell's size once
};

struct CellRow {
  std::vector<Cell> cells;
  std::intptr_t data = 0;
};

// Answer -1 to have the row skin drawn over what the painter drew; anything else keeps the
// painter's drawing as the row's background.
using RowBackgroundPainter = std::function<int(CellList& list, int row, int scrollOffset, GpGraphics* g)>;
using RowPainter = std::function<void(CellList& list, int row, int scrollOffset, GpGraphics* g)>;
using CellClickHandler = std::function<void(CellList& list, int row, int kind, std::intptr_t data)>;

struct CellListOptions {
  int rowHeight = 24;
  // The row-skin picture (9 x 90: normal, hover and selected bands of 9 x 30) and the
  // button-skin picture (12 x 84: normal, hover and pressed bands of 12 x 21 at y 21, 42, 63).
  // Empty: plain translucent skins drawn by the list itself.
  std::string_view rowSkinPicture;
  std::string_view buttonSkinPicture;
  bool visible = true;
};

class CellList : public Control {
 public:
  CellList() = default;
  // Destroyed while whole: the scroll bar member goes before the base's destructor would run,
  // and its going can reach the list's own procedure.
  ~CellList() override;

  Control* create(ControlParent parent, float x, float y, float width, float height,
                  const CellListOptions& options = {});

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;

  // Rows for screen readers: the texts of a row's text and button cells; the selected row.
  void describeForReaders(AccessibleDescription& description) const override {
    description.itemCount = rowCount();
    description.currentItem = selectedRowIndex_;
  }
  AccessibleItem describeItemForReaders(int row) const override;

  // --- Rows and cells --------------------------------------------------------------------------

  // Returns the new row count.
  int addRow(std::intptr_t data);
  // 1, or 0 for an index outside the rows.
  int deleteRow(int row);
  // Cell-adding operations on a row that does not exist do nothing and answer 0.
  int addCell(int row, Cell cell);
  int addTextCell(int row, std::wstring_view text, ColourWord colour, float x, float y, float w, float h,
                  std::intptr_t data = 0);
  int addButtonCell(int row, std::wstring_view text, ColourWord colour, float x, float y, float w, float h,
                    std::intptr_t data = 0);
  int addImageCell(int row, std::string image, float x, float y, float w, float h, std::intptr_t data = 0);
  int rowCount() const { return static_cast<int>(rows_.size()); }
  bool validRow(int row) const { return row >= 1 && row <= rowCount(); }
  const CellRow* rowAt(int row) const { return validRow(row) ? &rows_[row - 1] : nullptr; }
  // Every distinct button-cell rectangle added so far.
  const std::vector<RectF>& buttonRects() const { return buttonRects_; }

  // --- Geometry --------------------------------------------------------------------------------

  int rowHeight() const { return metrics_.rowHeight; }
  void setRowHeight(int height);
  RectF rowRect(int row) const;
  int rowVisibility(int row) const;
  // Whether a point (surface coordinates) lies in cell `cell` of row `row`.
  bool cellHit(int row, int cell, float x, float y) const;
  // The scroll bar's handler: the rows move `offset` pixels up.
  void setScroll(int offset);
  int scrollOffset() const { return scrollOffset_; }
  ScrollBar& scrollBar() { return scrollBar_; }

  // --- State -----------------------------------------------------------------------------------

  int rowState(int row) const;
  int hoverRowIndex() const { return hoverRowIndex_; }
  int selectedRowIndex() const { return selectedRowIndex_; }
  int mouseState() const { return mouseState_; }

  // --- Owner drawing ---------------------------------------------------------------------------

  void setRowBackgroundPainter(RowBackgroundPainter routine);
  void setRowPainter(RowPainter routine) {
    rowPainter_ = std::move(routine);
    painted_.reset();
  }
  void setClickHandler(CellClickHandler routine) { clickHandler_ = std::move(routine); }
  // Encoded pictures for the three button states, drawn nine-gridded with `margins`.
  void setButtonSkins(std::string_view normal, std::string_view hover, std::string_view pressed,
                      const Margins& margins);
  GpStringFormat* buttonFormat() const { return buttonFormat_.nativeFormat(); }

  // The whole list, or only `area` (surface pixels): every visible row is still drawn, clipped
  // to it, so the area's pixels come out as a whole paint makes them.
  void paintList(std::optional<RectF> area = std::nullopt);
  // A paint asked for by a scroll: the rows already drawn move with the view and only the band
  // that comes in is drawn, when the surface shows a whole paint that only the scroll offset
  // has changed since and no row has buttons (their hover skins follow the pointer, not the
  // rows); otherwise a whole paint. The painters are trusted to draw each row at its own place.
  void paintScrolled();

 private:
  void paintHoverChange(int before, int after);
  enum SkinState { kSkinNormal = 0, kSkinHover = 1, kSkinSelected = 2 };

  void onCreated();
  // The row skins at one device height, and each as GDI+ drew it over the colours of a row's
  // background (most rows are filled alike). Rows that start between device pixels are put on
  // whole ones, so at 125, 150 or 175 % rows are one of two heights: two sets.
  struct RowSkinSet {
    int height = 0;  // device pixels; 0: not built
    std::array<BitmapPtr, 3> skins;
    std::array<DrawnOverColours, 3> drawn;
  };
  void buildRowSkins(RowSkinSet& set, int deviceHeight);
  // The row's skin in its state, the skins built first when they are missing or were built at
  // another factor.
  void drawRowSkin(GpGraphics* g, int skin, const RectF& row, const std::optional<RectF>& area);
  void cutButtonSkins(std::string_view picture);
  void updateScrollBar();
  void onMouseMove(LPARAM lparam);
  void onClick();
  void onWheel(WPARAM wparam);
  bool onKey(WPARAM key);
  // Makes `row` the selected one, scrolled into view.
  void selectRow(int row);
  void openSelectedRow();
  bool showsFocusFrame() const;
  bool rowHasButtons(int row) const;
  bool drawRows(GpGraphics* g, const std::optional<RectF>& area);
  void drawRow(GpGraphics* g, int row, const std::optional<RectF>& area);
  void drawCell(GpGraphics* g, Cell& cell, const RectF& at);
  static GpImage* cellPicture(Cell& cell, const RectF& at);
  // On a scaled surface: the cell's picture at its device size written or drawn pixel for
  // pixel at its device place; false when the place is off whole device pixels.
  bool drawCellPictureInDevicePixels(GpGraphics* g, Cell& cell, const RectF& at);
  POINT localPoint(LPARAM lparam) const;

  std::vector<CellRow> rows_;
  int hoverRowIndex_ = 0;
  int selectedRowIndex_ = 0;
  int scrollOffset_ = 0;
  RowMetrics metrics_;
  RowBackgroundPainter rowBackgroundPainter_;
  RowPainter rowPainter_;
  CellClickHandler clickHandler_;
  std::array<RowSkinSet, 2> rowSkins_;
  std::size_t lastRowSkinSet_ = 0;
  std::optional<std::pair<float, float>> rowSkinScale_;  // the factor they were built at; none: to build
  RowSkinSet& rowSkinsOfHeight(int deviceHeight);
  std::array<BitmapPtr, 3> buttonSkins_;
  Margins buttonMargins_{3, 3, 3, 3};
  TextFormat buttonFormat_;
  POINT mousePoint_{};
  int mouseState_ = 0;
  std::vector<RectF> buttonRects_;
  std::string rowSkinPicture_;
  std::string buttonSkinPicture_;
  ScrollBar scrollBar_;
  // What the surface shows as a whole paint made it, while nothing but the scroll offset has
  // changed since; empty once anything else has.
  struct PaintedView {
    int offset = 0;
    GpBitmap* surface = nullptr;
  };
  std::optional<PaintedView> painted_;
};

}  // namespace xh
