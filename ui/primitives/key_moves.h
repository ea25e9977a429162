#pragma once
// Moving the current item of a list or a grid with the keyboard, free of any window: which
// key moves how, where the current item lands, and how far a view scrolls to show it.
//
//   Keys ............ KeyMove, keyMoveOf (a virtual-key code)
//   Items ........... movedItem (one column: a list; several: a grid, row by row)
//   View ............ scrollToShow
//
// Items are 1-based, 0 = none.
#include <optional>

namespace xh {

enum class KeyMove { kLeft, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown };

// The move a virtual-key code stands for (arrows, Home, End, Page Up, Page Down), else none.
std::optional<KeyMove> keyMoveOf(unsigned key);

// The item `move` makes current among `count` items laid out `columns` to a row, `pageRows`
// rows to a view. Left and Right step one item, Up and Down one row (staying put at the
// first and last row), Home and End go to the first and last item, Page Up and Page Down one
// view of rows. With no current item every move lands on the first item (End on the last).
// 0 when there are no items.
int movedItem(KeyMove move, int current, int count, int columns, int pageRows);

// The scroll position (0..maximum) that shows the span [top, top + height) of the content
// in a view `viewHeight` high now scrolled to `scroll`: unchanged when it shows already,
// else the span's top or bottom at the view's edge.
int scrollToShow(int top, int height, int viewHeight, int scroll, int maximum);

}  // namespace xh
