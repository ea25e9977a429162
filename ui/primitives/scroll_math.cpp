/*
 * Stateless arithmetic behind scroll bars, tile grids and row lists; the only state is the metric
 * fields of TileMetrics and RowMetrics. thumbStartFor and valueAtPosition map between values and
 * thumb positions over the same travel, the track length minus the thumb length. tileAt builds on
 * tileRect and indexOf, and cellOf inverts indexOf. RowMetrics derives needsBar, barMaximum and
 * wheelOffset from overflow.
 */
#include "ui/primitives/scroll_math.h"

#include <algorithm>
#include <cmath>

namespace xh {

// --- Scroll bar ------------------------------------------------------------------------------

int thumbLengthFor(int trackLength, int maximum) {
  if (maximum <= 0 || trackLength <= 0) return 0;
  const long long l = trackLength;
  // The thumb shrinks as maximum grows: a 200-pixel track with maximum 300 gives 40000 / 500 = 80,
  // while maximum 2000 gives 18, raised to 30. long long keeps the square from overflowing int.
  const int computed = static_cast<int>(l * l / (l + maximum));
  // A thumb longer than its track would cover the arrows of a very short bar.
  return std::min(trackLength, std::max(kMinimumThumbLength, computed));
}

float thumbStartFor(float trackStart, int trackLength, int thumbLength, int value, int minimum, int maximum) {
  const int travel = trackLength - thumbLength;
  if (maximum <= minimum || travel <= 0) return trackStart;
  // share runs from 0 to 1 over the clamped value: value 25 in 0..100 with a travel of 80 puts the
  // thumb 20 pixels past trackStart.
  const double share = static_cast<double>(clampValue(value, minimum, maximum) - minimum) / (maximum - minimum);
  return trackStart + static_cast<float>(share * travel);
}

int valueAtPosition(float position, float trackStart, int trackLength, int thumbLength, int minimum,
                    int maximum) {
  const int travel = trackLength - thumbLength;
  if (position <= trackStart || maximum <= minimum) return minimum;
  if (travel <= 0 || position >= trackStart + travel) return maximum;
  // This is the pixels of travel per unit of value: travel 100 over 0..50 gives 2, so a thumb 25
  // pixels in means value 12 after truncation.
  const double perValue = static_cast<double>(travel) / (maximum - minimum);
  return clampValue(static_cast<int>((position - trackStart) / perValue) + minimum, minimum, maximum);
}

int clampValue(int value, int low, int high) {
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

// --- Tile grid -------------------------------------------------------------------------------

int TileMetrics::columns(float width) const {
  const int pitch = tileWidth + gap;
  if (pitch <= 0) return 1;
  return std::max(1, static_cast<int>(width / static_cast<float>(pitch)));
}

int TileMetrics::rows(int count, int columns) const {
  if (count <= 0) return 0;
  columns = std::max(1, columns);
  return (count + columns - 1) / columns;
}

int TileMetrics::overflow(int count, int columns, float height) const {
  // Four rows at a pitch of 83 in a 300-pixel grid give 332 - 300 + 5 = 37 pixels of overflow.
  return (tileHeight + gap) * rows(count, columns) - static_cast<int>(height) + 5;
}

RectF TileMetrics::tileRect(int column, int row, float scroll) const {
  return {static_cast<float>((column - 1) * (tileWidth + gap) + gap),
          static_cast<float>((row - 1) * (tileHeight + gap) + gap) - scroll, static_cast<float>(tileWidth),
          static_cast<float>(tileHeight)};
}

int TileMetrics::tileAt(float x, float y, float scroll, int columns, int count) const {
  const int across = tileWidth + gap, down = tileHeight + gap;
  if (across <= 0 || down <= 0 || x < 0 || y + scroll < 0) return 0;
  const int column = static_cast<int>(x / static_cast<float>(across)) + 1;
  const int row = static_cast<int>((y + scroll) / static_cast<float>(down)) + 1;
  if (column > columns) return 0;
  // Column and row come from the pitch alone, so a point in the gap before a tile still lands in
  // that cell, and the rectangle test turns it into 0.
  if (!pointInRect(tileRect(column, row, scroll), x, y)) return 0;
  const int index = indexOf(column, row, columns);
  return index <= count ? index : 0;
}

TileCell TileMetrics::cellOf(int index, int columns) {
  if (columns <= 0 || index <= 0) return {};
  // Index 7 in 3 columns gives 7 % 3 = 1 and row 7 / 3 + 1 = 3. Index 6 leaves no remainder, so it
  // is column 3 of row 2.
  const int column = index % columns;
  return {column == 0 ? columns : column, index / columns + (column != 0 ? 1 : 0)};
}

// --- Row list --------------------------------------------------------------------------------

namespace {
constexpr float kTolerance = 1e-7f;
}

float RowMetrics::overflow(int rows, float height) const {
  return static_cast<float>(rows) * static_cast<float>(rowHeight) - height;
}

bool RowMetrics::needsBar(int rows, float height) const { return overflow(rows, height) > kTolerance; }

int RowMetrics::barMaximum(int rows, float height) const {
  return needsBar(rows, height) ? static_cast<int>(overflow(rows, height) + 1) : 0;
}

int RowMetrics::wheelOffset(int offset, int delta, int rows, float height) const {
  offset += delta > 0 ? 20 : -20;
  if (offset > 0) offset = 0;
  const float reach = overflow(rows, height);
  // Past the bottom, the offset snaps to one beyond the overflow: 10 rows of 24 in 200 pixels
  // overflow by 40, so -60 becomes -41.
  if (static_cast<float>(-offset) - reach > kTolerance) offset = static_cast<int>(-reach - 1);
  return std::min(offset, 0);
}

int RowMetrics::rowVisibility(int row, int offset, float height) const {
  const int top = rowHeight * (row - 1) + offset;
  // A row stays visible while its top lies between one row height above the list and one row
  // height below its bottom edge.
  if (top < -rowHeight) return kRowAbove;
  if (static_cast<float>(rowHeight * row + offset) > height + static_cast<float>(rowHeight)) return kRowBelow;
  return kRowVisible;
}

int RowMetrics::rowAt(float y, int offset) const {
  if (rowHeight <= 0) return 0;
  const float fromTop = y - static_cast<float>(offset);
  if (fromTop < 0) return 0;
  // y 50 with offset -10 is 60 pixels into the list, and 60 / 24 = 2, so the row is 3.
  return static_cast<int>(fromTop) / rowHeight + 1;
}

RectF RowMetrics::rowRect(int row, int offset, float width) const {
  return {0, static_cast<float>(rowHeight * (row - 1) + offset), width, static_cast<float>(rowHeight)};
}

}  // namespace xh
