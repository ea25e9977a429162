#include "ui/primitives/scroll_math.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

// --- Scroll bar ------------------------------------------------------------------------------

TEST(ScrollMath, ThumbLengthFollowsTheRangeWithAFloor) {
  struct Case {
    int track, maximum, expected;
  };
  const Case cases[] = {
      {180, 100, 115},   // a 200-px bar: 180 x 180 / 280
      {180, 10000, 30},  // far under 30: the floor
      {180, 0, 0},       // nothing to scroll: no thumb
      {180, -5, 0},
      {180, 1, 179},
      {20, 100, 20},     // a track shorter than the floor: the thumb fills it, no more
      {0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "track " << c.track << " maximum " << c.maximum);
    EXPECT_EQ(thumbLengthFor(c.track, c.maximum), c.expected);
  }
}

TEST(ScrollMath, ThumbStartAndValueAtAreInverse) {
  // A 200-px vertical bar: track from 10, 180 long, thumb 115, range 0..100.
  const float start = 10;
  const int track = 180, thumb = 115;
  EXPECT_FLOAT_EQ(thumbStartFor(start, track, thumb, 0, 0, 100), 10);
  EXPECT_FLOAT_EQ(thumbStartFor(start, track, thumb, 100, 0, 100), 10 + 65);
  EXPECT_FLOAT_EQ(thumbStartFor(start, track, thumb, 50, 0, 100), 10 + 32.5f);
  for (int v = 0; v <= 100; ++v) {
    // The start of the thumb for a value reads back as that value (truncation allows a
    // position a hair below to read one less, so ask for the middle of its step).
    const float at = thumbStartFor(start, track, thumb, v, 0, 100) + 0.3f;
    EXPECT_EQ(valueAtPosition(at, start, track, thumb, 0, 100), v) << "value " << v;
  }
}

TEST(ScrollMath, ValueAtEndsAndOffsetRanges) {
  struct Case {
    float position;
    int minimum, maximum, expected;
  };
  // Track from 10, 180 long, thumb 30: 150 pixels of travel.
  const Case cases[] = {
      {-500, 0, 100, 0},    // before the track: minimum
      {10, 0, 100, 0},
      {160, 0, 100, 100},   // track start + travel: maximum
      {900, 0, 100, 100},
      {85, 0, 100, 50},     // half way
      {85, 20, 120, 70},    // half way in a range that does not start at 0
      {85, 40, 40, 40},     // an empty range answers its one value and never divides by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " range " << c.minimum << ".." << c.maximum);
    EXPECT_EQ(valueAtPosition(c.position, 10, 180, 30, c.minimum, c.maximum), c.expected);
  }
  EXPECT_FLOAT_EQ(thumbStartFor(10, 180, 30, 40, 40, 40), 10);
  EXPECT_FLOAT_EQ(thumbStartFor(10, 20, 30, 5, 0, 10), 10);  // no travel: the thumb stays put
}

TEST(ScrollMath, ClampKeepsValuesInRange) {
  struct Case {
    int value, low, high, expected;
  };
  const Case cases[] = {{5, 0, 10, 5}, {-3, 0, 10, 0}, {11, 0, 10, 10}, {7, 8, 4, 8}};
  for (const Case& c : cases) EXPECT_EQ(clampValue(c.value, c.low, c.high), c.expected);
}

// --- Tile grid -------------------------------------------------------------------------------

