#pragma once
// TileGrid: items shown as equal tiles in rows, left to right and top to bottom, each a
// picture and a caption, with a vertical ScrollBar at the right edge when the rows do not
// fit. The tile under the pointer is highlighted in the accent colour, darker while the left
// button holds it; a press and release on the same tile calls the item handler. The wheel
// scrolls 50 pixels a notch once the grid has the focus.
//
//   Life ............ create (kind 88888), the embedded scroll bar
//   Items ........... items (setter replaces the list in one call), swapItems, addItem,
//                     removeItem, clearItems, setItem, count, itemData, itemText, isValidIndex
//   Layout .......... tilesPerRow, tileRect, indexOf, cellOf, updateScrollRange, scrollTo
//   Look ............ textColour, textEffect, effectColour, accentColour, backgroundColour,
//                     backgroundImage, tileLayout, itemGap, itemOffsetX, itemOffsetY
//   Events, paint ... handleEvent, forwardEvent, repaint, paintGrid, paintAll, paintHover
//   Tile cache ...... cacheTiles, tileCacheBytes, tileDrawer (TileDrawer: tiles drawn on
//                     another thread, taken when the list arrives)
//
// Tile rectangles are relative to the grid's top-left corner (surface coordinates).
// Item indexes are 1-based; an index outside 1..count is refused (0, nothing changes).
#include "ui/host/control.h"
#include "ui/primitives/drawing.h"
#include "ui/core/scroll_bar.h"
#include "ui/primitives/scroll_math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xh {

class TileGrid;

// Everything a kept tile's pixels depend on besides its item.
struct TileLook {
  int width = 0, height = 0, layout = 0, offsetX = 0, offsetY = 0, gap = 0, effect = 0;
  // Device pixels per logical pixel of the grid's surface: tiles are kept at device size.
  float scaleX = 1, scaleY = 1;
  ColourWord text = 0, effectColour = 0, background = 0;
  GpFont* font = nullptr;
  GpStringFormat* format = nullptr;
  bool operator==(const TileLook&) const = default;
};

// An item's picture, decoded on first paint, and its drawn tile, both kept beside the item.
struct TileDrawing {
  OwnedImage image;
  bool tried = false;
  // Premultiplied BGRA at device size (the look's tile size times its scale); empty: not drawn.
  std::vector<std::uint32_t> tile;
  TextHalo halo;                    // the caption's effect, for drawing the hovered tile again
  // The caption's measured size, and the box it was measured in.
  struct CaptionSize {
    float boxWidth = 0, boxHeight = 0, width = 0, height = 0;
  };
  std::optional<CaptionSize> captionSize;
};

// A tile drawn ahead by a TileDrawer, with the look and the item it was drawn from.
struct DrawnTile {
  TileLook look;
  std::string picture;
  std::wstring text;
  TileDrawing drawing;
};

struct TileItem {
  std::string picture;  // encoded picture bytes; undecodable bytes leave the caption alone
  std::wstring text;
  std::intptr_t data = 0;
  // The picture's pixels per logical pixel: a picture drawn at device size (2 at 200 %) is
  // shown at its logical size, pixel for pixel on a surface of that scale.
  float pictureScale = 1;
  // Drawn ahead (TileDrawer); the first grid to show the item takes it while its look and the
  // item's picture and caption are still the ones it was drawn from, and draws the tile itself
  // otherwise.
  std::shared_ptr<DrawnTile> drawn;
};

// Draws tiles as a grid draws them into its tile cache, so that a thread other than the grid's
// can draw a list's tiles before handing the list over. Made on the grid's thread
// (TileGrid::tileDrawer) with the grid's look and its own copies of the caption's font and
// format; then used by one thread at a time.
class TileDrawer {
 public:
  // Decodes the item's picture and draws its tile into item.drawn; nothing when the grid keeps
  // no tiles.
  void draw(TileItem& item) const;

 private:
  friend class TileGrid;
  TileLook look_;  // the grid's; its font and format are only compared, never used here
  FontPtr font_;
  GdipPtr<GpStringFormat> format_;
  std::uint32_t backgroundPixel_ = 0;
  bool keepsTiles_ = false;
};

using TileItemHandler = std::function<void(TileGrid& grid, int index)>;

struct TileGridOptions {
  int tileWidth = 73;
  int tileHeight = 73;
  int tileLayout = 0;  // picture and caption placed as a button places icon and text (0..6)
  int gap = 10;
  ColourWord backgroundColour = 0;
  ColourWord textColour = argb(0, 254);
  bool visible = true;
};

