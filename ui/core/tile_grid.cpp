// TileGrid: creation, items, layout and scrolling, the event procedure and painting.
//
//   Helpers ......... placeTileContent
//   Life ............ create, onCreated
//   Items ........... items, swapItems, addItem, removeItem, clearItems, setItem, accessors
//   Layout .......... layoutGrid, tileRect, updateScrollRange, scrollTo, repaint
//   Events .......... handleEvent, forwardEvent, onMove, onWheel
//   Look ............ colour, effect and placement properties
//   Painting ........ paintGrid, paintAll, paintHover, drawBackground, drawTile, drawTileContent
//   Tile cache ...... tileLook, cachedTile, copyCachedTile, cacheTiles, tileCacheBytes, TileDrawer
#include "ui/core/tile_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "ui/primitives/display_scale.h"
#include "ui/primitives/engine.h"
#include "ui/primitives/gdi_handles.h"
#include "ui/host/accessibility.h"
#include "ui/host/host_window.h"
#include "ui/primitives/icon_text_layout.h"
#include "ui/primitives/input_args.h"
#include "ui/primitives/key_moves.h"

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
constexpr float kBarInset = 1;  // the bar keeps one pixel clear of the right edge

// Picture and caption placed as a button places its icon and text; the caption never starts
// left of the content nor reaches beyond it.
IconTextPlaces placeTileContent(const IconTextLayout& layout, const RectF& content, float pictureWidth,
                                float pictureHeight, float textWidth, float textHeight) {
  IconTextPlaces place = placeIconAndText(layout, content, pictureWidth, pictureHeight, textWidth, textHeight);
  const float tx = std::max(place.text.x - content.x, 0.0f);
  place.text.x = content.x + tx;
  place.text.width = std::min(place.text.width, content.width - tx);
  return place;
}

GpImage* decodedPicture(const TileItem& item, TileDrawing& d) {
  if (!d.tried) {
    d.tried = true;
    d.image = imageFromBytes(item.picture);
  }
  return d.image.get();
}

// The surface a tile's picture may be written into straight: its pixels per unit of the
// graphics drawing on it, and the part (in the graphics' units) that may be written.
struct StraightTarget {
  GpBitmap* surface = nullptr;
  float scaleX = 1, scaleY = 1;
  RectF clip;
};

// The opaque picture written into the target pixel for pixel where it has (within half a pixel)
// the size `at` takes on the target; off a scaled target's whole pixels its place is rounded to
// the nearest. False when it has to be drawn.
bool writePictureStraight(GpImage* picture, const RectF& at, const StraightTarget& t) {
  const float w = static_cast<float>(imageWidth(picture)), h = static_cast<float>(imageHeight(picture));
  if (std::fabs(w - at.width * t.scaleX) >= 0.5f || std::fabs(h - at.height * t.scaleY) >= 0.5f) return false;
  float x = at.x * t.scaleX, y = at.y * t.scaleY;
  if (t.scaleX != 1 || t.scaleY != 1) {
    x = floorPixel(x + 0.5f);
    y = floorPixel(y + 0.5f);
  }
  const auto nearest = [](float v) { return floorPixel(v + 0.5f); };
  const RectF clip = rectFromEdges(nearest(t.clip.x * t.scaleX), nearest(t.clip.y * t.scaleY),
                                   nearest(t.clip.right() * t.scaleX), nearest(t.clip.bottom() * t.scaleY));
  return writeOpaqueImage(t.surface, picture, x, y, clip);
}

