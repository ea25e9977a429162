// TileGrid: creation, items, layout and scrolling, the event procedure and painting.
//
//   Helpers ......... placeTileContent
//   Life ............ create, onCreated, destructor
//   Items ........... items, swapItems, addItem, removeItem, clearItems, setItem, accessors
//   Layout .......... layoutGrid, tileRect, updateScrollRange, scrollTo, repaint
//   Events .......... handleEvent, forwardEvent, onMove, onWheel
//   Look ............ colour, effect and placement properties
//   Painting ........ paintGrid, paintAll, paintHover, drawBackground, drawTile
#include "ui/core/tile_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/core/host_window.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr int kPressed = 2;            // pressState while the left button holds a tile
constexpr float kHighlightDiameter = 3;
constexpr int kOutlineAlpha = 210;
constexpr int kFillAlpha = 90, kFillAlphaPerPress = 40;
constexpr double kWheelDivisor = 2.4;  // one notch of 120 scrolls 50 pixels
constexpr int kNoWrap = 4096;          // the string format's "do not wrap" flag
constexpr int kTrimEllipsis = 3;
constexpr int kBarWidth = 10;

struct TilePlacement {
  RectF picture, text;
};

// Picture (pw x ph) and measured caption (tw x th) inside the content rectangle, as a button
// places its icon and caption; the caption never reaches beyond the content.
TilePlacement placeTileContent(int layout, const RectF& content, float pw, float ph, float tw, float th,
                               float offsetX, float offsetY, float gap) {
  const float W = content.width, H = content.height;
  float px = 0, py = offsetY + (H - ph) / 2, tx = 0, ty = offsetY + (H - th) / 2, textWidth = tw + 2;
  switch (layout) {
    case 1:
      tx = offsetX + (W - (tw + gap + pw)) / 2;
      px = tx + tw + gap;
      break;
    case 2:
      px = offsetX + (W - pw) / 2;
      tx = offsetX + (W - tw) / 2;
      py = offsetY + (H - ph - gap - th) / 2;
      ty = py + ph + gap;
      break;
    case 3:
      px = offsetX + (W - pw) / 2;
      tx = offsetX + (W - tw) / 2;
      break;
    case 4:
      px = offsetX;
      tx = px + pw + gap;
      textWidth = W - tx;
      break;
    case 5:
      textWidth = W - pw - gap - offsetX;
      px = textWidth + gap;
      break;
    case 6:
      px = offsetX + (W - pw) / 2;
      tx = offsetX + (W - tw) / 2;
      py = offsetY;
      ty = py + ph + gap;
      break;
    default:
      px = offsetX + (W - (pw + gap + tw)) / 2;
      tx = px + pw + gap;
      break;
  }
  tx = std::max(tx, 0.0f);
  textWidth = std::min(textWidth, W - tx);
  return {{content.x + px, content.y + py, pw, ph}, {content.x + tx, content.y + ty, textWidth, th}};
}

}  // namespace

// --- Life ------------------------------------------------------------------------------------

TileGrid::~TileGrid() { destroy(); }

void TileGrid::applyOptions(const TileGridOptions& o) {
  metrics_ = {o.tileWidth, o.tileHeight, o.gap};
  tileLayout_ = o.tileLayout;
  backgroundColour_ = o.backgroundColour;
  textColour_ = o.textColour;
  hoveredItem_ = pressState_ = scrollPosition_ = 0;
}

Control* TileGrid::create(HWND parent, float x, float y, float width, float height, const TileGridOptions& options) {
  return createOn(parent, {x, y, width, height}, options);
}

Control* TileGrid::create(Control* parent, float x, float y, float width, float height,
                          const TileGridOptions& options) {
  return createOn(parent, {x, y, width, height}, options);
}

template <class Parent>
Control* TileGrid::createOn(Parent parent, const RectF& rect, const TileGridOptions& options) {
  applyOptions(options);
  ControlOptions base;
  base.visible = options.visible;
  return Control::create(parent, rect, kKindTileGrid, base);
}

