#pragma once
// ListControl: the engine's list view (kind 8). Rows of text cells under columns (report
// view), the same rows as icon tiles (icon view) or as one column (list view); a header strip
// or none, grid lines, check boxes, hover and selection in single or multiple mode, two
// embedded scroll bars, and handlers the owner stores in it.
//
// The rows, columns, selection and geometry live in a ListModel (no window needed); this class
// paints from three off-screen bitmaps and turns input and the engine's events into model
// operations. Rows are drawn once into the rows canvas; a change redraws and recomposes only
// that row; horizontal scrolling only moves the canvas and the header when composing.
//
//   Life ............ create, handleEvent, hooks (eventHook, layoutHook, keyHook)
//   Columns ......... insertColumn, deleteColumn, columnTitle, columnWidth, columnImage
//   Rows ............ insertRow, deleteRow, deleteAllRows, cellText, cellImage, rowData,
//                     rowColour, rowState, checked
//   Selection ....... currentRowOf, selectRow, deselectRow, selectedRows, isSelected ...
//   Finding ......... findText, findData, ensureVisible
//   Scrolling ....... setScrollX, setScrollY, setImageLists
//   Handlers ........ onItemClick, onItemRightClick, onItemPress, onCheckChange
//   Painting ........ buildBackground, buildHeader, buildRowsCanvas, drawRow, presentList
//
// Row looks by state:
//   state        fill                                     text
//   0 normal     none                                     the row's colour
//   1 hover      hover fill, or theme colour alpha 51     hover text, or the row's colour
//   4 selected   selected fill, or theme colour alpha 102 selected text, or the row's colour
#include "ui/controls/list_model.h"
#include "ui/host/control.h"
#include "ui/primitives/control_font.h"
#include "ui/primitives/drawing.h"
#include "ui/core/scroll_bar.h"

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

// The check-box strip (68 x 17: unchecked, hot, checked, checked hot) for every list, handed in
// at start as encoded picture bytes.
void setListCheckBoxPicture(std::string_view encoded);

class ListControl;

// (parent control or nullptr, the list, row, value): value is the new check flag for
// onCheckChange and 0 otherwise.
using ListHandler = std::function<void(Control* parent, ListControl* list, int row, int value)>;

enum ListEvent : int {
  kEventRowChanged = 4102,      // wparam 0 redraw, 1 rows moved down, 2 up; lparam row
  kEventRowsCleared = 4105,
  kEventScrollTo = 4115,        // lparam offset
  kEventUpdateScrollBars = 4116,
  kEventColumnsChanged = 4122,  // lparam 1: also rebuild the canvas at its new size
};

enum GridLines : int { kGridRows = 1, kGridColumns = 2 };

struct ListOptions {
  int viewMode = kReportView;
  bool headerHidden = false;       // always hidden in icon and list view
  std::optional<int> gridLines;    // default: rows and columns in report view, none otherwise
  bool singleSelect = true;
  bool checkBoxes = false;         // report view only
  ColourWord textColour = argb(0, 210);
  ColourWord hoverText = 0, selectedText = 0;  // 0: the row's colour
  ColourWord hoverFill = 0, selectedFill = 0;  // 0: from the host's theme colour
  ColourWord backColour = argb(rgb(255, 255, 255), 210);  // 0: no fill
  ColourWord headerText = 0;                               // 0: black alpha 210
  // The engine's default font unless one is given; family defaults to the default font's,
  // size to 12 pixels, style to regular.
  std::optional<std::string> fontFamily;
  std::optional<float> fontSize;
  std::optional<int> fontStyle;
  std::int64_t border = argb(0, 80);  // 0 none, 1..4 a frame style, else a frame colour
  bool visible = true;
};

class ListControl : public Control {
 public:
  ListControl() = default;
  ~ListControl() override { destroy(); }

  Control* create(ControlParent parent, const RectF& rect, const ListOptions& options = {});
  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;

  // Rows for screen readers: the texts of the columns that take room, the current row.
  void describeForReaders(AccessibleDescription& description) const override;
  AccessibleItem describeItemForReaders(int row) const override;

  // --- Hooks for subclasses --------------------------------------------------------------------

  // First look at every event; anything but kDefaultHandling ends the procedure with it.
  virtual LRESULT eventHook(int event, WPARAM wparam, LPARAM lparam) { return kDefaultHandling; }
  // After every layout, with the control-relative rectangles.
  virtual int layoutHook(const RectF& client, const RectF& header, const RectF& rows) { return 0; }
  // On key-down, before the list's own keys; nonzero while Ctrl is held or for an arrow key.
  virtual int keyHook(WPARAM key);

  // --- Columns ---------------------------------------------------------------------------------

  int insertColumn(std::optional<int> index, std::string_view title, int width = 50,
                   std::optional<int> alignment = std::nullopt, int image = -1);
  bool deleteColumn(int index);
  int columnCount() const { return model_.columnCount(); }
  std::string columnTitle(int index) const;
  std::string columnTitle(int index, std::string_view title);
  int columnWidth(int index) const;
  int columnWidth(int index, int width);
  int columnImage(int index) const;
  int columnImage(int index, int image);

  // --- Rows ------------------------------------------------------------------------------------