// Picture and caption of a tile at `tile`, clipped to it, in `look` but with `font` and `format`
// (the look's own, or copies of them on another thread). `keep` keeps the caption's size and
// effect in `d`. With the surface `g` draws on (no clip of its own inside `straight->clip`), an
// opaque picture is written into it straight.
void drawContent(GpGraphics* g, const TileItem& item, TileDrawing& d, const RectF& tile, const TileLook& look,
                 GpFont* font, GpStringFormat* format, bool keep, const StraightTarget* straight) {
  GpImage* picture = decodedPicture(item, d);
  const float pictureScale = item.pictureScale > 0 ? item.pictureScale : 1.0f;
  const RectF content{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2};
  RectF measured{};
  if (!item.text.empty()) {
    // Measured once: laying the caption out costs as much as drawing it.
    auto& kept = d.captionSize;
    if (keep && kept && kept->boxWidth == content.width && kept->boxHeight == content.height) {
      measured.width = kept->width;
      measured.height = kept->height;
    } else {
      measureText(g, item.text, font, content, format, &measured);
      if (keep) kept = TileDrawing::CaptionSize{content.width, content.height, measured.width, measured.height};
    }
  }
  const IconTextLayout layout{look.layout, static_cast<float>(look.offsetX), static_cast<float>(look.offsetY),
                              static_cast<float>(look.gap)};
  const IconTextPlaces place =
      placeTileContent(layout, content, static_cast<float>(imageWidth(picture)) / pictureScale,
                       static_cast<float>(imageHeight(picture)) / pictureScale, measured.width, measured.height);
  SavedClip kept(g);
  clipToRect(g, tile, kClipIntersect);
  if (picture) {
    const RectF at{place.icon.x, place.icon.y, static_cast<float>(imageWidth(picture)) / pictureScale,
                   static_cast<float>(imageHeight(picture)) / pictureScale};
    if (!straight || !writePictureStraight(picture, at, *straight)) {
      if (pictureScale == 1) {
        drawImageNatural(g, picture, place.icon, false);
      } else {
        drawImage(g, picture, at);
      }
    }
  }
  if (!item.text.empty()) {
    drawText(g, place.text, item.text, font, look.text, format, look.effect,
             look.effectColour ? std::optional<ColourWord>(look.effectColour) : std::nullopt, keep ? &d.halo : nullptr);
  }
}

// The size in device pixels a tile is kept at.
SIZE tileDeviceSize(const TileLook& look) {
  return {std::max(1, toDevicePixels(static_cast<float>(look.width), look.scaleX)),
          std::max(1, toDevicePixels(static_cast<float>(look.height), look.scaleY))};
}

// A tile as the cache keeps it, at device size: the background's pixel, then picture and
// caption (text laid out by the font engine at the scaled size). Empty when it cannot be drawn.
std::vector<std::uint32_t> drawTilePixels(const TileItem& item, TileDrawing& d, const TileLook& look, GpFont* font,
                                          GpStringFormat* format, std::uint32_t background) {
  const SIZE device = tileDeviceSize(look);
  const int w = device.cx, h = device.cy;
  BitmapPtr bitmap = createSurface(w, h);
  if (!bitmap) return {};
  {
    const LockedPixels out(bitmap.get(), 0, 0, w, h, Gdiplus::ImageLockModeWrite);
    if (!out) return {};
    for (int y = 0; y < h; ++y) std::fill_n(out.row(y), w, background);
  }
  GraphicsPtr g = graphicsFor(bitmap.get());
  if (!g) return {};
  StraightTarget straight{bitmap.get(), 1, 1, rectF(0, 0, look.width, look.height)};
  if (w != look.width || h != look.height) {
    straight.scaleX = static_cast<float>(w) / static_cast<float>(look.width);
    straight.scaleY = static_cast<float>(h) / static_cast<float>(look.height);
    GdipScaleWorldTransform(g.get(), straight.scaleX, straight.scaleY, Gdiplus::MatrixOrderPrepend);
  }
  drawContent(g.get(), item, d, rectF(0, 0, look.width, look.height), look, font, format, true, &straight);
  g.reset();
  const LockedPixels pixels(bitmap.get(), 0, 0, w, h, Gdiplus::ImageLockModeRead);
  if (!pixels) return {};
  std::vector<std::uint32_t> tile(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    std::memcpy(tile.data() + static_cast<std::ptrdiff_t>(y) * w, pixels.row(y), static_cast<std::size_t>(w) * 4);
  }
  return tile;
}

}  // namespace