// Event 1: the caption format, the layout and the hidden scroll bar.
void TileGrid::onCreated() {
  format_.release();
  format_.create(kNoWrap);
  format_.trimming(kTrimEllipsis);
  const RectF r = bounds();
  tilesPerRow_ = metrics_.columns(r.width);
  ScrollBarOptions o;
  o.orientation = kScrollVertical;
  o.step = metrics_.tileHeight + metrics_.gap;
  o.visible = false;
  scrollBar_.create(this, r.right() - (kBarWidth + 1), r.y + 1, kBarWidth, r.height - 2, o);
  scrollBar_.handler([this](Control*, int value) { scrollTo(value); });
  // The wheel over the bar scrolls the grid.
  scrollBar_.bindEvent(kEventMouseWheel, [this](Control*, int event, WPARAM wparam, LPARAM lparam) {
    forwardEvent(event, wparam, lparam);
  });
}

// --- Items -----------------------------------------------------------------------------------

void TileGrid::items(std::vector<TileItem> list, bool repaint) {
  items_ = std::move(list);
  decoded_.clear();
  decoded_.resize(items_.size());
  if (hoveredItem_ > count()) hoveredItem_ = 0;
  pressState_ = 0;
  refresh(repaint);
}

void TileGrid::swapItems(std::vector<TileItem>& list, bool repaint) {
  std::vector<TileItem> old = std::move(items_);
  items(std::move(list), repaint);
  list = std::move(old);
}

int TileGrid::addItem(std::optional<int> position, std::wstring text, std::string picture, std::intptr_t data,
                      bool repaint) {
  int index = count() + 1;
  if (position && isValidIndex(*position)) index = *position;
  items_.insert(items_.begin() + (index - 1), TileItem{std::move(picture), std::move(text), data});
  decoded_.insert(decoded_.begin() + (index - 1), Decoded{});
  if (hoveredItem_ >= index) ++hoveredItem_;
  refresh(repaint);
  return index;
}

int TileGrid::removeItem(int index, bool repaint) {
  if (!isValidIndex(index)) return 0;
  items_.erase(items_.begin() + (index - 1));
  decoded_.erase(decoded_.begin() + (index - 1));
  if (hoveredItem_ == index) {
    hoveredItem_ = 0;
    pressState_ = 0;
  } else if (hoveredItem_ > index) {
    --hoveredItem_;
  }
  refresh(repaint);
  return 1;
}

void TileGrid::clearItems(bool repaint) { items({}, repaint); }

int TileGrid::setItem(int index, std::optional<std::wstring> text, std::optional<std::string> picture,
                      std::optional<std::intptr_t> data, bool repaint) {
  if (!isValidIndex(index)) return 0;
  TileItem& item = items_[index - 1];
  if (text) item.text = std::move(*text);
  if (picture) {
    item.picture = std::move(*picture);
    decoded_[index - 1] = Decoded{};
  }
  if (data) item.data = *data;
  refresh(repaint);
  return 1;
}

std::intptr_t TileGrid::itemData(int index) const { return isValidIndex(index) ? items_[index - 1].data : 0; }

std::string TileGrid::itemText(int index) const {
  return isValidIndex(index) ? narrow(items_[index - 1].text) : std::string();
}

void TileGrid::refresh(bool repaint) {
  if (repaint && created()) this->repaint();
}

GpImage* TileGrid::pictureOf(int index) {
  Decoded& d = decoded_[index - 1];
  if (!d.tried) {
    d.tried = true;
    d.image = imageFromBytes(items_[index - 1].picture);
  }
  return d.image.get();
}

// --- Layout ----------------------------------------------------------------------------------

void TileGrid::layoutGrid(float width, float height) {
  const RectF r = bounds();
  if (scrollBar_.created()) {
    scrollBar_.move(r.right() - (kBarWidth + 1), r.y + 1, kBarWidth, height - 2, false);
  }
  tilesPerRow_ = metrics_.columns(width);
  updateScrollRange();
}

RectF TileGrid::tileRect(int column, int row, std::optional<int> scroll) const {
  return metrics_.tileRect(column, row, static_cast<float>(scroll.value_or(scrollBar_.value())));
}

RectF TileGrid::tileRectOf(int index) const {
  const TileCell cell = cellOf(index);
  return metrics_.tileRect(cell.column, cell.row, static_cast<float>(scrollPosition_));
}

void TileGrid::updateScrollRange() {
  if (!scrollBar_.created()) return;
  const int content = metrics_.overflow(count(), tilesPerRow_, height());
  if (content <= 0) {
    scrollBar_.visible(false);
    scrollBar_.value(0);
    scrollPosition_ = 0;
    return;
  }
  scrollBar_.maximum(content);
  scrollBar_.visible(true);
  // A shorter list pulls the view back with the bar.
  scrollPosition_ = scrollBar_.value();
}

