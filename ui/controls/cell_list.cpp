// CellList: creation and skins, rows and cells, geometry and state, the event procedure and
// painting.
//
//   Life ............ create, start, onCreated, destructor
//   Skins ........... buildRowSkins, cutButtonSkins, setButtonSkins
//   Rows, cells ..... addRow, deleteRow, addCell, addTextCell, addButtonCell, addImageCell
//   Geometry ........ setRowHeight, rowRect, rowVisibility, cellHit, setScroll, updateScrollBar
//   Events .......... handleEvent, onMouseMove, onClick, onWheel
//   Painting ........ paintList, drawRow, drawCell
#include "ui/controls/cell_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/primitives/display_scale.h"
#include "ui/primitives/engine.h"
#include "ui/host/accessibility.h"
#include "ui/host/host_window.h"
#include "ui/primitives/input_args.h"
#include "ui/primitives/key_moves.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr int kNoWrap = 4096;  // the string format's "do not wrap" flag
constexpr int kRowBand = 30;   // height of one band of the row-skin picture
constexpr int kButtonBand = 21;
constexpr Margins kSkinMargins{3, 3, 3, 3};
constexpr int kMouseReleased = 0, kMouseMoving = 1, kMouseDown = 2;
constexpr int kStateSelected = 4, kStateHover = 1;

// Skins when no picture is given: white veils of growing strength.
constexpr int kPlainSkinAlpha[3] = {0, 28, 56};
constexpr int kPlainButtonAlpha[3] = {40, 70, 110};

BitmapPtr bandOf(GpImage* picture, int top, int bandHeight) {
  if (!picture || imageHeight(picture) < top + bandHeight) return nullptr;
  GpBitmap* band = nullptr;
  GdipCloneBitmapAreaI(0, top, imageWidth(picture), bandHeight, kPixelFormatPArgb,
                       reinterpret_cast<GpBitmap*>(picture), &band);
  return BitmapPtr(band);
}

// Whether a picture or text drawn into `at` (smoothed edges included) can touch the area.
bool reaches(const RectF& at, const std::optional<RectF>& area) {
  if (!area) return true;
  const RectF grown{at.x - 1, at.y - 1, at.width + 2, at.height + 2};
  const RectF both = intersectRects(grown, *area);
  return both.width > 0 && both.height > 0;
}

// A plain skin: a rounded veil of white at the given alpha.
BitmapPtr plainSkin(int width, int height, int alpha) {
  BitmapPtr skin = createSurface(width, height);
  if (alpha > 0) {
    GraphicsPtr g = graphicsFor(skin.get());
    fillRoundedRect(g.get(), rectF(0, 0, width, height), 4, argb(0xFFFFFF, alpha));
  }
  return skin;
}

// A graphics drawing `width` x `height` logical pixels onto all of the device-sized `skin`.
GraphicsPtr scaledGraphics(GpBitmap* skin, float width, float height) {
  GraphicsPtr g = graphicsFor(skin);
  const auto w = static_cast<float>(imageWidth(skin)), h = static_cast<float>(imageHeight(skin));
  if (g && (w != width || h != height)) {
    GdipScaleWorldTransform(g.get(), w / width, h / height, Gdiplus::MatrixOrderPrepend);
  }
  return g;
}

}  // namespace

// --- Life ------------------------------------------------------------------------------------

CellList::~CellList() { destroy(); }

Control* CellList::create(ControlParent parent, float x, float y, float width, float height,
                          const CellListOptions& options) {
  const RectF rect{x, y, width, height};
  metrics_.rowHeight = options.rowHeight > 0 ? options.rowHeight : 24;
  rowSkinPicture_ = options.rowSkinPicture;
  buttonSkinPicture_ = options.buttonSkinPicture;
  ControlOptions base;
  base.visible = options.visible;
  return Control::create(parent, rect, kKindCellList, base);
}