// --- Life ------------------------------------------------------------------------------------

void TileGrid::applyOptions(const TileGridOptions& o) {
  metrics_ = {o.tileWidth, o.tileHeight, o.gap};
  tileLayout_ = o.tileLayout;
  backgroundColour_ = o.backgroundColour;
  textColour_ = o.textColour;
  hoveredItem_ = pressState_ = scrollPosition_ = 0;
}

Control* TileGrid::create(ControlParent parent, float x, float y, float width, float height,
                          const TileGridOptions& options) {
  const RectF rect{x, y, width, height};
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
  embedVerticalBar(
      scrollBar_, *this, kBarInset, metrics_.tileHeight + metrics_.gap, [this](int value) { scrollTo(value); },
      [this](WPARAM wparam) { forwardEvent(kEventMouseWheel, wparam, 0); });
}

// --- Items -----------------------------------------------------------------------------------

void TileGrid::items(std::vector<TileItem> list, bool repaint) {
  // Tiles drawn ahead in the present look are taken; cards repeated at their places (a refresh
  // of the same results) keep their decoded pictures and drawn tiles.
  const TileLook look = tileLook();
  const bool keeps = tilesCanBeKept();
  std::vector<bool> taken(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TileItem& item = list[i];
    taken[i] = keeps && item.drawn && item.drawn->look == look && !item.drawn->drawing.tile.empty() &&
               item.drawn->text == item.text && item.drawn->picture == item.picture;
  }
  if (!(look == cachedLook_) && std::find(taken.begin(), taken.end(), true) != taken.end()) {
    dropTileCache();
    cachedLook_ = look;
  }
  std::vector<TileDrawing> kept(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (taken[i]) {
      kept[i] = std::move(list[i].drawn->drawing);
    } else if (i < items_.size() && list[i].picture == items_[i].picture && list[i].text == items_[i].text &&
               list[i].pictureScale == items_[i].pictureScale) {
      kept[i] = std::move(decoded_[i]);
    }
    list[i].drawn.reset();
  }
  items_ = std::move(list);
  decoded_ = std::move(kept);
  if (hoveredItem_ > count()) hoveredItem_ = 0;
  currentItem_ = 0;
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
  decoded_.insert(decoded_.begin() + (index - 1), TileDrawing{});
  if (hoveredItem_ >= index) ++hoveredItem_;
  if (currentItem_ >= index) ++currentItem_;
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
  if (currentItem_ == index) {
    currentItem_ = 0;
  } else if (currentItem_ > index) {
    --currentItem_;
  }
  refresh(repaint);
  return 1;
}

void TileGrid::clearItems(bool repaint) { items({}, repaint); }