TEST(ScrollMath, TileColumnsRowsAndOverflow) {
  const TileMetrics live{138, 96, 8};
  EXPECT_EQ(live.columns(597), 4);
  EXPECT_EQ(live.columns(584), 4);  // exactly four pitches
  EXPECT_EQ(live.columns(583), 3);
  EXPECT_EQ(live.columns(50), 1);   // narrower than a tile: still one column, never zero
  struct Case {
    int count, rows, overflow;
  };
  const Case cases[] = {
      {0, 0, -465}, {1, 1, 104 - 470 + 5}, {4, 1, 104 - 470 + 5}, {9, 3, 104 * 3 - 470 + 5},
      {100, 25, 104 * 25 - 470 + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items");
    EXPECT_EQ(live.rows(c.count, 4), c.rows);
    EXPECT_EQ(live.overflow(c.count, 4, 470), c.overflow);
  }
  EXPECT_LT(live.overflow(9, 4, 470), 0);  // nine cards fit: no bar
}

TEST(ScrollMath, TileUnderAPoint) {
  const TileMetrics m{138, 96, 8};
  // Column 2 starts at 8 + 146 = 154, row 2 at 8 + 104 = 112.
  struct Case {
    float x, y, scroll;
    int expected;
  };
  const Case cases[] = {
      {8, 8, 0, 1},        // first pixel of the first tile
      {145, 103, 0, 1},    // last pixel of the first tile
      {146, 50, 0, 0},     // the gap after it
      {4, 50, 0, 0},       // the gap before the first column
      {50, 4, 0, 0},       // the gap above the first row
      {160, 120, 0, 6},    // column 2, row 2
      {160, 16, 104, 6},   // the same tile scrolled up one row
      {600, 50, 0, 0},     // beyond the fourth column
      {160, 230, 0, 0},    // row 3 exists only up to item 9
      {-3, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") scroll " << c.scroll);
    EXPECT_EQ(m.tileAt(c.x, c.y, c.scroll, 4, 9), c.expected);
  }
}

TEST(ScrollMath, IndexAndCellAreInverse) {
  for (int columns : {1, 3, 4}) {
    for (int index = 1; index <= 13; ++index) {
      const TileCell cell = TileMetrics::cellOf(index, columns);
      EXPECT_GE(cell.column, 1);
      EXPECT_LE(cell.column, columns);
      EXPECT_EQ(TileMetrics::indexOf(cell.column, cell.row, columns), index) << columns << " columns";
    }
  }
  EXPECT_EQ(TileMetrics::cellOf(8, 4), (TileCell{4, 2}));
  EXPECT_EQ(TileMetrics::cellOf(5, 0), (TileCell{}));
  EXPECT_EQ((TileMetrics{138, 96, 8}.tileRect(2, 3, 20)), (RectF{154, 216 - 20, 138, 96}));
}

// --- Row list --------------------------------------------------------------------------------

TEST(ScrollMath, RowListRangeAndWheel) {
  const RowMetrics m{30};
  EXPECT_FALSE(m.needsBar(10, 471));
  EXPECT_FALSE(m.needsBar(15, 450));  // exactly fits
  EXPECT_TRUE(m.needsBar(20, 471));
  EXPECT_EQ(m.barMaximum(20, 471), 130);
  EXPECT_EQ(m.barMaximum(10, 471), 0);

  struct Case {
    int offset, delta, expected;
  };
  const Case cases[] = {
      {0, -120, -20}, {-20, -120, -40}, {0, 120, 0}, {-40, 120, -20},
      {-120, -120, -130},  // the last notch stops where the last row shows
      {-130, -120, -130}, {-130, 120, -110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " delta " << c.delta);
    EXPECT_EQ(m.wheelOffset(c.offset, c.delta, 20, 471), c.expected);
  }
}

TEST(ScrollMath, RowVisibilityAndRowAt) {
  const RowMetrics m{55};
  struct Case {
    int row, offset, visibility;
  };
  // 471 px tall: rows whose top lies above -55 are above, rows ending 55 below the edge below.
  const Case cases[] = {
      {1, 0, kRowVisible}, {9, 0, kRowVisible}, {10, 0, kRowBelow}, {10, -25, kRowVisible},
      {1, -55, kRowVisible}, {1, -56, kRowAbove}, {2, -111, kRowAbove}, {3, -111, kRowVisible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " offset " << c.offset);
    EXPECT_EQ(m.rowVisibility(c.row, c.offset, 471), c.visibility);
  }
  EXPECT_EQ(m.rowAt(0, 0), 1);
  EXPECT_EQ(m.rowAt(54, 0), 1);
  EXPECT_EQ(m.rowAt(55, 0), 2);
  EXPECT_EQ(m.rowAt(10, -100), 3);  // 110 px into the rows: the first pixel of row 3
  EXPECT_EQ(m.rowAt(-1, 0), 0);
  EXPECT_EQ(m.rowRect(2, -10, 598), (RectF{0, 45, 598, 55}));
}

}  // namespace
}  // namespace xh