// Event 1: the default background painter, the skins, the button format and the scroll bar.
void CellList::onCreated() {
  rowBackgroundPainter_ = [](CellList&, int, int, GpGraphics*) { return -1; };
  hoverRowIndex_ = selectedRowIndex_ = scrollOffset_ = 0;
  mouseState_ = kMouseReleased;
  cutButtonSkins(buttonSkinPicture_);
  buttonMargins_ = kSkinMargins;
  buttonFormat_.release();
  buttonFormat_.create(kNoWrap);
  buttonFormat_.alignment(Gdiplus::StringAlignmentCenter);
  buttonFormat_.lineAlignment(Gdiplus::StringAlignmentCenter);
  rowSkinScale_.reset();
  embedVerticalBar(
      scrollBar_, *this, 0, 0, [this](int value) { setScroll(value); }, [this](WPARAM wparam) { onWheel(wparam); });
}

// --- Skins -----------------------------------------------------------------------------------

// At the surface's device size: a skin is then drawn pixel for pixel at any factor.
void CellList::buildRowSkins(RowSkinSet& set, int deviceHeight) {
  set = RowSkinSet{};
  set.height = deviceHeight;
  const float sx = surfaceScaleX();
  const int w = std::max(1, static_cast<int>(width()));
  const int dw = std::max(1, toDevicePixels(static_cast<float>(w), sx));
  // The skin's nine-grid laid out in the logical size this height stands for.
  const float h = static_cast<float>(deviceHeight) / surfaceScaleY();
  OwnedImage picture = imageFromBytes(rowSkinPicture_);
  for (int state = 0; state < 3; ++state) {
    BitmapPtr band = bandOf(picture.get(), state * kRowBand, kRowBand);
    set.skins[state] = createSurface(dw, deviceHeight);
    const int alpha = band ? 255 : kPlainSkinAlpha[state];
    if (alpha == 0) continue;
    GraphicsPtr g = scaledGraphics(set.skins[state].get(), static_cast<float>(w), h);
    if (!g) continue;
    if (band) {
      drawNineGrid(g.get(), band.get(), {0, 0, static_cast<float>(w), h}, kSkinMargins, 255);
    } else {
      fillRoundedRect(g.get(), {0, 0, static_cast<float>(w), h}, 4, argb(0xFFFFFF, alpha));
    }
  }
}

CellList::RowSkinSet& CellList::rowSkinsOfHeight(int deviceHeight) {
  if (!rowSkinScale_ || rowSkinScale_->first != surfaceScaleX() || rowSkinScale_->second != surfaceScaleY()) {
    for (RowSkinSet& set : rowSkins_) set = RowSkinSet{};
    rowSkinScale_ = std::pair{surfaceScaleX(), surfaceScaleY()};
  }
  for (std::size_t i = 0; i < rowSkins_.size(); ++i) {
    if (rowSkins_[i].height == deviceHeight) return rowSkins_[lastRowSkinSet_ = i];
  }
  lastRowSkinSet_ = (lastRowSkinSet_ + 1) % rowSkins_.size();
  buildRowSkins(rowSkins_[lastRowSkinSet_], deviceHeight);
  return rowSkins_[lastRowSkinSet_];
}

void CellList::drawRowSkin(GpGraphics* g, int skin, const RectF& row, const std::optional<RectF>& area) {
  const int rowHeight = std::max(1, metrics_.rowHeight);
  if (!deviceScaled()) {
    RowSkinSet& set = rowSkinsOfHeight(rowHeight);
    GpBitmap* picture = set.skins[skin].get();
    if (picture && reaches(rectF(row.x, row.y, imageWidth(picture), imageHeight(picture)), area)) {
      drawImageNaturalOverColours(g, surface(), picture, row, set.drawn[static_cast<std::size_t>(skin)]);
    }
    return;
  }
  if (!reaches(row, area)) return;
  // In device pixels, each edge on the nearest whole one, so that rows meet and every row shows
  // its skin pixel for pixel, never resampled.
  const float sx = surfaceScaleX(), sy = surfaceScaleY();
  const float left = std::round(row.x * sx), top = std::round(row.y * sy);
  const float bottom = std::round((row.y + static_cast<float>(rowHeight)) * sy);
  if (bottom <= top) return;
  RowSkinSet& set = rowSkinsOfHeight(static_cast<int>(bottom - top));
  GpBitmap* picture = set.skins[skin].get();
  if (!picture) return;
  const DevicePixels device(g);
  drawImageNaturalOverColours(g, surface(), picture,
                              {left, top, static_cast<float>(imageWidth(picture)), bottom - top},
                              set.drawn[static_cast<std::size_t>(skin)]);
}