int TileGrid::setItem(int index, std::optional<std::wstring> text, std::optional<std::string> picture,
                      std::optional<std::intptr_t> data, bool repaint) {
  if (!isValidIndex(index)) return 0;
  TileItem& item = items_[index - 1];
  if (text) {
    item.text = std::move(*text);
    decoded_[index - 1].tile.clear();
    decoded_[index - 1].captionSize.reset();
  }
  if (picture) {
    item.picture = std::move(*picture);
    decoded_[index - 1] = TileDrawing{};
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
  painted_.reset();
  if (repaint && created()) this->repaint();
}

GpImage* TileGrid::pictureOf(int index) { return decodedPicture(items_[index - 1], decoded_[index - 1]); }

// --- Layout ----------------------------------------------------------------------------------

void TileGrid::layoutGrid(float width, float height) {
  (void)height;
  painted_.reset();
  placeVerticalBar(scrollBar_, *this, kBarInset);
  tilesPerRow_ = metrics_.columns(width);
  updateScrollRange();
}

RectF TileGrid::tileRect(int column, int row, std::optional<int> scroll) const {
  return metrics_.tileRect(column, row, static_cast<float>(scroll.value_or(scrollBar_.value())));
}

AccessibleItem TileGrid::describeItemForReaders(int index) const {
  AccessibleItem item;
  if (!isValidIndex(index)) return item;
  item.name = itemText(index);
  item.state = kAccessibleFocusable;
  if (index == hoveredItem_) item.state |= kAccessibleHot;
  const RectF r = tileRectOf(index);
  item.rect = shownPart({left() + r.x, top() + r.y, r.width, r.height}, bounds());
  return item;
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
  scrolling_ = true;
  fireEvent(this, kEventPaint);
  scrolling_ = false;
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
  const MouseAt at(lparam);
  const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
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
  const int delta = WheelDelta(wparam).delta;
  const int next = clampValue(static_cast<int>(scrollBar_.value() - delta / kWheelDivisor), scrollBar_.minimum(),
                              scrollBar_.maximum());
  if (next == scrollBar_.value()) return;
  // The hover follows the content that moved under the pointer.
  const LPARAM at = host()->cursorPoint();
  {
    // The view, its bar and the hover change together: one composition shows them.
    RedrawBatch batch(host());
    scrollBar_.value(next);
    scrollTo(next);
    if (created()) onMove(at);
  }
  if (created()) fireEvent(this, kEventMouseMove, 0, at);
}

LRESULT TileGrid::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  switch (event) {
    case kEventCreated:
      onCreated();
      break;
    case kEventDestroying:
      if (hostWindow()) KillTimer(hostWindow(), drawAheadTimerId());
      format_.release();
      items_.clear();
      decoded_.clear();
      backgroundImage_.reset();
      hoveredItem_ = currentItem_ = pressState_ = scrollPosition_ = 0;
      painted_.reset();
      break;
    case kEventPaint:
      if (scrolling_) {
        paintScrolled();
      } else {
        paintGrid(true);
      }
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
        if (pressed && tileUnder(lparam) == pressed) makeCurrent(pressed, false);
        if (created() && pressed && tileUnder(lparam) == pressed && itemHandler_) {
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
    case kEventKeyDown:
      if (onKey(wparam)) return 0;
      break;
    case kEventGotFocus:
      // The keyboard's focus shows on the current tile: a grid without one takes the first
      // tile in view.
      if (showsFocusFrame() && !currentItem_ && count() > 0) {
        const int pitch = std::max(1, metrics_.tileHeight + metrics_.gap);
        makeCurrent(std::min(count(), indexOf(1, scrollPosition_ / pitch + 1)), true);
      } else {
        paintTiles({currentItem_});
      }
      break;
    case kEventLostFocus:
      paintTiles({currentItem_});
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

// --- Keys ------------------------------------------------------------------------------------

bool TileGrid::showsFocusFrame() const { return host() && host()->input().keyboardFocus() == this; }

// Arrows move the current tile in both directions, Home and End to the first and last, Page Up
// and Page Down a view of rows; Enter opens it as a double click on it would.
bool TileGrid::onKey(WPARAM key) {
  if (key == VK_RETURN) {
    openCurrentItem();
    return true;
  }
  const std::optional<KeyMove> move = keyMoveOf(static_cast<unsigned>(key));
  if (!move || count() == 0) return false;
  const int pitch = std::max(1, metrics_.tileHeight + metrics_.gap);
  const int pageRows = std::max(1, static_cast<int>(height()) / pitch);
  makeCurrent(movedItem(*move, currentItem_, count(), tilesPerRow_, pageRows), true);
  return true;
}

void TileGrid::makeCurrent(int index, bool byKeys) {
  if (!isValidIndex(index)) return;
  const int previous = std::exchange(currentItem_, index);
  if (scrollBar_.created() && scrollBar_.visible()) {
    const RectF tile = tileRectOf(index);
    const int top = static_cast<int>(tile.y) + scrollPosition_;
    const int next = scrollToShow(top - metrics_.gap, static_cast<int>(tile.height) + 2 * metrics_.gap,
                                  static_cast<int>(height()), scrollPosition_, scrollBar_.maximum());
    if (next != scrollPosition_) {
      RedrawBatch batch(host());
      scrollBar_.value(next);
      scrollTo(next);
    }
  }
  if (!created()) return;
  paintTiles({previous, index});
  if (previous == index) return;
  notifyItemFocus(*this, index);
  fireEvent(this, kEventCurrentItemChanged, 0, index);
  if (byKeys && created() && itemHandler_) {
    TileItemHandler run = itemHandler_;
    run(*this, index);
  }
}

// The current tile pressed twice where it shows, as the mouse would: the same handlers run.
void TileGrid::openCurrentItem() {
  if (!isValidIndex(currentItem_)) makeCurrent(1, true);
  if (!created() || !isValidIndex(currentItem_)) return;
  const RectF tile = tileRectOf(currentItem_);
  const LPARAM at = MouseAt(static_cast<int>(left() + tile.x + tile.width / 2),
                            static_cast<int>(top() + tile.y + tile.height / 2)).packed();
  fireEvent(this, kEventLeftDown, static_cast<WPARAM>(kDoubleClickMark), at);
  if (created()) fireEvent(this, kEventLeftUp, 0, at);
}

// --- Look ------------------------------------------------------------------------------------

template <class T>
T TileGrid::store(T& field, T value) {
  if (field == value) return field;
  field = value;
  painted_.reset();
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
  return host() ? argb(host()->chrome().themeColour()) : argb(rgb(53, 137, 221));
}

ColourWord TileGrid::accentColour(ColourWord value) {
  if (accentColour_ == value) return value;
  accentColour_ = value;
  painted_.reset();
  if (created()) fireEvent(this, kEventPaint);
  return value;
}

void TileGrid::backgroundImage(std::string bytes) {
  backgroundImage_ = imageFromBytes(bytes);
  painted_.reset();
  if (created()) fireEvent(this, kEventPaint);
}

// --- Painting --------------------------------------------------------------------------------

void TileGrid::paintGrid(bool clear) {
  PaintScope paint(this, std::nullopt, clear);
  if (!paint) return;
  paintAll(paint.graphics(), paint.record().paintRect);
  if (clear) painted_ = PaintedView{scrollPosition_, accentColour(), surface()};
}

void TileGrid::paintScrolled() {
  GpBitmap* target = surface();
  // A background picture stays put while the tiles move over it.
  const bool kept = painted_ && target && painted_->surface == target && painted_->accent == accentColour() &&
                    !backgroundImage_;
  const std::optional<RectF> band = kept ? shiftSurface(painted_->scroll - scrollPosition_) : std::nullopt;
  if (!band) return paintGrid(true);
  painted_.reset();
  PaintScope paint(this, *band, true);
  if (!paint) return;
  paint.record().wholeSurfaceChanged = true;
  paintAll(paint.graphics(), *band);
  painted_ = PaintedView{scrollPosition_, accentColour(), target};
  drawAheadLater();
}

void TileGrid::drawAheadLater() {
  if (cacheTiles_ && hostWindow()) SetTimer(hostWindow(), drawAheadTimerId(), USER_TIMER_MINIMUM, drawAheadTick);
}

void CALLBACK TileGrid::drawAheadTick(HWND window, UINT, UINT_PTR id, DWORD) {
  auto* control = reinterpret_cast<Control*>(id - 2);
  HostWindow* host = HostWindow::fromWindow(window);
  // A grid kills its timer as it goes; the checks keep a stray tick harmless.
  if (!host || !host->owns(control) || control->kind() != kKindTileGrid ||
      !static_cast<TileGrid*>(control)->drawOneAhead()) {
    KillTimer(window, id);
  }
}

bool TileGrid::drawOneAhead() {
  const int pitch = metrics_.tileHeight + metrics_.gap;
  if (!tilesCanBeKept() || !(tileLook() == cachedLook_) || !visible()) return false;
  const int firstShown = scrollPosition_ / pitch + 1;
  const int lastShown = static_cast<int>((static_cast<float>(scrollPosition_) + bounds().height) / pitch) + 1;
  for (const int row : {lastShown + 1, firstShown - 1}) {
    for (int column = 1; row >= 1 && column <= tilesPerRow_; ++column) {
      const int index = indexOf(column, row);
      if (index > count()) break;
      if (decoded_[index - 1].tile.empty()) return !cachedTile(index).empty();
    }
  }
  return false;
}

void TileGrid::drawBackground(GpGraphics* g, const RectF& area) {
  if (fillBackground(area)) return;
  SavedClip kept(g);
  clipToRect(g, area, kClipIntersect);
  if (backgroundImage_) {
    GdipGraphicsClear(g, argb(0, 0));
    drawImage(g, backgroundImage_.get(), {0, 0, width(), height()});
  } else {
    GdipGraphicsClear(g, backgroundColour_);
  }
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
      const RectF tile = tileRectOf(index);
      if (!rectsOverlap(tile, area)) continue;
      const bool lit = index == hoveredItem_ || (index == currentItem_ && showsFocusFrame());
      if (lit || !copyCachedTile(index, intersectRects(tile, area))) drawTile(g, index, lit, area);
    }
  }
}

void TileGrid::drawTile(GpGraphics* g, int index, bool lit, const RectF& area) {
  const RectF tile = tileRectOf(index);
  if (lit) {
    const ColourWord accent = accentColour() & 0x00FFFFFFu;
    const int press = index == hoveredItem_ ? pressState_ : 0;
    fillRoundedRect(g, tile, kHighlightDiameter,
                    accent | static_cast<ColourWord>(kFillAlpha + kFillAlphaPerPress * press) << 24);
    drawRoundedRect(g, tile, kHighlightDiameter, accent | static_cast<ColourWord>(kOutlineAlpha) << 24);
  }
  drawTileContent(g, index, tile, area);
  if (index == currentItem_ && showsFocusFrame()) {
    drawFrame(g, {tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2}, kFrameDotted);
  }
}

void TileGrid::drawTileContent(GpGraphics* g, int index, const RectF& tile, const RectF& area) {
  const TileLook look = tileLook();
  // On a scaled surface a picture kept at device size is written pixel for pixel; at 1x the
  // surface's graphics draws it as it always has.
  std::optional<StraightTarget> straight;
  if (deviceScaled() && surface()) straight = StraightTarget{surface(), surfaceScaleX(), surfaceScaleY(), area};
  drawContent(g, items_[index - 1], decoded_[index - 1], tile, look, look.font, look.format, cacheTiles_,
              straight ? &*straight : nullptr);
}

void TileGrid::paintHover(int previous) { paintTiles({previous, hoveredItem_}); }

void TileGrid::paintTiles(std::initializer_list<int> indexes) {
  // Tiles drawn at a scroll position the rest of the surface does not show.
  if (painted_ && painted_->scroll != scrollPosition_) painted_.reset();
  std::vector<RectF> changed;
  {
    PaintScope paint(this, std::nullopt, false);
    if (!paint) return;
    GpGraphics* g = paint.graphics();
    const RectF whole{0, 0, width(), height()};
    for (int index : indexes) {
      if (!isValidIndex(index)) continue;
      const RectF tile = intersectRects(tileRectOf(index), whole);
      if (tile.width <= 0) continue;
      const bool lit = index == hoveredItem_ || (index == currentItem_ && showsFocusFrame());
      if (lit || !copyCachedTile(index, tile)) {
        drawBackground(g, tile);
        clipToRect(g, tile);
        drawTile(g, index, lit, tile);
        resetClip(g);
      }
      changed.push_back(tile);
    }
  }
  if (!redrawEnabled() || !visible()) return;
  for (const RectF& tile : changed) {
    sendRedrawRequest(hostWindow(), {left() + tile.x, top() + tile.y, tile.width, tile.height}, kRedrawAppend);
  }
}

// --- Tile cache ------------------------------------------------------------------------------

// The background colour written straight into the surface's pixels, as the graphics' clear
// writes it (the pixel is taken from a clear of one pixel), without its per-pixel fill. False
// when the area cannot be written that way.
bool TileGrid::fillBackground(const RectF& area) {
  GpBitmap* target = surface();
  if (!cacheTiles_ || backgroundImage_ || !target) return false;
  // In device pixels: the area must land on whole ones.
  const std::optional<RectF> scaled = scaledOnWholePixels(area, surfaceScaleX(), surfaceScaleY());
  if (!scaled) return false;
  const RectF v = intersectRects(*scaled, rectF(0, 0, imageWidth(target), imageHeight(target)));
  if (v.width <= 0 || v.height <= 0) return true;
  const std::optional<std::uint32_t> pixel = backgroundPixel();
  if (!pixel) return false;
  const LockedPixels out(target, static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width),
                         static_cast<int>(v.height),
                         static_cast<Gdiplus::ImageLockMode>(Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite));
  if (!out) return false;
  for (int y = 0; y < out.height(); ++y) std::fill_n(out.row(y), out.width(), *pixel);
  return true;
}