class TileGrid : public Control {
 public:
  TileGrid() = default;
  // Destroyed while whole: the scroll bar member goes before the base's destructor would run,
  // and its going can reach the grid's own procedure.
  ~TileGrid() override { destroy(); }

  Control* create(ControlParent parent, float x, float y, float width, float height,
                  const TileGridOptions& options = {});

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;
  // Tiles for screen readers: each tile's caption, unless the program names them.
  void describeForReaders(AccessibleDescription& description) const override { description.itemCount = count(); }
  AccessibleItem describeItemForReaders(int index) const override;
  // The scroll range first, then the paint.
  void repaint() override;
  // The scroll bar's handler: shows the tiles `offset` pixels down.
  void scrollTo(int offset);
  // Hands an event of the scroll bar (the wheel) to the grid itself.
  LRESULT forwardEvent(int event, WPARAM wparam, LPARAM lparam);
  void updateScrollRange();

  // --- Layout ----------------------------------------------------------------------------------

  int tilesPerRow() const { return tilesPerRow_; }
  int indexOf(int column, int row) const { return TileMetrics::indexOf(column, row, tilesPerRow_); }
  TileCell cellOf(int index) const { return TileMetrics::cellOf(index, tilesPerRow_); }
  // Surface coordinates; without a scroll, the scroll bar's value.
  RectF tileRect(int column, int row, std::optional<int> scroll = std::nullopt) const;
  int scrollPosition() const { return scrollPosition_; }
  int hoveredItem() const { return hoveredItem_; }
  // The item the keys move (and a click makes current); while the grid holds the keyboard's
  // focus it is drawn lit like the hovered one and framed. 0 none; a new list has none.
  int currentItem() const { return currentItem_; }
  int pressState() const { return pressState_; }
  ScrollBar& scrollBar() { return scrollBar_; }
  const TileMetrics& metrics() const { return metrics_; }

  // --- Items -----------------------------------------------------------------------------------

  const std::vector<TileItem>& items() const { return items_; }
  // The whole list at once: one layout and one paint however many items come.
  void items(std::vector<TileItem> list, bool repaint = true);
  // Exchanges the grid's list with `list` (the old items end up there).
  void swapItems(std::vector<TileItem>& list, bool repaint = true);
  // Before `position` when it is a valid index, else at the end; returns the new index.
  int addItem(std::optional<int> position, std::wstring text, std::string picture, std::intptr_t data,
              bool repaint = true);
  int removeItem(int index, bool repaint = true);
  void clearItems(bool repaint = true);
  int setItem(int index, std::optional<std::wstring> text, std::optional<std::string> picture,
              std::optional<std::intptr_t> data, bool repaint = true);
  bool isValidIndex(int index) const { return index >= 1 && index <= count(); }
  int count() const { return static_cast<int>(items_.size()); }
  std::intptr_t itemData(int index) const;
  // GBK.
  std::string itemText(int index) const;
  void itemHandler(TileItemHandler routine) { itemHandler_ = std::move(routine); }

  // --- Look ------------------------------------------------------------------------------------

  ColourWord textColour() const { return textColour_; }
  ColourWord textColour(ColourWord value);
  int textEffect() const { return textEffect_; }
  int textEffect(int value);
  ColourWord effectColour() const { return effectColour_; }
  ColourWord effectColour(ColourWord value);
  // Without a colour of its own, the host's theme colour.
  ColourWord accentColour() const;
  ColourWord accentColour(ColourWord value);
  ColourWord backgroundColour() const { return backgroundColour_; }
  ColourWord backgroundColour(ColourWord value);
  // Encoded bytes stretched over the grid; empty bytes go back to the colour.
  void backgroundImage(std::string bytes);
  int tileLayout() const { return tileLayout_; }
  int tileLayout(int value);
  int itemGap() const { return itemGap_; }
  int itemGap(int value);
  int itemOffsetX() const { return itemOffsetX_; }
  int itemOffsetX(int value);
  int itemOffsetY() const { return itemOffsetY_; }
  int itemOffsetY(int value);
  TextFormat& format();

  // --- Painting --------------------------------------------------------------------------------

