// ListControl: creation, operations, the event procedure, painting from three bitmaps.
//
//   Creation ........ create, prepare, finishCreate
//   Operations ...... columns, rows, selection, finding, scrolling
//   Events .......... handleEvent, mouse, wheel
//   Layout .......... computeLayout, scroll bars
//   Painting ........ buildBackground, buildHeader, buildRowsCanvas, drawRow, presentList
#include "ui/controls/list_control.h"

#include "ui/primitives/key_moves.h"

#include "ui/primitives/engine.h"
#include "ui/host/accessibility.h"
#include "ui/host/host_window.h"
#include "ui/primitives/icon_text_layout.h"
#include "ui/primitives/input_args.h"

#include <algorithm>
#include <cmath>

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr ColourWord kGridColour = argb(0, 51);
constexpr ColourWord kDefaultHeaderText = argb(0, 210);
constexpr int kCheckFrameOn = 34;  // x of the checked box in the check-box strip
constexpr int kIconAtLeft = 4;     // the icon-and-text placement: icon at the left, text after it

// Handed in by the program at start (the engine reads none of the program's resources).
OwnedImage& checkBoxPicture() {
  // One strip serves every list control: it lives until the program exits, and
  // setListCheckBoxPicture replaces it for all of them at once.
  static OwnedImage strip;
  return strip;
}

// This is null until a picture has been handed in, and drawReportCells then skips the box but
// still moves the first cell's text over by the box's strip.
GpImage* checkBoxStrip() { return checkBoxPicture().get(); }

// Replaces the pixels of a rectangle (alpha included) instead of blending over them.
void fillExact(GpGraphics* g, const RectF& r, ColourWord colour) {
  // Source-copy mode makes even a zero colour write its alpha, which is how drawRow wipes a row to
  // transparent before repainting it. The mode is set back afterwards so later drawing on the same
  // graphics blends again.
  GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceCopy);
  if (auto brush = solidBrush(colour)) GdipFillRectangle(g, brush.get(), r.x, r.y, r.width, r.height);
  GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceOver);
}

void drawBitmapAt(GpGraphics* g, GpBitmap* bitmap, float x, float y) {
  if (!bitmap) return;
  // The bitmap is drawn at its own size, and the position is truncated to whole pixels.
  GdipDrawImageRectI(g, bitmap, static_cast<INT>(x), static_cast<INT>(y), imageWidth(bitmap), imageHeight(bitmap));
}

// An image list's icon as a GDI+ bitmap; nothing for an index it does not have.
BitmapPtr iconBitmap(HIMAGELIST list, int index) {
  // Out-of-range indices, such as -1 for a column with no image, answer null before the image list
  // is asked, so callers draw text only.
  if (!list || index < 0 || index >= ImageList_GetImageCount(list)) return nullptr;
  HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
  if (!icon) return nullptr;
  GpBitmap* bitmap = nullptr;
  // If GDI+ cannot make the bitmap, the pointer stays null and the empty BitmapPtr is returned.
  // The icon from the image list is destroyed either way, because the bitmap no longer needs it.
  GdipCreateBitmapFromHICON(icon, &bitmap);
  DestroyIcon(icon);
  return BitmapPtr(bitmap);
}

int iconHeightOf(HIMAGELIST list) {
  int w = 0, h = 0;
  // This gives zero when there is no list, and that zero feeds the model's row-height layout in
  // computeLayout.
  if (list) ImageList_GetIconSize(list, &w, &h);
  return h;
}

// Image at the left edge of the area (after `offset`), text right after it; both centred
// vertically (the format's line alignment centres the text). Answers the text's rectangle.
RectF placeBeside(GpGraphics* g, GpImage* image, const RectF& area, float offset, float gap) {
  const float iw = image ? static_cast<float>(imageWidth(image)) : 0.0f;
  const float ih = image ? static_cast<float>(imageHeight(image)) : 0.0f;
  // The gap only applies when there is an image, so text with no icon starts right at the offset.
  const IconTextLayout layout{kIconAtLeft, offset, 0, image ? gap : 0.0f};
  const IconTextPlaces places = placeIconAndText(layout, area, iw, ih, 0, area.height);
  // Only the icon's y is rounded to a whole pixel; its x is left as placed.
  if (image) drawImageNatural(g, image, {places.icon.x, std::round(places.icon.y), iw, ih}, false);
  // The width clamps at zero. For example, an area whose right edge is at 100 with text placed at
  // 110 gives a zero-width text rectangle rather than a negative one.
  return {places.text.x, area.y, std::max(0.0f, area.right() - places.text.x), area.height};
}

}  // namespace

// The picture replaces the strip for every list, and it shows on each row the next time that row
// is drawn.
void setListCheckBoxPicture(std::string_view encoded) { checkBoxPicture() = imageFromBytes(encoded); }

void ListControl::Canvas::make(int width, int height) {
  // The graphics draws on the old bitmap, so it is dropped before the bitmap is replaced. Sizes
  // clamp to at least one pixel, so a 0×0 request makes a 1×1 surface.
  graphics.reset();
  bitmap = createSurface(std::max(1, width), std::max(1, height));
  graphics = graphicsFor(bitmap.get());
}

void ListControl::Canvas::reset() {
  graphics.reset();
  bitmap.reset();
}

// --- Creation --------------------------------------------------------------------------------

Control* ListControl::create(ControlParent parent, const RectF& rect, const ListOptions& options) {
  // A second create answers the existing control without preparing the options again.
  if (created()) return handle();
  prepare(options);
  ControlOptions co;
  co.visible = options.visible;
  return finishCreate(Control::create(parent, rect, kKindListControl, co));
}