std::optional<std::uint32_t> TileGrid::backgroundPixel() const {
  if (!clearPixel_ || clearPixel_->first != backgroundColour_) {
    BitmapPtr one = createSurface(1, 1);
    GraphicsPtr g = graphicsFor(one.get());
    if (!g) return std::nullopt;
    GdipGraphicsClear(g.get(), backgroundColour_);
    g.reset();
    const LockedPixels pixel(one.get(), 0, 0, 1, 1, Gdiplus::ImageLockModeRead);
    if (!pixel) return std::nullopt;
    clearPixel_.emplace(backgroundColour_, pixel.row(0)[0]);
  }
  return clearPixel_->second;
}

TileLook TileGrid::tileLook() const {
  return {metrics_.tileWidth,         metrics_.tileHeight,    tileLayout_,    itemOffsetX_,
          itemOffsetY_,               itemGap_,               textEffect_,    surfaceScaleX(),
          surfaceScaleY(),            textColour_,            effectColour_,  backgroundColour_,
          engine().defaultFont.get(), format_.nativeFormat()};
}

void TileGrid::dropTileCache() {
  for (TileDrawing& d : decoded_) {
    d.tile.clear();
    d.tile.shrink_to_fit();
    d.halo = {};
    d.captionSize.reset();
  }
}