void CellList::cutButtonSkins(std::string_view bytes) {
  OwnedImage picture = imageFromBytes(bytes);
  for (int state = 0; state < 3; ++state) {
    buttonSkins_[state] = bandOf(picture.get(), (state + 1) * kButtonBand, kButtonBand);
    if (!buttonSkins_[state]) buttonSkins_[state] = plainSkin(12, kButtonBand, kPlainButtonAlpha[state]);
  }
}

void CellList::setButtonSkins(std::string_view normal, std::string_view hover, std::string_view pressed,
                              const Margins& margins) {
  const std::string_view given[3] = {normal, hover, pressed};
  for (int state = 0; state < 3; ++state) {
    OwnedImage picture = imageFromBytes(given[state]);
    if (!picture) continue;
    GpBitmap* copy = nullptr;
    GdipCloneBitmapAreaI(0, 0, imageWidth(picture.get()), imageHeight(picture.get()), kPixelFormatPArgb,
                         reinterpret_cast<GpBitmap*>(picture.get()), &copy);
    if (copy) buttonSkins_[state].reset(copy);
  }
  buttonMargins_ = margins;
  painted_.reset();
  if (created()) repaint();
}

// --- Rows and cells --------------------------------------------------------------------------

int CellList::addRow(std::intptr_t data) {
  rows_.push_back(CellRow{{}, data});
  painted_.reset();
  fireEvent(this, kEventRowsChanged);
  return rowCount();
}

int CellList::deleteRow(int row) {
  if (!validRow(row)) return 0;
  rows_.erase(rows_.begin() + (row - 1));
  painted_.reset();
  // The indexes that named rows after the deleted one move with them.
  for (int* index : {&hoverRowIndex_, &selectedRowIndex_}) {
    if (*index == row) *index = 0;
    else if (*index > row) --*index;
  }
  updateScrollBar();
  return 1;
}

int CellList::addCell(int row, Cell cell) {
  if (!validRow(row)) return 0;
  rows_[row - 1].cells.push_back(std::move(cell));
  painted_.reset();
  return static_cast<int>(rows_[row - 1].cells.size());
}

int CellList::addTextCell(int row, std::wstring_view text, ColourWord colour, float x, float y, float w, float h,
                          std::intptr_t data) {
  Cell cell;
  cell.rect = {x, y, w, h};
  cell.kind = kCellText;
  cell.text = text;
  cell.colour = colour;
  cell.data = data;
  return addCell(row, std::move(cell));
}

int CellList::addButtonCell(int row, std::wstring_view text, ColourWord colour, float x, float y, float w, float h,
                            std::intptr_t data) {
  Cell cell;
  cell.rect = {x, y, w, h};
  cell.kind = kCellButton;
  cell.text = text;
  cell.colour = colour;
  cell.data = data;
  const int added = addCell(row, std::move(cell));
  if (added && std::find(buttonRects_.begin(), buttonRects_.end(), RectF{x, y, w, h}) == buttonRects_.end()) {
    buttonRects_.push_back({x, y, w, h});
  }
  return added;
}

int CellList::addImageCell(int row, std::string image, float x, float y, float w, float h, std::intptr_t data) {
  Cell cell;
  cell.rect = {x, y, w, h};
  cell.kind = kCellImage;
  cell.image = std::move(image);
  cell.data = data;
  return addCell(row, std::move(cell));
}

// --- Geometry and state ----------------------------------------------------------------------

void CellList::setRowHeight(int height) {
  if (height <= 0 || height == metrics_.rowHeight) return;
  metrics_.rowHeight = height;
  painted_.reset();
  fireEvent(this, kEventRebuildSkins);
  fireEvent(this, kEventRowsChanged);
  repaint();
}

RectF CellList::rowRect(int row) const { return metrics_.rowRect(row, scrollOffset_, width()); }

int CellList::rowVisibility(int row) const { return metrics_.rowVisibility(row, scrollOffset_, height()); }