void TileGrid::scrollTo(int offset) {
  scrollPosition_ = offset;
  fireEvent(this, kEventPaint);
}

void TileGrid::repaint() {
  updateScrollRange();
  sendEvent(kEventPaint);
}

// --- Events ----------------------------------------------------------------------------------

LRESULT TileGrid::forwardEvent(int event, WPARAM wparam, LPARAM lparam) {
  return sendEvent(event, wparam, lparam);
}

int TileGrid::tileUnder(LPARAM lparam) const {
  const RectF r = bounds();
  const float x = static_cast<float>(loWord(lparam)), y = static_cast<float>(hiWord(lparam));
  if (!pointInRect(r, x, y)) return 0;
  return metrics_.tileAt(x - r.x, y - r.y, static_cast<float>(scrollPosition_), tilesPerRow_, count());
}

void TileGrid::onMove(LPARAM lparam) {
  if (pressState_) return;
  const int under = tileUnder(lparam);
  if (under == hoveredItem_) return;
  const int previous = hoveredItem_;
  hoveredItem_ = under;
  paintHover(previous);
}

void TileGrid::onWheel(WPARAM wparam) {
  if (!scrollBar_.created() || !scrollBar_.visible()) return;
  const int delta = hiWord(static_cast<std::intptr_t>(wparam));
  const int next = clampValue(static_cast<int>(scrollBar_.value() - delta / kWheelDivisor), scrollBar_.minimum(),
                              scrollBar_.maximum());
  if (next == scrollBar_.value()) return;
  scrollBar_.value(next);
  scrollTo(next);
  // The hover follows the content that moved under the pointer.
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hostWindow(), &p);
  fireEvent(this, kEventMouseMove, 0, MAKELPARAM(p.x, p.y));
}

LRESULT TileGrid::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  switch (event) {
    case kEventCreated:
      onCreated();
      break;
    case kEventDestroying:
      format_.release();
      items_.clear();
      decoded_.clear();
      backgroundImage_.reset();
      hoveredItem_ = pressState_ = scrollPosition_ = 0;
      break;
    case kEventPaint:
      paintGrid(true);
      break;
    case kEventResized:
      layoutGrid(static_cast<float>(wparam), static_cast<float>(lparam));
      break;
    case kEventMouseMove:
      onMove(lparam);
      break;
    case kEventLeftDown:
      // A press without a move before it (a posted click) still finds its tile.
      onMove(lparam);
      if (hoveredItem_) {
        pressState_ = kPressed;
        paintHover(hoveredItem_);
      }
      break;
    case kEventLeftUp:
      if (pressState_ == kPressed) {
        pressState_ = 0;
        const int pressed = hoveredItem_;
        paintHover(pressed);
        if (pressed && tileUnder(lparam) == pressed && itemHandler_) {
          TileItemHandler run = itemHandler_;
          run(*this, pressed);
          return kDefaultHandling;
        }
        onMove(lparam);
      }
      break;
    case kEventMouseLeave:
      if (hoveredItem_) {
        const int previous = hoveredItem_;
        hoveredItem_ = 0;
        pressState_ = 0;
        paintHover(previous);
      }
      break;
    case kEventMouseWheel:
      onWheel(wparam);
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

// --- Look ------------------------------------------------------------------------------------

template <class T>
T TileGrid::store(T& field, T value) {
  if (field == value) return field;
  field = value;
  if (created()) fireEvent(this, kEventPaint);
  return field;
}

ColourWord TileGrid::textColour(ColourWord value) { return store(textColour_, value); }
int TileGrid::textEffect(int value) { return store(textEffect_, value); }
ColourWord TileGrid::effectColour(ColourWord value) { return store(effectColour_, value); }
ColourWord TileGrid::backgroundColour(ColourWord value) { return store(backgroundColour_, value); }
int TileGrid::tileLayout(int value) { return store(tileLayout_, value); }
int TileGrid::itemGap(int value) { return store(itemGap_, value); }
int TileGrid::itemOffsetX(int value) { return store(itemOffsetX_, value); }
int TileGrid::itemOffsetY(int value) { return store(itemOffsetY_, value); }

ColourWord TileGrid::accentColour() const {
  if (accentColour_) return *accentColour_;
  return host() ? argb(host()->themeColour()) : argb(rgb(53, 137, 221));
}

ColourWord TileGrid::accentColour(ColourWord value) {
  if (accentColour_ == value) return value;
  accentColour_ = value;
  if (created()) fireEvent(this, kEventPaint);
  return value;
}

void TileGrid::backgroundImage(std::string bytes) {
  backgroundImage_ = imageFromBytes(bytes);
  if (created()) fireEvent(this, kEventPaint);
}

// --- Painting --------------------------------------------------------------------------------

void TileGrid::paintGrid(bool clear) {
  PaintRecord record;
  if (!beginPaint(this, record, std::nullopt, clear)) return;
  paintAll(record.graphics, record.paintRect);
  endPaint(this, record);
}

void TileGrid::drawBackground(GpGraphics* g, const RectF& area) {
  clipToRect(g, area);
  if (backgroundImage_) {
    GdipGraphicsClear(g, argb(0, 0));
    drawImage(g, backgroundImage_.get(), {0, 0, width(), height()});
  } else {
    GdipGraphicsClear(g, backgroundColour_);
  }
  resetClip(g);
}

void TileGrid::paintAll(GpGraphics* g, const RectF& area) {
  drawBackground(g, area);
  if (items_.empty()) return;
  const int pitch = metrics_.tileHeight + metrics_.gap;
  if (pitch <= 0) return;
  // Only the rows that can meet the area.
  const int firstRow = std::max(1, static_cast<int>((area.y + scrollPosition_) / pitch));
  const int lastRow = static_cast<int>((area.bottom() + scrollPosition_) / pitch) + 1;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= tilesPerRow_; ++column) {
      const int index = indexOf(column, row);
      if (index > count()) return;
      if (!rectsOverlap(tileRectOf(index), area)) continue;
      drawTile(g, index, index == hoveredItem_);
    }
  }
}

