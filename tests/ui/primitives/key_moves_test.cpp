#include "ui/primitives/key_moves.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

TEST(KeyMoves, VirtualKeysMapToMovesAndNothingElse) {
  EXPECT_EQ(keyMoveOf(0x25), KeyMove::kLeft);
  EXPECT_EQ(keyMoveOf(0x26), KeyMove::kUp);
  EXPECT_EQ(keyMoveOf(0x27), KeyMove::kRight);
  EXPECT_EQ(keyMoveOf(0x28), KeyMove::kDown);
  EXPECT_EQ(keyMoveOf(0x24), KeyMove::kHome);
  EXPECT_EQ(keyMoveOf(0x23), KeyMove::kEnd);
  EXPECT_EQ(keyMoveOf(0x21), KeyMove::kPageUp);
  EXPECT_EQ(keyMoveOf(0x22), KeyMove::kPageDown);
  for (unsigned other : {0x09u, 0x0Du, 0x20u, 0x1Bu, 0x2Du, 0x2Eu, 0x41u, 0u}) EXPECT_FALSE(keyMoveOf(other)) << other;
}

TEST(KeyMoves, ListAndGridMovesLandWhereTheKeySays) {
  using enum KeyMove;
  struct Case {
    KeyMove move;
    int current, count, columns, pageRows, expected;
  };
  const Case cases[] = {
      // A list: one column.
      {kDown, 1, 5, 1, 3, 2},
      {kDown, 5, 5, 1, 3, 5},  // the last row stays
      {kUp, 1, 5, 1, 3, 1},    // the first row stays
      {kUp, 4, 5, 1, 3, 3},
      {kRight, 2, 5, 1, 3, 3},
      {kLeft, 1, 5, 1, 3, 1},
      {kHome, 4, 5, 1, 3, 1},
      {kEnd, 2, 5, 1, 3, 5},
      {kPageDown, 1, 10, 1, 3, 4},
      {kPageDown, 9, 10, 1, 3, 10},  // not past the end
      {kPageUp, 8, 10, 1, 3, 5},
      {kPageUp, 2, 10, 1, 3, 1},
      // Nothing current: the first item, or the last for End.
      {kDown, 0, 5, 1, 3, 1},
      {kUp, 0, 5, 1, 3, 1},
      {kEnd, 0, 5, 1, 3, 5},
      {kDown, 7, 5, 1, 3, 1},  // a current item past the end counts as none
      // No items.
      {kDown, 0, 0, 1, 3, 0},
      {kEnd, 3, 0, 4, 3, 0},
      // A grid of 10 items, 4 to a row: rows 1-4, 5-8, 9-10.
      {kRight, 4, 10, 4, 2, 5},  // along the rows, onto the next
      {kLeft, 5, 10, 4, 2, 4},
      {kRight, 10, 10, 4, 2, 10},
      {kDown, 2, 10, 4, 2, 6},
      {kDown, 6, 10, 4, 2, 10},
      {kDown, 7, 10, 4, 2, 10},  // nothing below in the short last row: its last item
      {kDown, 5, 10, 4, 2, 9},
      {kDown, 9, 10, 4, 2, 9},   // the last row stays
      {kUp, 3, 10, 4, 2, 3},     // the first row stays
      {kUp, 10, 10, 4, 2, 6},
      {kPageDown, 2, 10, 4, 2, 10},
      {kPageDown, 1, 10, 4, 1, 5},
      {kPageDown, 3, 10, 4, 2, 10},  // the last row has no column 3: its last item
      {kPageUp, 10, 10, 4, 2, 2},
      {kPageUp, 7, 10, 4, 1, 3},
      {kPageUp, 7, 10, 4, 5, 3},     // past the top: the first row, same column
      {kHome, 7, 10, 4, 2, 1},
      {kEnd, 1, 10, 4, 2, 10},
      {kDown, 1, 10, 0, 2, 2},       // no columns counts as one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << static_cast<int>(c.move) << " from " << c.current << " of "
                                    << c.count << " in " << c.columns << " columns");
    EXPECT_EQ(movedItem(c.move, c.current, c.count, c.columns, c.pageRows), c.expected);
  }
}

TEST(KeyMoves, TheViewScrollsJustEnoughToShowTheSpan) {
  struct Case {
    int top, height, view, scroll, maximum, expected;
  };
  const Case cases[] = {
      {30, 30, 100, 0, 500, 0},      // in view: unchanged
      {90, 30, 100, 0, 500, 20},     // below: its bottom at the view's bottom
      {10, 30, 100, 50, 500, 10},    // above: its top at the view's top
      {400, 30, 100, 0, 300, 300},   // never past the maximum
      {0, 300, 100, 150, 500, 0},    // taller than the view and above: its top
      {200, 300, 100, 0, 500, 200},  // taller than the view and below: its top
      {50, 30, 100, 60, 500, 50},    // partly above
      {140, 30, 100, 60, 500, 70},   // partly below
      {0, 30, 100, 0, 0, 0},         // nothing to scroll
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "span " << c.top << "+" << c.height << " view " << c.view << " at " << c.scroll);
    EXPECT_EQ(scrollToShow(c.top, c.height, c.view, c.scroll, c.maximum), c.expected);
  }
}

}  // namespace
}  // namespace xh