bool CellList::cellHit(int row, int cell, float x, float y) const {
  if (!validRow(row)) return false;
  const auto& cells = rows_[row - 1].cells;
  if (cell < 1 || cell > static_cast<int>(cells.size())) return false;
  const RectF r = rowRect(row), c = cells[cell - 1].rect;
  return pointInRect({r.x + c.x, r.y + c.y, c.width, c.height}, x, y);
}

AccessibleItem CellList::describeItemForReaders(int row) const {
  AccessibleItem item;
  if (!validRow(row)) return item;
  for (const Cell& cell : rows_[row - 1].cells) {
    if (cell.text.empty()) continue;
    if (!item.name.empty()) item.name += ", ";
    item.name += narrow(cell.text);
  }
  item.state = kAccessibleSelectable | kAccessibleFocusable;
  if (row == selectedRowIndex_) item.state |= kAccessibleSelected;
  if (row == hoverRowIndex_) item.state |= kAccessibleHot;
  const RectF r = rowRect(row);
  item.rect = shownPart({left() + r.x, top() + r.y, r.width, r.height}, bounds());
  return item;
}

int CellList::rowState(int row) const {
  if (row != 0 && row == selectedRowIndex_) return kStateSelected;
  if (row != 0 && row == hoverRowIndex_) return kStateHover;
  return 0;
}

void CellList::setScroll(int offset) {
  scrollOffset_ = -offset;
  paintScrolled();
}

void CellList::setRowBackgroundPainter(RowBackgroundPainter routine) {
  painted_.reset();
  rowBackgroundPainter_ = routine ? std::move(routine) : [](CellList&, int, int, GpGraphics*) { return -1; };
}

// The bar shows exactly when the rows reach beyond the list; the view never stays scrolled
// past the last row.
void CellList::updateScrollBar() {
  if (!scrollBar_.created()) return;
  const float h = height();
  if (!metrics_.needsBar(rowCount(), h)) {
    scrollBar_.visible(false);
    scrollBar_.value(0);
    scrollOffset_ = 0;
    return;
  }
  scrollBar_.maximum(metrics_.barMaximum(rowCount(), h));
  scrollBar_.visible(true);
  if (-scrollOffset_ > scrollBar_.maximum()) scrollOffset_ = -scrollBar_.maximum();
  scrollBar_.value(-scrollOffset_);
}

// --- Events ----------------------------------------------------------------------------------

POINT CellList::localPoint(LPARAM lparam) const {
  const MouseAt at(lparam);
  return {at.x - static_cast<int>(left()), at.y - static_cast<int>(top())};
}

bool CellList::rowHasButtons(int row) const {
  if (!validRow(row)) return false;
  const auto& cells = rows_[row - 1].cells;
  return std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.kind == kCellButton; });
}

void CellList::onMouseMove(LPARAM lparam) {
  if (mouseState_ != kMouseDown) {
    mouseState_ = kMouseMoving;
    mousePoint_ = localPoint(lparam);
  }
  const int row = metrics_.rowAt(static_cast<float>(MouseAt(lparam).y) - top(), scrollOffset_);
  // Only a change of row, or a move over a row with buttons (their hover skins), repaints.
  if (row == hoverRowIndex_ && !rowHasButtons(row)) return;
  const int before = hoverRowIndex_;
  hoverRowIndex_ = row;
  paintHoverChange(before, row);
}

// A hover moving between rows without buttons changes those two rows' skins and nothing else;
// a button's hover skin may reach beyond its row, so a row with buttons repaints the list.
void CellList::paintHoverChange(int before, int after) {
  if (rowHasButtons(before) || rowHasButtons(after)) return paintList();
  // Each row on its own: the rows between two far apart rows stay as they are.
  RedrawBatch batch(host());
  for (const int row : {before, after}) {
    if (!validRow(row) || rowVisibility(row) != kRowVisible) continue;
    const RectF r = intersectRects(rowRect(row), rectF(0, 0, width(), height()));
    if (r.width <= 0 || r.height <= 0) continue;
    paintList(r);
    if (!created()) return;
  }
}