void TileGrid::cacheTiles(bool on) {
  if (cacheTiles_ == on) return;
  cacheTiles_ = on;
  if (!on) dropTileCache();
}

TextFormat& TileGrid::format() {
  // The caller may change the caption's format through the reference.
  dropTileCache();
  painted_.reset();
  return format_;
}

std::size_t TileGrid::tileCacheBytes() const {
  std::size_t bytes = 0;
  for (const TileDrawing& d : decoded_) bytes += d.tile.capacity() * sizeof(std::uint32_t);
  return bytes;
}

// The tile as paintAll leaves it when not hovered: the background colour, then picture and
// caption. Empty when it cannot be drawn alone.
const std::vector<std::uint32_t>& TileGrid::cachedTile(int index) {
  TileDrawing& d = decoded_[index - 1];
  if (!d.tile.empty()) return d.tile;
  const std::optional<std::uint32_t> background = backgroundPixel();
  if (!background) return d.tile;
  const TileLook look = tileLook();
  d.tile = drawTilePixels(items_[index - 1], d, look, look.font, look.format, *background);
  return d.tile;
}

TileDrawer TileGrid::tileDrawer() const {
  TileDrawer drawer;
  const TileLook look = tileLook();
  const std::optional<std::uint32_t> background = backgroundPixel();
  if (!tilesCanBeKept() || !background || !look.font || !look.format) return drawer;
  GpFont* font = nullptr;
  GpStringFormat* format = nullptr;
  if (GdipCloneFont(look.font, &font) != Gdiplus::Ok) return drawer;
  drawer.font_.reset(font);
  if (GdipCloneStringFormat(look.format, &format) != Gdiplus::Ok) return drawer;
  drawer.format_.reset(format);
  drawer.look_ = look;
  drawer.backgroundPixel_ = *background;
  drawer.keepsTiles_ = true;
  return drawer;
}