  void paintGrid(bool clear = true);
  // A paint asked for by a scroll: the pixels already drawn move with the view and only the
  // band that comes in is drawn, when the surface shows a whole paint that only the scroll
  // position has changed since; otherwise a whole paint.
  void paintScrolled();
  // Background and every tile meeting `area` (surface coordinates).
  void paintAll(GpGraphics* g, const RectF& area);
  // Only the tiles that were and are now hovered, each clipped to itself.
  void paintHover(int previous);
  // Draws these tiles again as they look now (hovered, current, neither).
  void paintTiles(std::initializer_list<int> indexes);

  // --- Tile cache ------------------------------------------------------------------------------
  // Each tile's picture and caption over the background colour are drawn once and kept as
  // pixels, so a scroll copies them instead of decoding, scaling and drawing text again. The
  // hovered tile is drawn afresh over its highlight. A tile's pixels go when its item changes;
  // all go when the items are replaced or any look the tiles are drawn with changes.
  bool cacheTiles() const { return cacheTiles_; }
  // Off draws every tile on every paint, as the cache's yardstick.
  void cacheTiles(bool on);
  std::size_t tileCacheBytes() const;
  // For drawing tiles on another thread, in the grid's present look.
  TileDrawer tileDrawer() const;

 private:
  void onCreated();
  void applyOptions(const TileGridOptions& options);
  void layoutGrid(float width, float height);
  void drawBackground(GpGraphics* g, const RectF& area);
  // `area` (surface coordinates) is the part being painted.
  void drawTile(GpGraphics* g, int index, bool hovered, const RectF& area);
  // Picture and caption of the tile at `tile`, clipped to it.
  void drawTileContent(GpGraphics* g, int index, const RectF& tile, const RectF& area);
  bool fillBackground(const RectF& area);
  // The background colour's pixel as the graphics' clear writes it.
  std::optional<std::uint32_t> backgroundPixel() const;
  TileLook tileLook() const;
  void dropTileCache();
  const std::vector<std::uint32_t>& cachedTile(int index);
  bool copyCachedTile(int index, const RectF& part);
  // Whether tiles are kept at all: caching on, no background picture (it shows through every
  // tile differently) and no overlapping tiles (they draw over each other).
  bool tilesCanBeKept() const;
  // After a scroll, the tiles of the rows just outside the view are drawn into the cache while
  // the thread has nothing else to do, one a timer tick, so that the next scroll bringing them
  // in only copies them.
  void drawAheadLater();
  bool drawOneAhead();  // false when none is left to draw
  static void CALLBACK drawAheadTick(HWND window, UINT, UINT_PTR id, DWORD);
  UINT_PTR drawAheadTimerId() const { return reinterpret_cast<UINT_PTR>(this) + 2; }
  GpImage* pictureOf(int index);
  RectF tileRectOf(int index) const;
  int tileUnder(LPARAM lparam) const;
  void onMove(LPARAM lparam);
  void onWheel(WPARAM wparam);
  bool onKey(WPARAM key);
  // Makes `index` current, scrolled into view; a move by the keys runs the item handler as a
  // click does.
  void makeCurrent(int index, bool byKeys);
  void openCurrentItem();
  bool showsFocusFrame() const;
  void refresh(bool repaint);
  template <class T>
  T store(T& field, T value);

  std::vector<TileItem> items_;
  std::vector<TileDrawing> decoded_;  // one per item
  TileMetrics metrics_;
  int tilesPerRow_ = 1;
  int tileLayout_ = 0;
  ColourWord textColour_ = argb(0, 254);
  int hoveredItem_ = 0;
  int currentItem_ = 0;
  int pressState_ = 0;
  TileItemHandler itemHandler_;
  ColourWord backgroundColour_ = 0;
  TextFormat format_;
  std::optional<ColourWord> accentColour_;
  OwnedImage backgroundImage_;
  ColourWord effectColour_ = 0;
  int textEffect_ = kEffectNone;
  int itemGap_ = 0;
  int scrollPosition_ = 0;
  int itemOffsetX_ = 0;
  int itemOffsetY_ = 0;
  bool cacheTiles_ = true;
  TileLook cachedLook_;
  // What the surface shows as a whole paint made it, while nothing but the scroll position
  // has changed since; empty once anything else has.
  struct PaintedView {
    int scroll = 0;
    ColourWord accent = 0;
    GpBitmap* surface = nullptr;
  };
  std::optional<PaintedView> painted_;
  bool scrolling_ = false;  // the paint under way was asked for by scrollTo
  mutable std::optional<std::pair<ColourWord, std::uint32_t>> clearPixel_;  // colour, its pixel
  ScrollBar scrollBar_;
};

}  // namespace xh