void CellList::onClick() {
  if (rows_.empty() || !validRow(hoverRowIndex_) || !clickHandler_) return;
  const int row = hoverRowIndex_;
  const RectF r = rowRect(row);
  for (const Cell& cell : rows_[row - 1].cells) {
    const RectF at{r.x + cell.rect.x, r.y + cell.rect.y, cell.rect.width, cell.rect.height};
    if (!pointInRect(at, static_cast<float>(mousePoint_.x), static_cast<float>(mousePoint_.y))) continue;
    CellClickHandler run = clickHandler_;
    run(*this, row, cell.kind, cell.data);
    return;
  }
}

bool CellList::showsFocusFrame() const { return host() && host()->input().keyboardFocus() == this; }

bool CellList::onKey(WPARAM key) {
  if (key == VK_RETURN) {
    openSelectedRow();
    return true;
  }
  const std::optional<KeyMove> move = keyMoveOf(static_cast<unsigned>(key));
  if (!move || rows_.empty()) return false;
  const int h = std::max(1, metrics_.rowHeight);
  selectRow(movedItem(*move, selectedRowIndex_, rowCount(), 1, std::max(1, static_cast<int>(height()) / h)));
  return true;
}

void CellList::selectRow(int row) {
  if (!validRow(row)) return;
  const int before = std::exchange(selectedRowIndex_, row);
  if (scrollBar_.created() && scrollBar_.visible()) {
    const int h = std::max(1, metrics_.rowHeight);
    const int next =
        scrollToShow((row - 1) * h, h, static_cast<int>(height()), -scrollOffset_, scrollBar_.maximum());
    if (next != -scrollOffset_) {
      scrollOffset_ = -next;
      RedrawBatch batch(host());
      scrollBar_.value(next);
      paintScrolled();
    }
  }
  if (!created()) return;
  paintHoverChange(before, row);
  if (before != row && created()) {
    notifyItemSelection(*this, row);
    fireEvent(this, kEventCurrentItemChanged, 0, row);
  }
}

// Two clicks on the selected row's first text cell (its first cell when it has none): what the
// owner's handler hears from a double click there.
void CellList::openSelectedRow() {
  // Nothing selected yet (the rows came after the focus): the first row.
  if (!validRow(selectedRowIndex_)) selectRow(1);
  if (!created() || !validRow(selectedRowIndex_) || !clickHandler_) return;
  const int row = selectedRowIndex_;
  const auto& cells = rows_[row - 1].cells;
  if (cells.empty()) return;
  auto cell = std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.kind == kCellText; });
  if (cell == cells.end()) cell = cells.begin();
  const int kind = cell->kind;
  const std::intptr_t data = cell->data;
  for (int click = 0; click < 2; ++click) {
    if (!created() || !validRow(row)) return;
    CellClickHandler run = clickHandler_;
    run(*this, row, kind, data);
  }
}

void CellList::onWheel(WPARAM wparam) {
  if (!scrollBar_.created() || !scrollBar_.visible()) return;
  const int delta = WheelDelta(wparam).delta;
  const int next = metrics_.wheelOffset(scrollOffset_, delta, rowCount(), height());
  if (next == scrollOffset_) return;
  scrollOffset_ = next;
  // The rows and the bar change together: one composition shows them.
  RedrawBatch batch(host());
  scrollBar_.value(-scrollOffset_);
  paintScrolled();
}