  int insertRow(std::optional<int> index, std::string_view text, std::optional<int> image = std::nullopt,
                std::intptr_t data = 0, int indent = 0, std::optional<ColourWord> colour = std::nullopt,
                bool redraw = true);
  bool deleteRow(int index);
  void deleteAllRows();
  int rowCount() const { return model_.rowCount(); }
  std::string cellText(int row, int column = 1) const { return model_.cellText(row, column); }
  std::string cellText(int row, int column, std::string_view text, bool redraw = true);
  int cellImage(int row, int column = 1) const { return model_.cellImage(row, column); }
  int cellImage(int row, int column, int image, bool redraw = false);
  std::intptr_t rowData(int row) const { return model_.rowData(row); }
  std::intptr_t rowData(int row, std::intptr_t value);
  ColourWord rowColour(int row) const { return model_.rowColour(row); }
  ColourWord rowColour(int row, ColourWord colour, bool redraw = true);
  int rowState(int row) const { return model_.rowState(row); }
  int rowState(int row, int state);
  bool checked(int row) const { return model_.checked(row); }
  bool checked(int row, bool value);

  // --- Current row and selection ---------------------------------------------------------------

  int currentRowOf() const { return model_.currentRow(); }
  int currentRowOf(int row);
  int selectRow(int row);
  bool deselectRow(int row);
  std::vector<int> selectedRows() const { return model_.selection(); }
  int selectedCount() const { return model_.selectedCount(); }
  bool isSelected(int row) const { return model_.isSelected(row); }
  int selectionPosition(int row) const { return model_.selectionPosition(row); }
  bool singleSelect() const { return model_.singleSelect(); }
  bool singleSelect(bool value);
  bool hotTrack() const { return model_.hotTrack(); }
  bool hotTrack(bool value);

  // --- Finding and showing ---------------------------------------------------------------------

  int findText(std::string_view text, int start = 1, bool exact = true, int column = 1) const {
    return model_.findText(text, start, exact, column);
  }
  int findData(int start, std::intptr_t value) const { return model_.findData(start, value); }
  // 1 when the row is (now) in view, 0 for an invalid row.
  int ensureVisible(int row);

  // --- Scrolling and set-up --------------------------------------------------------------------

  // The small list gives header images, the large one row and cell images. The lists stay
  // the owner's.
  void setImageLists(HIMAGELIST small, HIMAGELIST large);
  void setScrollX(int offset);
  void setScrollY(int offset);

  // --- Handlers --------------------------------------------------------------------------------

  void onItemClick(ListHandler handler) { onItemClick_ = std::move(handler); }
  void onItemRightClick(ListHandler handler) { onItemRightClick_ = std::move(handler); }
  void onItemPress(ListHandler handler) { onItemPress_ = std::move(handler); }
  void onCheckChange(ListHandler handler) { onCheckChange_ = std::move(handler); }

  // --- State -----------------------------------------------------------------------------------

  const ListModel& model() const { return model_; }
  int viewMode() const { return model_.viewMode(); }
  int rowHeight() const { return model_.rowHeight(); }
  int scrollX() const { return model_.scrollX(); }
  int scrollY() const { return model_.scrollY(); }
  int gridLines() const { return gridLines_; }
  bool checkBoxes() const { return checkBoxes_; }
  ScrollBar& horizontalBar() { return horizontalBar_; }
  ScrollBar& verticalBar() { return verticalBar_; }
  GpFont* font() const { return font_.get(); }
  // The row's rectangle in host-window pixels (clipped by nothing).
  RectF rowBounds(int row) const;

 private:
  Control* finishCreate(Control* made);
  void prepare(const ListOptions& options);
  void computeLayout();
  void createScrollBars();
  void placeScrollBars();
  void updateScrollBars();
  void buildBackground();
  void buildHeader(bool forced);
  void buildRowsCanvas(bool reallocate, bool drawRows);
  void drawRow(int row, bool present);
  void drawReportCells(GpGraphics* g, int row, const RectF& r, ColourWord textColour);
  void drawTile(GpGraphics* g, int row, const RectF& r, ColourWord textColour);
  void presentList();
  void refreshList();
  void redrawFrom(int row, bool movedUp);
  void redrawRows(const RowChanges& changes);
  void redrawRowIfVisible(int row);
  void fireHandler(const ListHandler& handler, int row, int value);
  void onMouseMove(LPARAM lparam);
  void onButtonDown(int event, WPARAM wparam, LPARAM lparam);
  void onButtonUp(int event, LPARAM lparam);
  void onWheel(WPARAM wparam);
  bool onKey(WPARAM key);
  void moveCurrentRow(int row);
  void openCurrentRow();
  void onKeyboardFocus();
  void releaseAll();
  ColourWord fillFor(int state) const;
  ColourWord textFor(int state, ColourWord rowColour) const;
  int imageWidthOf(HIMAGELIST list) const;

  ListModel model_;
  ControlFont font_;
  TextFormat format_;
  ColourWord backColour_ = argb(rgb(255, 255, 255), 210);
  std::int64_t border_ = 0;
  // A bitmap with a graphics on it; the graphics goes first.
  struct Canvas {
    BitmapPtr bitmap;
    GraphicsPtr graphics;
    void make(int width, int height);
    void reset();
  };
  Canvas background_, header_, canvas_;
  int gridLines_ = 0;
  ScrollBar horizontalBar_, verticalBar_;
  HIMAGELIST smallImages_ = nullptr, largeImages_ = nullptr;
  int itemLayout_ = 4;
  ListHandler onItemClick_, onItemRightClick_, onItemPress_, onCheckChange_;
  ColourWord hoverFill_ = 0, selectedFill_ = 0, hoverText_ = 0, selectedText_ = 0, headerText_ = 0;
  bool checkBoxes_ = false;
  bool scrollUpdatePosted_ = false;  // one posted scroll-bar update serves many insertions
};

}  // namespace xh