void TileGrid::drawTile(GpGraphics* g, int index, bool hovered) {
  const RectF tile = tileRectOf(index);
  if (hovered) {
    const ColourWord accent = accentColour() & 0x00FFFFFFu;
    fillRoundedRect(g, tile, kHighlightDiameter,
                    accent | static_cast<ColourWord>(kFillAlpha + kFillAlphaPerPress * pressState_) << 24);
    drawRoundedRect(g, tile, kHighlightDiameter, accent | static_cast<ColourWord>(kOutlineAlpha) << 24);
  }
  const TileItem& item = items_[index - 1];
  GpImage* picture = pictureOf(index);
  const RectF content{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2};
  GpFont* font = engine().defaultFont.get();
  RectF measured{};
  if (!item.text.empty()) measureText(g, item.text, font, content, format_.nativeFormat(), &measured);
  const TilePlacement place = placeTileContent(
      tileLayout_, content, static_cast<float>(imageWidth(picture)), static_cast<float>(imageHeight(picture)),
      measured.width, measured.height, static_cast<float>(itemOffsetX_), static_cast<float>(itemOffsetY_),
      static_cast<float>(itemGap_));
  clipToRect(g, tile, kClipIntersect);
  if (picture) drawImageNatural(g, picture, place.picture, false);
  if (!item.text.empty()) {
    drawText(g, place.text, item.text, font, textColour_, format_.nativeFormat(), textEffect_,
             effectColour_ ? std::optional<ColourWord>(effectColour_) : std::nullopt);
  }
  resetClip(g);
}

void TileGrid::paintHover(int previous) {
  PaintRecord record;
  if (!beginPaint(this, record, std::nullopt, false)) return;
  GpGraphics* g = record.graphics;
  const RectF whole{0, 0, width(), height()};
  std::vector<RectF> changed;
  for (int index : {previous, hoveredItem_}) {
    if (!isValidIndex(index)) continue;
    const RectF tile = intersectRects(tileRectOf(index), whole);
    if (tile.width <= 0) continue;
    drawBackground(g, tile);
    clipToRect(g, tile);
    drawTile(g, index, index == hoveredItem_);
    resetClip(g);
    changed.push_back(tile);
  }
  endPaint(this, record);
  if (!redrawEnabled() || !visible()) return;
  for (const RectF& tile : changed) {
    sendRedrawRequest(hostWindow(), {left() + tile.x, top() + tile.y, tile.width, tile.height}, kRedrawAppend);
  }
}

}  // namespace xh