void ListControl::prepare(const ListOptions& options) {
  const int view = options.viewMode;
  model_.setViewMode(view);
  // The header shows only in report view, and only when the options do not hide it.
  model_.setHeaderHidden(view != kReportView || options.headerHidden);
  model_.setSingleSelect(options.singleSelect);
  model_.setTextColour(options.textColour);
  itemLayout_ = view == kIconView ? 6 : 4;
  // A gridLines value given in the options wins, even 0. Without one, report view draws both row
  // and column lines and the other views draw none.
  gridLines_ = options.gridLines.value_or(view == kReportView ? kGridRows | kGridColumns : 0);
  // Check boxes exist only in report view; other views ignore the option.
  checkBoxes_ = view == kReportView && options.checkBoxes;
  backColour_ = options.backColour;
  border_ = options.border;
  hoverFill_ = options.hoverFill;
  selectedFill_ = options.selectedFill;
  hoverText_ = options.hoverText;
  selectedText_ = options.selectedText;
  headerText_ = options.headerText;
  font_.choose(options.fontFamily, options.fontSize, options.fontStyle);
  // The one format is shared by every text draw. It never wraps and trims with an ellipsis, and
  // its alignment is changed per column while painting.
  format_.create(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  format_.alignment(Gdiplus::StringAlignmentNear);
  format_.lineAlignment(Gdiplus::StringAlignmentCenter);
  format_.trimming(Gdiplus::StringTrimmingEllipsisCharacter);
  format_.hotkeyPrefix(Gdiplus::HotkeyPrefixNone);
}

Control* ListControl::finishCreate(Control* made) {
  // If the base control was not made, the font and format chosen in prepare are released, so a
  // failed create keeps no GDI+ objects.
  if (!made) {
    font_.release();
    format_.release();
  }
  return made;
}

// --- Columns ---------------------------------------------------------------------------------

int ListControl::insertColumn(std::optional<int> index, std::string_view title, int width,
                              std::optional<int> alignment, int image) {
  const int at = model_.insertColumn(index, title, width, alignment, image);
  // The model answers 0 when it inserted nothing. An lparam of 1 tells handleEvent to rebuild the
  // rows canvas as well, since the content width changes.
  if (at) sendEvent(kEventColumnsChanged, 0, 1);
  return at;
}

bool ListControl::deleteColumn(int index) {
  if (!model_.deleteColumn(index)) return false;
  sendEvent(kEventColumnsChanged, 0, 1);
  return true;
}

std::string ListControl::columnTitle(int index) const {
  const ListColumn* c = model_.column(index);
  return c ? c->title : std::string();
}

std::string ListControl::columnTitle(int index, std::string_view title) {
  // A new title only touches the header, so lparam 0 leaves the rows canvas as it is.
  if (model_.setColumnTitle(index, title)) sendEvent(kEventColumnsChanged, 0, 0);
  return columnTitle(index);
}

int ListControl::columnWidth(int index) const {
  const ListColumn* c = model_.column(index);
  return c ? c->width : 0;
}

int ListControl::columnWidth(int index, int width) {
  // Width changes are queued rather than sent, and their lparam of 1 rebuilds the rows canvas once
  // the event arrives.
  if (model_.setColumnWidth(index, width)) postEvent(kEventColumnsChanged, 0, 1);
  return columnWidth(index);
}

int ListControl::columnImage(int index) const {
  const ListColumn* c = model_.column(index);
  return c ? c->image : 0;
}

int ListControl::columnImage(int index, int image) {
  if (model_.setColumnImage(index, image)) sendEvent(kEventColumnsChanged, 0, 0);
  return columnImage(index);
}

// --- Rows ------------------------------------------------------------------------------------

int ListControl::insertRow(std::optional<int> index, std::string_view text, std::optional<int> image,
                           std::intptr_t data, int indent, std::optional<ColourWord> colour, bool redraw) {
  const int at = model_.insertRow(index, text, image, data, indent, colour);
  if (!at) return 0;
  // The flag merges a burst of inserts into one queued scroll-bar update. handleEvent clears it
  // when that update runs, so a later insert posts again.
  if (!scrollUpdatePosted_) scrollUpdatePosted_ = postEvent(kEventUpdateScrollBars);
  // A row above the view moves every shown row down one: that redraws the whole view too.
  if (redraw) sendEvent(kEventRowChanged, 1, at);
  return at;
}

bool ListControl::deleteRow(int index) {
  if (!model_.deleteRow(index)) return false;
  // The bars are updated at once, before redrawing. A wparam of 2 makes redrawFrom clamp the
  // vertical offset, which a shorter content may now exceed.
  sendEvent(kEventUpdateScrollBars);
  sendEvent(kEventRowChanged, 2, index);
  return true;
}

void ListControl::deleteAllRows() {
  model_.deleteAllRows();
  // handleEvent resets both bars to 0 and repaints the empty list.
  sendEvent(kEventRowsCleared);
}

std::string ListControl::cellText(int row, int column, std::string_view text, bool redraw) {
  // The answer is read back from the model, so a refused set answers the cell's current text.
  if (model_.setCellText(row, column, text) && redraw) redrawRowIfVisible(row);
  return model_.cellText(row, column);
}

int ListControl::cellImage(int row, int column, int image, bool redraw) {
  if (model_.setCellImage(row, column, image) && redraw) redrawRowIfVisible(row);
  return model_.cellImage(row, column);
}

std::intptr_t ListControl::rowData(int row, std::intptr_t value) {
  // Row data is never drawn, so setting it needs no redraw.
  model_.setRowData(row, value);
  return model_.rowData(row);
}

ColourWord ListControl::rowColour(int row, ColourWord colour, bool redraw) {
  if (model_.setRowColour(row, colour) && redraw) redrawRowIfVisible(row);
  return model_.rowColour(row);
}

int ListControl::rowState(int row, int state) {
  // The state is stored without a redraw; the fill shows when the row is next drawn.
  model_.setRowState(row, state);
  return model_.rowState(row);
}

bool ListControl::checked(int row, bool value) {
  // A wparam of 0 redraws only this row, and handleEvent skips rows outside the view.
  if (model_.setChecked(row, value)) sendEvent(kEventRowChanged, 0, row);
  return model_.checked(row);
}

void ListControl::redrawRowIfVisible(int row) {
  if (model_.isVisibleRow(row)) sendEvent(kEventRowChanged, 0, row);
}

// --- Current row and selection ---------------------------------------------------------------

int ListControl::currentRowOf(int row) {
  const int before = model_.currentRow();
  // makeCurrent reports which rows changed look. The screen-reader focus notice goes out only when
  // the current row really moved.
  redrawRows(model_.makeCurrent(row));
  if (model_.currentRow() != before) notifyItemFocus(*this, model_.currentRow());
  return model_.currentRow();
}

int ListControl::selectRow(int row) {
  RowChanges changes;
  const bool was = model_.isSelected(row);
  const int answer = model_.selectRow(row, &changes);
  redrawRows(changes);
  // The selection notice marks only a change from unselected to selected; reselecting a selected
  // row stays silent.
  if (!was && model_.isSelected(row)) notifyItemSelection(*this, row);
  return answer;
}

void ListControl::describeForReaders(AccessibleDescription& description) const {
  description.itemCount = rowCount();
  description.currentItem = model_.currentRow();
}

AccessibleItem ListControl::describeItemForReaders(int row) const {
  AccessibleItem item;
  // Columns count from 1. The name joins the texts of shown, non-empty cells, so cells "Name", ""
  // and "3 KB" give "Name, 3 KB".
  for (int column = 1; column <= columnCount(); ++column) {
    const std::string text = cellText(row, column);
    if (text.empty() || columnWidth(column) <= 0) continue;
    if (!item.name.empty()) item.name += ", ";
    item.name += text;
  }
  item.state = kAccessibleSelectable | kAccessibleFocusable;
  if (model_.isSelected(row)) item.state |= kAccessibleSelected;
  if (model_.rowState(row) == kRowHover) item.state |= kAccessibleHot;
  // A row outside the view gets no rectangle; a shown one is cut to the part inside the control's
  // bounds.
  if (model_.isVisibleRow(row)) item.rect = shownPart(rowBounds(row), bounds());
  return item;
}

bool ListControl::deselectRow(int row) {
  RowChanges changes;
  const bool answer = model_.deselectRow(row, &changes);
  redrawRows(changes);
  return answer;
}

// This answers the value asked for, not one read back from the model.
bool ListControl::singleSelect(bool value) {
  model_.setSingleSelect(value);
  return value;
}

bool ListControl::hotTrack(bool value) {
  model_.setHotTrack(value);
  return value;
}

int ListControl::ensureVisible(int row) {
  if (!model_.validRow(row)) return 0;
  // With the bar hidden the model gets 0 as the furthest offset. The scroll is sent only when the
  // model gives a target, and any valid row answers 1, scrolled or not.
  const int maximum = verticalBar_.visible() ? verticalBar_.maximum() : 0;
  if (auto target = model_.ensureVisibleTarget(row, maximum)) sendEvent(kEventScrollTo, 0, *target);
  return 1;
}

// --- Scrolling and set-up --------------------------------------------------------------------

void ListControl::setImageLists(HIMAGELIST small, HIMAGELIST large) {
  smallImages_ = small;
  largeImages_ = large;
  // The order matters: row heights come from the icon sizes, the bars are placed within the new
  // rows area, and the header is forced to a fresh surface for the new icons.
  computeLayout();
  placeScrollBars();
  buildHeader(true);
  updateScrollBars();
  refreshList();
}

void ListControl::setScrollX(int offset) {
  // The bar's value is positive and the model keeps it negated. Only recomposing is needed because
  // the header and rows canvases already span the content width.
  model_.setScrollX(-offset);
  presentList();
}

void ListControl::setScrollY(int offset) {
  model_.setScrollY(-offset);
  // The rows canvas holds only the rows in view, so a vertical offset needs the rows redrawn, not
  // just moved.
  buildRowsCanvas(false, true);
  presentList();
}

int ListControl::keyHook(WPARAM key) {
  const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  // GetKeyState is negative while a key is held, so this answers 1 for arrows or whenever Ctrl is
  // down.
  return (GetKeyState(VK_CONTROL) < 0 || arrow) ? 1 : 0;
}

RectF ListControl::rowBounds(int row) const {
  RectF r = model_.rowRect(row);
  const RectF& area = model_.rowsArea();
  // The model's row rectangle is relative to the rows canvas. Adding the control's position, the
  // rows area's origin and the horizontal offset gives surface coordinates.
  return {left() + area.x + static_cast<float>(model_.scrollX()) + r.x, top() + area.y + r.y, r.width, r.height};
}

// --- Events ----------------------------------------------------------------------------------

LRESULT ListControl::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  const LRESULT hooked = eventHook(event, wparam, lparam);
  // The hook runs first, and any answer other than kDefaultHandling ends the event there.
  if (hooked != kDefaultHandling) return hooked;
  switch (event) {
    case kEventCreated:
      // Layout has to come before the content width and the canvases. The bars are created before
      // buildHeader because buildHeader sets the horizontal bar's visibility and maximum.
      computeLayout();
      model_.recomputeContentWidth();
      createScrollBars();
      buildBackground();
      buildHeader(false);
      buildRowsCanvas(true, true);
      placeScrollBars();
      break;
    case kEventDestroying:
      releaseAll();
      break;
    case kEventPaint:
      refreshList();
      break;
    case kEventKeyDown:
      keyHook(wparam);
      // A key the list used answers 0 and ends there; other keys fall through to default handling.
      if (onKey(wparam)) return 0;
      break;
    case kEventMouseMove:
      onMouseMove(lparam);
      break;
    case kEventLeftDown:
    case kEventRightDown:
      onButtonDown(event, wparam, lparam);
      break;
    case kEventLeftUp:
    case kEventRightUp:
      onButtonUp(event, lparam);
      break;
    case kEventMouseWheel:
      onWheel(wparam);
      break;
    case kEventGotFocus:
      onKeyboardFocus();
      // The focus cue is drawn only while the list holds the keyboard, so the current row is
      // redrawn both when focus arrives and when it leaves.
      redrawRowIfVisible(model_.currentRow());
      break;
    case kEventLostFocus:
      redrawRowIfVisible(model_.currentRow());
      break;
    case kEventMouseLeave:
      redrawRows(model_.clearHover());
      break;
    case kEventResized:
      // This is the creation sequence with the header forced to a new surface, plus a bar update
      // because the viewport may have changed.
      computeLayout();
      model_.recomputeContentWidth();
      buildBackground();
      buildHeader(true);
      buildRowsCanvas(true, true);
      placeScrollBars();
      updateScrollBars();
      break;
    case kEventAlphaChanged:
      horizontalBar_.alpha(static_cast<int>(lparam));
      verticalBar_.alpha(static_cast<int>(lparam));
      break;
    case kEventRefreshState:
      // With single selection only the current row can change look, so only it is redrawn.
      if (model_.singleSelect()) {
        redrawRowIfVisible(model_.currentRow());
      } else {
        refreshList();
      }
      break;
    case kEventRowChanged:
      // A wparam of 0 redraws one row; 1 comes from an insert and 2 from a delete.
      if (wparam == 0) {
        if (model_.isVisibleRow(static_cast<int>(lparam))) drawRow(static_cast<int>(lparam), true);
      } else {
        redrawFrom(static_cast<int>(lparam), wparam == 2);
      }
      break;
    case kEventRowsCleared:
      horizontalBar_.value(0);
      verticalBar_.value(0);
      updateScrollBars();
      refreshList();
      break;
    case kEventScrollTo:
      setScrollY(static_cast<int>(lparam));
      verticalBar_.value(static_cast<int>(lparam));
      break;
    case kEventUpdateScrollBars:
      // The flag is cleared first so the next insertRow posts a fresh update.
      scrollUpdatePosted_ = false;
      updateScrollBars();
      break;
    case kEventColumnsChanged:
      buildHeader(false);
      updateScrollBars();
      // An lparam of 1 comes from inserting, deleting or resizing columns, which change what every
      // row draws.
      if (lparam == 1) buildRowsCanvas(true, true);
      presentList();
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

void ListControl::fireHandler(const ListHandler& handler, int row, int value) {
  // Handlers are optional and receive the parent control first.
  if (handler) handler(parentControl(), this, row, value);
}

void ListControl::onMouseMove(LPARAM lparam) {
  const MouseAt at(lparam);
  // Mouse coordinates are made relative to the control before hit testing.
  const ListHit hit = model_.hitTest(static_cast<float>(at.x) - left(), static_cast<float>(at.y) - top(), true);
  HoverResult result = model_.hover(hit.row, hit.column);
  if (result.pressedRow) {
    fireHandler(onItemPress_, result.pressedRow, 0);
    // The handler may have destroyed the list; nothing else is touched then.
    if (!created()) return;
  }
  redrawRows(result.changes);
  // The tooltip is replaced only when its text differs, which avoids resetting it on every move.
  if (result.tooltip && *result.tooltip != tipText()) tipText(*result.tooltip, true);
}

void ListControl::onButtonDown(int event, WPARAM wparam, LPARAM lparam) {
  const MouseAt at(lparam);
  const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
  const int row = model_.hitTest(x - left(), y - top(), false).row;
  if (!row) return;
  // A press on the box only toggles the check: selection and the current row stay, and the press
  // handler does not run.
  if (checkBoxes_ && model_.onCheckBox(row, x, y)) {
    model_.setChecked(row, !model_.checked(row));
    drawRow(row, true);
    fireHandler(onCheckChange_, row, model_.checked(row) ? 1 : 0);
    return;
  }
  fireHandler(onItemPress_, row, 0);
  // The press handler may have destroyed the list, so the selection logic stops if it has.
  if (!created()) return;
  // A double click's press carries the engine's mark instead of the key flags.
  const bool fromKeys = event == kEventLeftDown && wparam == static_cast<WPARAM>(kDoubleClickMark);
  const MouseButtons held(wparam);
  // A marked press carries no modifier flags, so Ctrl and Shift are read from the live keyboard
  // state instead.
  const bool ctrl = fromKeys ? GetKeyState(VK_CONTROL) < 0 : held.control();
  const bool shift = fromKeys ? GetKeyState(VK_SHIFT) < 0 : held.shift();
  const bool wasSelected = model_.isSelected(row);
  const int before = model_.currentRow();
  const RowChanges changes = model_.press(row, event == kEventLeftDown, ctrl, shift);
  // A press that changes every row repaints the whole list at once.
  if (changes.all) {
    refreshList();
  } else {
    redrawRows(changes);
  }
  if (!wasSelected && model_.isSelected(row)) notifyItemSelection(*this, row);
  // The current-item event follows the selection notice and fires only when the current row moved.
  if (model_.currentRow() != before) fireEvent(this, kEventCurrentItemChanged, 0, model_.currentRow());
}

void ListControl::onButtonUp(int event, LPARAM lparam) {
  const MouseAt at(lparam);
  const int row = model_.hitTest(static_cast<float>(at.x) - left(), static_cast<float>(at.y) - top(), false).row;
  // A release counts only on the current row. For example, a press that made row 3 current
  // followed by a release over row 5 fires nothing.
  if (!row || row != model_.currentRow()) return;
  fireHandler(event == kEventLeftUp ? onItemClick_ : onItemRightClick_, row, 0);
}

// Arrows, Home, End, Page Up and Page Down move the current row as a click on it would; Enter
// opens it as a double click on it would. True when the key was the list's.
bool ListControl::onKey(WPARAM key) {
  if (key == VK_RETURN) {
    openCurrentRow();
    return true;
  }
  const std::optional<KeyMove> move = keyMoveOf(static_cast<unsigned>(key));
  if (!move || model_.rowCount() == 0) return false;
  const float rowHeight = static_cast<float>(std::max(1, model_.rowHeight()));
  // Page size is the number of whole rows in the rows area: 200 px at 18 px per row gives 11. The
  // max(1) guards keep a zero row height from dividing by zero and keep a page at least one row.
  const int pageRows = std::max(1, static_cast<int>(model_.rowsArea().height / rowHeight));
  // Icon and list views show rows as tiles: every key steps one item.
  moveCurrentRow(movedItem(*move, model_.currentRow(), model_.rowCount(), 1, pageRows));
  return true;
}

void ListControl::moveCurrentRow(int row) {
  // An invalid target, such as one past the last row, is ignored. The row is scrolled into view
  // before it is redrawn as current.
  if (!model_.validRow(row)) return;
  const int before = model_.currentRow();
  ensureVisible(row);
  // As a plain click: the row alone selected, and current.
  redrawRows(model_.makeCurrent(row));
  // Nothing is announced when the row was already current.
  if (model_.currentRow() == before) return;
  notifyItemSelection(*this, row);
  fireEvent(this, kEventCurrentItemChanged, 0, row);
}

// The current row pressed twice where it shows, as the mouse would: the same handlers run.
void ListControl::openCurrentRow() {
  // Nothing current yet (the rows came after the focus): the first row.
  if (!model_.validRow(model_.currentRow())) moveCurrentRow(1);
  // moveCurrentRow runs handlers that may destroy the list, and an empty list still has no valid
  // row, so both are checked.
  const int row = model_.currentRow();
  if (!created() || !model_.validRow(row)) return;
  ensureVisible(row);
  const RectF r = rowBounds(row);
  // x is the row's centre but no further right than the control's centre. A wide report row
  // scrolled sideways therefore still gets a point inside the control.
  const float x = std::min(r.x + r.width / 2, left() + width() / 2), y = r.y + r.height / 2;
  const LPARAM at = MouseAt(static_cast<int>(x), static_cast<int>(y)).packed();
  // The double-click mark makes onButtonDown read modifiers from the keyboard. The release is sent
  // only if the press's handlers left the list alive.
  fireEvent(this, kEventLeftDown, static_cast<WPARAM>(kDoubleClickMark), at);
  if (created()) fireEvent(this, kEventLeftUp, 0, at);
}

// The keyboard's focus shows on the current row: a list that has none takes its first.
void ListControl::onKeyboardFocus() {
  // A row is chosen only when this list holds the keyboard focus and nothing is current yet, which
  // is row 0.
  if (!host() || host()->input().keyboardFocus() != this || model_.currentRow() != 0) return;
  moveCurrentRow(1);
}

void ListControl::onWheel(WPARAM wparam) {
  // With no vertical bar there is nothing to scroll. The model answers false when the offset would
  // not change, which avoids a needless repaint.
  if (!verticalBar_.visible()) return;
  const int delta = WheelDelta(wparam).delta;
  if (!model_.wheel(delta)) return;
  // The bar shows the model's negative offset as a positive value.
  verticalBar_.value(-model_.scrollY());
  refreshList();
}

// --- Layout and scroll bars ------------------------------------------------------------------

void ListControl::computeLayout() {
  // 12 is used for the row height whenever no font was made.
  float fontHeight = 12;
  if (GpFont* font = font_.get()) GdipGetFontHeight(font, surfaceGraphics(), &fontHeight);
  model_.computeLayout(width(), height(), {fontHeight, iconHeightOf(smallImages_), iconHeightOf(largeImages_)});
  // The hook sees the three rectangles only after the model has laid them out.
  layoutHook(model_.clientRect(), model_.headerRect(), model_.rowsArea());
}

void ListControl::createScrollBars() {
  // Hidden until the content is larger than the view.
  ScrollBarOptions horizontal;
  horizontal.orientation = kScrollHorizontal;
  horizontal.step = 5;
  horizontal.maximum = 0;
  horizontal.visible = false;
  // The vertical bar copies the horizontal options, so it also starts hidden with a maximum of 0.
  ScrollBarOptions vertical = horizontal;
  vertical.orientation = kScrollVertical;
  vertical.step = 1;
  // Both bars start as squares at the control's corner; placeScrollBars gives them their real
  // place and length.
  horizontalBar_.create(this, left(), top(), kScrollBarThickness, kScrollBarThickness, horizontal);
  verticalBar_.create(this, left(), top(), kScrollBarThickness, kScrollBarThickness, vertical);
  horizontalBar_.handler([this](Control*, int value) { setScrollX(value); });
  verticalBar_.handler([this](Control*, int value) { setScrollY(value); });
  // A pressed bar keeps the focus; the wheel it gets still scrolls the rows.
  for (ScrollBar* bar : {&horizontalBar_, &verticalBar_})
    bar->bindEvent(kEventMouseWheel, [this](Control*, int, WPARAM wparam, LPARAM) { onWheel(wparam); });
  model_.setVisibleRows(1, 1);
}

void ListControl::placeScrollBars() {
  const RectF& area = model_.rowsArea();
  const float thickness = kScrollBarThickness;
  // When the content is taller than the area, the horizontal bar stops short by one bar's
  // thickness so it does not run under the vertical bar.
  const float besideVertical = model_.contentHeight() > area.height ? thickness : 0;
  horizontalBar_.move(left() + area.x + 1, top() + area.bottom() - thickness, area.width - 2 - besideVertical,
                      thickness);
  verticalBar_.move(left() + area.right() - thickness, top() + area.y + 1, thickness, area.height - 2);
}

void ListControl::updateScrollBars() {
  bool scrolledBack = false, viewportChanged = false;
  // Through its out-flags the model reports whether it pulled the offset back within the content
  // and whether the viewport's size changed.
  const ScrollBarUpdate bar = model_.verticalBar(&scrolledBack, &viewportChanged);
  verticalBar_.visible(bar.show);
  const RectF& area = model_.rowsArea();
  if (bar.show) {
    verticalBar_.maximum(bar.maximum);
    // With the vertical bar shown, the horizontal bar only spans the narrower viewport.
    horizontalBar_.width(std::trunc(model_.viewport().width - 2));
  } else {
    horizontalBar_.width(std::trunc(area.width - 2));
  }
  // The bar is moved only when the model clamped the offset, so it keeps matching the rows shown.
  if (scrolledBack) verticalBar_.value(-model_.scrollY());
  // The canvas follows a new viewport width (list view rows are as wide as it) or offset.
  if (viewportChanged || scrolledBack) {
    buildRowsCanvas(viewportChanged, true);
    presentList();
  }
}

// --- Painting --------------------------------------------------------------------------------

ColourWord ListControl::fillFor(int state) const {
  // Fills given in the options win. Otherwise the host's theme colour is used at a fixed alpha,
  // and 0 when there is no host. Any other state answers 0, which drawRow treats as no fill.
  const RgbValue theme = host() ? host()->chrome().themeColour() : 0;
  if (state == kRowHover) return hoverFill_ ? hoverFill_ : argb(theme, 51);
  if (state == kRowSelected) return selectedFill_ ? selectedFill_ : argb(theme, 102);
  return 0;
}

ColourWord ListControl::textFor(int state, ColourWord rowColour) const {
  // A zero hover or selected colour means unset, and the row's own colour is used.
  if (state == kRowHover && hoverText_) return hoverText_;
  if (state == kRowSelected && selectedText_) return selectedText_;
  return rowColour;
}

int ListControl::imageWidthOf(HIMAGELIST list) const {
  int w = 0, h = 0;
  if (list) ImageList_GetIconSize(list, &w, &h);
  return w;
}

void ListControl::buildBackground() {
  // The size clamps to one pixel so a zero-sized control still has a surface.
  const int w = std::max(1, static_cast<int>(width())), h = std::max(1, static_cast<int>(height()));
  background_.make(w, h);
  GpGraphics* g = background_.graphics.get();
  if (!g) return;
  // An exact fill keeps the back colour's own alpha rather than blending it.
  if (backColour_) fillExact(g, rectF(0, 0, w, h), backColour_);
  if (border_ == 0) return;
  drawFrame(g, rectF(0, 0, w, h), border_);
  // Border styles past dotted add a second, faint inner frame one pixel in.
  if (border_ > kFrameDotted) drawFrame(g, rectF(1, 1, w - 2, h - 2), kFramePlain, argb(rgb(255, 255, 255), 51));
}

void ListControl::buildHeader(bool forced) {
  const ScrollBarUpdate bar = model_.horizontalBar();
  // buildHeader also decides the horizontal bar. Hiding it resets its value to 0, so the view
  // returns to the left edge.
  horizontalBar_.visible(bar.show);
  if (bar.show) {
    horizontalBar_.maximum(bar.maximum);
  } else {
    horizontalBar_.value(0);
  }
  if (model_.headerHidden()) return;
  const RectF& rect = model_.headerRect();
  // The surface is as wide as the wider of the header and all the columns, so scrolling can show
  // every column title.
  const int w = std::max(1, static_cast<int>(std::max(rect.width, model_.contentWidth())));
  const int h = std::max(1, static_cast<int>(rect.height));
  // The surface is kept unless forced, missing or of another width; a height change alone needs
  // forced, which resize passes.
  if (!header_.bitmap || forced || imageWidth(header_.bitmap.get()) != w) header_.make(w, h);
  GpGraphics* g = header_.graphics.get();
  if (!g) return;
  // It is cleared to transparent before the gradient so nothing from an earlier build remains.
  GdipGraphicsClear(g, argb(0, 0));
  fillGradient(g, rectF(0, 0, w, h), argb(rgb(255, 255, 255), 204), argb(rgb(255, 255, 255), 153), 1);
  const ColourWord titleColour = headerText_ ? headerText_ : kDefaultHeaderText;
  float x = 0;
  for (const ListColumn& column : model_.columns()) {
    const auto cw = static_cast<float>(column.width);
    // A zero-width column is skipped but still advances x, by nothing.
    if (column.width > 0) {
      const RectF inner{x + 1, 1, cw - 1, static_cast<float>(h) - 3};
      clipToRect(g, inner);
      BitmapPtr image = iconBitmap(smallImages_, column.image);
      const RectF textRect = placeBeside(g, image.get(), inner, 1, 0);
      // This changes the shared format; drawReportCells and drawTile set the alignment again
      // before their own text.
      format_.alignment(column.alignment);
      if (!column.title.empty()) drawText(g, textRect, column.title, font_.get(), titleColour, format_.nativeFormat());
      resetClip(g);
      // The separator sits at each shown column's inner right edge.
      const float sx = inner.x + inner.width - 1;
      drawLine(g, kGridColour, sx, inner.y + 2, sx, inner.y + inner.height - 3);
    }
    x += cw;
  }
  drawLine(g, kGridColour, 0, static_cast<float>(h) - 2, static_cast<float>(w), static_cast<float>(h) - 2);
}

void ListControl::buildRowsCanvas(bool reallocate, bool drawRows) {
  const RectF& area = model_.rowsArea();
  if (reallocate || !canvas_.bitmap) {
    // Icon view tiles fill the view's width. The other views span the content width so horizontal
    // scrolling only shifts the canvas.
    const float cw = model_.viewMode() == kIconView ? area.width : model_.contentWidth();
    canvas_.make(static_cast<int>(cw), static_cast<int>(area.height));
  }
  // visibleRange updates the first and last visible rows used by the loop below and by
  // isVisibleRow.
  model_.visibleRange();
  if (!drawRows || !canvas_.graphics) return;
  // A transparent clear lets the background show between and under the rows.
  GdipGraphicsClear(canvas_.graphics.get(), argb(0, 0));
  for (int r = model_.firstVisibleRow(); r <= model_.lastVisibleRow(); ++r) drawRow(r, false);
}

void ListControl::drawRow(int row, bool present) {
  // Rows outside the visible range have no place on the canvas and are skipped.
  if (!model_.isVisibleRow(row) || !canvas_.graphics) return;
  GpGraphics* g = canvas_.graphics.get();
  const RectF r = model_.rowRect(row);
  clipToRect(g, r);
  // The row's old pixels are wiped first, since the fill and text that follow blend.
  fillExact(g, r, 0);
  if (const ListRow* data = model_.row(row)) {
    const ColourWord fill = fillFor(data->state);
    if (fill) fillExact(g, r, fill);
    const ColourWord text = textFor(data->state, data->colour);
    if (model_.viewMode() == kReportView) {
      drawReportCells(g, row, r, text);
    } else {
      drawTile(g, row, r, text);
    }
    const bool rowLines = (gridLines_ & kGridRows) && model_.viewMode() != kIconView;
    if (rowLines) drawLine(g, kGridColour, r.x, r.bottom() - 1, r.right(), r.bottom() - 1);
    // The dotted cue shows only on the current, selected row while the list has the keyboard. In
    // report view it spans the columns rather than the whole canvas.
    if (host() && host()->input().keyboardFocus() == this && row == model_.currentRow() && data->state == kRowSelected) {
      RectF cue = r;
      if (model_.viewMode() == kReportView) cue.width = static_cast<float>(model_.columnsWidth());
      drawFrame(g, cue, kFrameDotted);
    }
  }
  resetClip(g);
  // Building the whole canvas passes false so presentList composes just once at the end.
  if (!present || !visible()) return;

  // Only the row's part of the surface is redrawn and recomposed.
  const RectF& area = model_.rowsArea();
  // Canvas coordinates are moved onto the surface and cut to the viewport. A row that is scrolled
  // entirely out of view leaves nothing to paint.
  const float canvasX = area.x + static_cast<float>(model_.scrollX());
  const RectF onSurface =
      intersectRects({r.x + canvasX, r.y + area.y, r.width, r.height}, model_.viewport());
  if (onSurface.width <= 0 || onSurface.height <= 0) return;
  {
    PaintScope paint(this, onSurface, false);
    if (!paint) return;
    GpGraphics* s = paint.graphics();
    clipToRect(s, onSurface);
    // Only this rectangle is recomposed: background, then rows canvas. The header lies outside the
    // viewport and is untouched.
    fillExact(s, onSurface, 0);
    drawBitmapAt(s, background_.bitmap.get(), 0, 0);
    drawBitmapAt(s, canvas_.bitmap.get(), canvasX, area.y);
    resetClip(s);
  }
  if (redrawEnabled()) {
    // The changed rectangle is appended to the window's pending redraws in window coordinates.
    sendRedrawRequest(hostWindow(), {left() + onSurface.x, top() + onSurface.y, onSurface.width, onSurface.height},
                      kRedrawAppend);
  }
}

void ListControl::drawReportCells(GpGraphics* g, int row, const RectF& r, ColourWord textColour) {
  const ListRow* data = model_.row(row);
  const RectF& viewport = model_.viewport();
  float x = r.x;
  int column = 0;
  for (const ListColumn& c : model_.columns()) {
    ++column;
    const auto cw = static_cast<float>(c.width);
    if (c.width > 0) {
      RectF inner{x + 1, r.y + 1, cw - 3, r.height - 2};
      if (column == 1) {
        // Only the first column indents, by the row's indent times the large icon width. For
        // example, indent 2 with 16 px icons gives 32 px.
        const float indent = static_cast<float>(data->indent * imageWidthOf(largeImages_));
        inner.x += indent;
        inner.width -= indent;
      }
      if (checkBoxes_ && column == 1) {
        // An 18 px strip on the left holds the box, vertically centred. The strip image's frame at
        // x 0 or kCheckFrameOn is picked by the checked state.
        inner.x += 18;
        inner.width -= 18;
        const float bx = inner.x - 18, by = inner.y + std::floor((inner.height - kCheckBoxSize) / 2);
        if (GpImage* strip = checkBoxStrip()) {
          drawImageRect(g, strip, {bx, by, kCheckBoxSize, kCheckBoxSize},
                        {data->checked ? static_cast<float>(kCheckFrameOn) : 0.0f, 0, kCheckBoxSize, kCheckBoxSize});
        }
        // The model keeps the box's position so onButtonDown can tell a press on it.
        model_.setCheckBoxPosition(row, left() + viewport.x + bx, top() + viewport.y + by);
      }
      RectF clip = intersectRects(inner, r);
      clipToRect(g, clip);
      // Cell texts and images are stored from 0 while columns count from 1.
      BitmapPtr image = iconBitmap(largeImages_, data->images[column - 1]);
      const RectF textRect = placeBeside(g, image.get(), inner, 1, 0);
      const std::string& text = data->cells[column - 1];
      if (!text.empty()) {
        format_.alignment(c.alignment);
        drawText(g, textRect, text, font_.get(), textColour, format_.nativeFormat());
      }
      // The clip goes back to the whole row so the column line can reach its full height.
      clipToRect(g, r);
      if (gridLines_ & kGridColumns) drawLine(g, kGridColour, x + cw - 1, r.y, x + cw - 1, r.bottom());
    }
    x += cw;
  }
}

void ListControl::drawTile(GpGraphics* g, int row, const RectF& r, ColourWord textColour) {
  const ListRow* data = model_.row(row);
  // Tiles show only the first column's text and image.
  BitmapPtr image = iconBitmap(largeImages_, data->images[0]);
  const std::string& text = data->cells[0];
  const ListColumn* first = model_.column(1);
  format_.alignment(first ? first->alignment : kAlignNear);
  if (model_.viewMode() == kListView) {
    const RectF textRect = placeBeside(g, image.get(), r, 2, 2);
    // In list view the icon sits 2 px in and the text is drawn from 2 px left of its placed start
    // to the row's right edge.
    if (!text.empty()) drawText(g, {textRect.x - 2, r.y, r.right() - textRect.x + 2, r.height}, text, font_.get(), textColour, format_.nativeFormat());
    return;
  }
  // Icon view: the picture at the top centre, the text centred below it.
  const RectF tile{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
  float textTop = tile.y + 3;
  if (image) {
    const auto iw = static_cast<float>(imageWidth(image.get())), ih = static_cast<float>(imageHeight(image.get()));
    drawImageNatural(g, image.get(), {tile.x + std::round((tile.width - iw) / 2), tile.y + 3, iw, ih}, false);
    textTop += ih + 2;
  }
  if (text.empty()) return;
  RectF measured{};
  measureText(g, text, font_.get(), {0, 0, tile.width, tile.height}, format_.nativeFormat(), &measured);
  // This centres the measured text. In an 80 px tile with 50 px of text, the inset is 15, so the
  // text rectangle starts 13 px in and is 65 px wide.
  const float inset = std::max(0.0f, std::floor((tile.width - measured.width) / 2));
  const RectF textRect{tile.x + inset - 2, textTop, tile.width - inset, tile.bottom() - textTop};
  GpStringFormat* f = format_.nativeFormat();
  // Near line alignment hangs the text below the icon. The shared format is set back to centred
  // for every other draw.
  GdipSetStringFormatLineAlign(f, Gdiplus::StringAlignmentNear);
  drawText(g, textRect, text, font_.get(), textColour, f);
  GdipSetStringFormatLineAlign(f, Gdiplus::StringAlignmentCenter);
}

void ListControl::presentList() {
  // The full control is composed from three bitmaps: background, then header and rows canvas each
  // shifted by the horizontal offset.
  PaintScope paint(this);
  if (!paint) return;
  GpGraphics* g = paint.graphics();
  drawBitmapAt(g, background_.bitmap.get(), 0, 0);
  const float sx = static_cast<float>(model_.scrollX());
  if (!model_.headerHidden()) {
    const RectF& h = model_.headerRect();
    // The header is clipped one pixel short of its rectangle on the right and bottom.
    clipToRect(g, {h.x, h.y, h.width - 1, h.height - 1});
    drawBitmapAt(g, header_.bitmap.get(), h.x + sx, h.y);
    resetClip(g);
  }
  const RectF& area = model_.rowsArea();
  clipToRect(g, model_.viewport());
  // The rows canvas is clipped to the viewport so it cannot paint over the header or the scroll
  // bars' area.
  drawBitmapAt(g, canvas_.bitmap.get(), area.x + sx, area.y);
  resetClip(g);
}

void ListControl::refreshList() {
  // This redraws every visible row onto the existing canvas, then composes the whole control.
  buildRowsCanvas(false, true);
  presentList();
}

void ListControl::redrawFrom(int row, bool movedUp) {
  // An insert or delete shifts every row below it, so the row and all visible rows after it are
  // redrawn.
  if (model_.isVisibleRow(row)) {
    for (int r = row; r <= model_.lastVisibleRow(); ++r) drawRow(r, true);
    return;
  }
  // A change below the view shows nothing. A change above it shifts every shown row, which a full
  // refresh handles.
  if (row < model_.firstVisibleRow() && verticalBar_.visible()) {
    // Rows above the view moved: keep the offset within the content, as the wheel does.
    if (movedUp) model_.clampScrollY();
    verticalBar_.value(-model_.scrollY());
    refreshList();
  }
}

void ListControl::redrawRows(const RowChanges& changes) {
  // A change flagged as all rows repaints everything once rather than row by row.
  if (changes.all) {
    refreshList();
    return;
  }
  for (int r : changes.rows) {
    if (model_.isVisibleRow(r)) drawRow(r, true);
  }
}

void ListControl::releaseAll() {
  background_.reset();
  header_.reset();
  canvas_.reset();
  font_.release();
  format_.release();
  // The model is reset to empty, so a destroyed control answers no rows or columns.
  model_ = ListModel{};
  // The handlers are cleared so no lambda outlives the control's use.
  onItemClick_ = onItemRightClick_ = onItemPress_ = onCheckChange_ = nullptr;
  // The flag is cleared so a posted update left over from before does not hold back later ones.
  scrollUpdatePosted_ = false;
}

}  // namespace xh