void TileDrawer::draw(TileItem& item) const {
  if (!keepsTiles_) return;
  auto drawn = std::make_shared<DrawnTile>();
  drawn->look = look_;
  drawn->picture = item.picture;
  drawn->text = item.text;
  drawn->drawing.tile = drawTilePixels(item, drawn->drawing, look_, font_.get(), format_.get(), backgroundPixel_);
  if (drawn->drawing.tile.empty()) return;
  // The caption's effect is kept under the grid's font and format, which the copies stand for.
  drawn->drawing.halo.font = look_.font;
  drawn->drawing.halo.format = look_.format;
  item.drawn = std::move(drawn);
}

bool TileGrid::tilesCanBeKept() const {
  return cacheTiles_ && !backgroundImage_ && metrics_.gap >= 0 && metrics_.tileWidth > 0 && metrics_.tileHeight > 0;
}

// Copies the part of the tile inside `part` (surface coordinates) from its cached pixels, so a
// scroll draws no picture and no text. False when the tile has to be drawn instead: a background
// picture shows through every tile differently, overlapping tiles draw over each other, and a
// part off whole pixels would need resampling.
bool TileGrid::copyCachedTile(int index, const RectF& part) {
  if (!tilesCanBeKept()) return false;
  GpBitmap* target = surface();
  if (!target) return false;
  // Device pixels: the tile and the part must both land on whole ones, and the kept tile must be
  // as large as the tile on the surface.
  const float sx = surfaceScaleX(), sy = surfaceScaleY();
  const std::optional<RectF> tile = scaledOnWholePixels(tileRectOf(index), sx, sy);
  const std::optional<RectF> wanted = scaledOnWholePixels(part, sx, sy);
  if (!tile || !wanted) return false;
  const RectF v = intersectRects(*wanted, intersectRects(*tile, rectF(0, 0, imageWidth(target), imageHeight(target))));
  if (v.width <= 0 || v.height <= 0) return true;
  const TileLook look = tileLook();
  const SIZE kept = tileDeviceSize(look);
  if (kept.cx != static_cast<int>(tile->width) || kept.cy != static_cast<int>(tile->height)) return false;
  if (!(look == cachedLook_)) {
    dropTileCache();
    cachedLook_ = look;
  }
  const std::vector<std::uint32_t>& pixels = cachedTile(index);
  if (pixels.empty()) return false;
  const int x0 = static_cast<int>(v.x), y0 = static_cast<int>(v.y);
  const int w = static_cast<int>(v.width), h = static_cast<int>(v.height);
  const LockedPixels out(target, x0, y0, w, h,
                         static_cast<Gdiplus::ImageLockMode>(Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite));
  if (!out) return false;
  const int stride = kept.cx;
  const std::uint32_t* from = pixels.data() + static_cast<std::ptrdiff_t>(y0 - static_cast<int>(tile->y)) * stride +
                              (x0 - static_cast<int>(tile->x));
  for (int y = 0; y < h; ++y) {
    std::memcpy(out.row(y), from + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(w) * 4);
  }
  return true;
}

}  // namespace xh
