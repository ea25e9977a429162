#pragma once
// The arithmetic of scrolling views, free of any window: where a scroll bar's thumb sits and
// which value a thumb position means, how many columns and rows of tiles a grid holds and
// which tile lies under a point, and how far a list of rows may scroll.
//
//   Scroll bar ...... thumbLengthFor, thumbStartFor, valueAtPosition, clampValue
//   Tile grid ....... TileMetrics (columns, rows, overflow, tileRect, tileAt, indexOf, cellOf)
//   Row list ........ RowMetrics (overflow, barMaximum, wheelOffset, rowVisibility, rowAt)
//
// Positions are pixels along one axis; indexes of tiles, rows, columns are 1-based, 0 = none.
#include "ui/primitives/geometry.h"

namespace xh {

// --- Scroll bar ------------------------------------------------------------------------------

inline constexpr int kMinimumThumbLength = 30;

// trackLength x trackLength / (trackLength + maximum), truncated, at least 30 but never
// longer than the track; 0 (no thumb) when maximum is 0 or less.
int thumbLengthFor(int trackLength, int maximum);
// The thumb's start for a value: the track start at minimum, track end - thumb at maximum.
float thumbStartFor(float trackStart, int trackLength, int thumbLength, int value, int minimum, int maximum);
// The value a thumb starting at `position` means, truncated and kept in minimum..maximum.
int valueAtPosition(float position, float trackStart, int trackLength, int thumbLength, int minimum,
                    int maximum);
// value kept in low..high; when high < low, low wins.
int clampValue(int value, int low, int high);

// --- Tile grid -------------------------------------------------------------------------------

struct TileCell {
  int column = 0, row = 0;
  constexpr bool operator==(const TileCell&) const = default;
};

// Tiles of one size in rows, left to right, a gap before the first row and column and
// between tiles. Rectangles are relative to the grid's top-left corner.
struct TileMetrics {
  int tileWidth = 73, tileHeight = 73, gap = 10;

  // Tiles that fit across `width`; a grid narrower than one tile still lays out one column.
  int columns(float width) const;
  int rows(int count, int columns) const;
  // How far the content reaches beyond a grid `height` high (5 pixels of air below the last
  // row); 0 or less means every row fits.
  int overflow(int count, int columns, float height) const;
  RectF tileRect(int column, int row, float scroll) const;
  // The tile under a point (grid-relative, scroll applied), 0 for a gap, a column beyond
  // `columns` or an index beyond `count`.
  int tileAt(float x, float y, float scroll, int columns, int count) const;
  static int indexOf(int column, int row, int columns) { return columns * (row - 1) + column; }
  static TileCell cellOf(int index, int columns);
};

// --- Row list --------------------------------------------------------------------------------

enum RowVisibility : int { kRowAbove = 1, kRowVisible = 2, kRowBelow = 3 };

// Rows of one height under each other, drawn `offset` (0 or less) pixels lower.
struct RowMetrics {
  int rowHeight = 24;

  // rows x rowHeight - height: above 0 the rows do not fit and a bar is needed.
  float overflow(int rows, float height) const;
  bool needsBar(int rows, float height) const;
  int barMaximum(int rows, float height) const;
  // One wheel notch: 20 pixels up for a positive delta, down otherwise, kept between 0 and
  // the offset that shows the last row.
  int wheelOffset(int offset, int delta, int rows, float height) const;
  int rowVisibility(int row, int offset, float height) const;
  // The row under a list-relative y (may be beyond the row count); 0 above the first row.
  int rowAt(float y, int offset) const;
  RectF rowRect(int row, int offset, float width) const;
};

}  // namespace xh