LRESULT CellList::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  switch (event) {
    case kEventCreated:
      onCreated();
      break;
    case kEventDestroying:
      for (RowSkinSet& set : rowSkins_) set = RowSkinSet{};
      for (auto& skin : buttonSkins_) skin.reset();
      buttonFormat_.release();
      rows_.clear();
      buttonRects_.clear();
      hoverRowIndex_ = selectedRowIndex_ = scrollOffset_ = 0;
      painted_.reset();
      break;
    case kEventPaint:
      paintList();
      break;
    case kEventMouseLeave:
      if (hoverRowIndex_ != 0) {
        const int before = hoverRowIndex_;
        hoverRowIndex_ = 0;
        paintHoverChange(before, 0);
      }
      break;
    case kEventLeftDown:
      mousePoint_ = localPoint(lparam);
      mouseState_ = kMouseDown;
      // A press without a move before it (a posted click) still finds its row.
      if (!rows_.empty()) hoverRowIndex_ = metrics_.rowAt(static_cast<float>(MouseAt(lparam).y) - top(), scrollOffset_);
      if (validRow(hoverRowIndex_) && selectedRowIndex_ != hoverRowIndex_) {
        selectedRowIndex_ = hoverRowIndex_;
        notifyItemSelection(*this, selectedRowIndex_);
        fireEvent(this, kEventCurrentItemChanged, 0, selectedRowIndex_);
      }
      paintList();
      break;
    case kEventMouseMove:
      if (rows_.empty()) return 0;
      onMouseMove(lparam);
      break;
    case kEventLeftUp:
      mouseState_ = kMouseReleased;
      if (rowHasButtons(hoverRowIndex_)) paintList();
      break;
    case kEventClick:
      onClick();
      break;
    case kEventResized:
      painted_.reset();
      placeVerticalBar(scrollBar_, *this, 0);
      fireEvent(this, kEventRebuildSkins);
      updateScrollBar();
      break;
    case kEventRebuildSkins:
      // Built again on the next paint that needs them: a hidden page's list spends nothing.
      painted_.reset();
      rowSkinScale_.reset();
      break;
    case kEventMouseWheel:
      onWheel(wparam);
      break;
    case kEventRowsChanged:
      updateScrollBar();
      break;
    case kEventKeyDown:
      if (onKey(wparam)) return 0;
      break;
    case kEventGotFocus:
      // The keyboard's focus shows on the selected row: a list without one takes its first.
      if (showsFocusFrame() && !validRow(selectedRowIndex_) && !rows_.empty()) {
        selectRow(1);
      } else {
        paintHoverChange(selectedRowIndex_, 0);
      }
      break;
    case kEventLostFocus:
      paintHoverChange(selectedRowIndex_, 0);
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

// --- Painting --------------------------------------------------------------------------------

void CellList::paintList(std::optional<RectF> area) {
  // Rows drawn at an offset the rest of the surface does not show.
  if (area && painted_ && painted_->offset != scrollOffset_) painted_.reset();
  PaintScope paint(this, area);
  if (!paint) return;
  if (!area) painted_ = PaintedView{scrollOffset_, surface()};
  drawRows(paint.graphics(), area);
}

// False when a painter destroyed the list.
bool CellList::drawRows(GpGraphics* g, const std::optional<RectF>& area) {
  const int h = std::max(1, metrics_.rowHeight);
  // Only rows that can be visible are asked.
  const int first = std::max(1, -scrollOffset_ / h - 1);
  for (int row = first; row <= rowCount(); ++row) {
    const int visibility = rowVisibility(row);
    if (visibility == kRowBelow) break;
    if (visibility == kRowVisible) drawRow(g, row, area);
    if (!created()) return false;
  }
  return true;
}

void CellList::paintScrolled() {
  GpBitmap* target = surface();
  const bool kept = painted_ && target && painted_->surface == target && buttonRects_.empty();
  const std::optional<RectF> band = kept ? shiftSurface(scrollOffset_ - painted_->offset) : std::nullopt;
  if (!band) return paintList();
  painted_.reset();
  {
    PaintScope paint(this, *band);
    if (!paint) return;
    paint.record().wholeSurfaceChanged = true;
    if (!drawRows(paint.graphics(), *band)) return;
  }
  painted_ = PaintedView{scrollOffset_, target};
}


// A paint of part of the list asks the painters only for the rows that meet it: a painter
// draws its own row, and its fill clipped away still costs as much as one drawn. Cells stay
// inside their rectangles (text is clipped to its layout), so those beyond the area are
// skipped; a row beside the area is still gone through for its cells that reach into it.
void CellList::drawRow(GpGraphics* g, int row, const std::optional<RectF>& area) {
  const RectF r = rowRect(row);
  if (reaches(r, area)) {
    if (rowBackgroundPainter_) {
      RowBackgroundPainter paint = rowBackgroundPainter_;
      if (paint(*this, row, scrollOffset_, g) == -1) {
        const int skin = row == selectedRowIndex_ ? kSkinSelected : row == hoverRowIndex_ ? kSkinHover : kSkinNormal;
        drawRowSkin(g, skin, r, area);
      }
    }
    if (rowPainter_) {
      RowPainter paint = rowPainter_;
      paint(*this, row, scrollOffset_, g);
    }
  }
  if (!validRow(row)) return;
  for (Cell& cell : rows_[row - 1].cells) {
    const RectF at{r.x + cell.rect.x, r.y + cell.rect.y, cell.rect.width, cell.rect.height};
    if (cell.kind == kCellButton || reaches(at, area)) drawCell(g, cell, at);
  }
  if (row == selectedRowIndex_ && showsFocusFrame() && reaches(r, area)) {
    drawFrame(g, {r.x + 1, r.y + 1, r.width - 2, r.height - 2}, kFrameDotted);
  }
}

// The cell's picture at the cell's size, drawn pixel for pixel; null when it has to be stretched
// in place (a cell off whole pixels). Stretching once saves most of a row's paint, and a stretch
// comes out differently at different heights (its edge rows), so a row moved by a scroll would
// not match the same row drawn where it lands.
GpImage* CellList::cellPicture(Cell& cell, const RectF& at) {
  GpImage* image = cell.decoded.get();
  if (!image) return nullptr;
  if (!onWholePixels(at) || at.width < 1 || at.height < 1) return nullptr;
  const int w = static_cast<int>(at.width), h = static_cast<int>(at.height);
  if (imageWidth(image) == w && imageHeight(image) == h) return image;
  if (!cell.scaled || imageWidth(cell.scaled.get()) != w || imageHeight(cell.scaled.get()) != h) {
    cell.scaled.reset();
    cell.scaled = scaledPicture(image, w, h);
  }
  return cell.scaled.get();
}

bool CellList::drawCellPictureInDevicePixels(GpGraphics* g, Cell& cell, const RectF& at) {
  const std::optional<RectF> device = scaledOnWholePixels(at, surfaceScaleX(), surfaceScaleY());
  if (!device || device->width < 1 || device->height < 1) return false;
  GpImage* picture = cellPicture(cell, *device);
  if (!picture) return false;
  const DevicePixels pixels(g);
  const float w = static_cast<float>(imageWidth(surface())), h = static_cast<float>(imageHeight(surface()));
  const std::optional<RectF> clip = rectangularClip(g, w, h);
  // An opaque picture is written as it is (GDI+ draws an opaque pixel as it is over anything).
  if (!clip || !onWholePixels(*clip) || !writeOpaqueImage(surface(), picture, device->x, device->y, *clip)) {
    drawImageNatural(g, picture, *device, false);
  }
  return true;
}

void CellList::drawCell(GpGraphics* g, Cell& cell, const RectF& at) {
  GpFont* font = engine().defaultFont.get();
  switch (cell.kind) {
    case kCellText:
      drawText(g, at, cell.text, font, cell.colour);
      break;
    case kCellButton: {
      if (buttonSkins_[0]) drawNineGrid(g, buttonSkins_[0].get(), at, buttonMargins_);
      const bool under = pointInRect(at, static_cast<float>(mousePoint_.x), static_cast<float>(mousePoint_.y));
      if (under && mouseState_ != kMouseReleased) {
        GpBitmap* over = buttonSkins_[mouseState_ == kMouseDown ? 2 : 1].get();
        if (over) drawNineGrid(g, over, at, buttonMargins_);
      }
      drawText(g, at, cell.text, font, cell.colour, buttonFormat_.nativeFormat());
      break;
    }
    case kCellImage:
      if (!cell.decodeTried) {
        cell.decodeTried = true;
        cell.decoded = imageFromBytes(cell.image);
      }
      if (deviceScaled() && cell.decoded && drawCellPictureInDevicePixels(g, cell, at)) break;
      if (GpImage* picture = cellPicture(cell, at)) {
        drawImageNatural(g, picture, at, false);
      } else if (cell.decoded) {
        drawImage(g, cell.decoded.get(), at);
      }
      break;
    default:
      break;
  }
}

}  // namespace xh
