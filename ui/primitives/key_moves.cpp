#include "ui/primitives/key_moves.h"

#include <algorithm>

namespace xh {

std::optional<KeyMove> keyMoveOf(unsigned key) {
  // The Windows virtual-key codes, written out: this file builds without the Windows headers.
  switch (key) {
    case 0x25: return KeyMove::kLeft;
    case 0x26: return KeyMove::kUp;
    case 0x27: return KeyMove::kRight;
    case 0x28: return KeyMove::kDown;
    case 0x24: return KeyMove::kHome;
    case 0x23: return KeyMove::kEnd;
    case 0x21: return KeyMove::kPageUp;
    case 0x22: return KeyMove::kPageDown;
    default: return std::nullopt;
  }
}

int movedItem(KeyMove move, int current, int count, int columns, int pageRows) {
  if (count <= 0) return 0;
  if (current < 1 || current > count) return move == KeyMove::kEnd ? count : 1;
  columns = std::max(1, columns);
  const int page = std::max(1, pageRows) * columns;
  int target = current;
  switch (move) {
    case KeyMove::kLeft: target = current - 1; break;
    case KeyMove::kRight: target = current + 1; break;
    case KeyMove::kUp:
      if (current - columns >= 1) target = current - columns;
      break;
    case KeyMove::kDown:
      if (current + columns <= count) {
        target = current + columns;
      } else if ((current - 1) / columns < (count - 1) / columns) {
        // A short last row below: its last item, as a grid does.
        target = count;
      }
      break;
    case KeyMove::kHome: target = 1; break;
    case KeyMove::kEnd: target = count; break;
    case KeyMove::kPageUp:
      target = current - page;
      // Stays in its column as long as there is a row above.
      if (target < 1) target = (current - 1) % columns + 1;
      break;
    case KeyMove::kPageDown:
      target = current + page;
      if (target > count) {
        const int lastRowStart = (count - 1) / columns * columns + 1;
        target = std::min(count, lastRowStart + (current - 1) % columns);
      }
      break;
  }
  return std::clamp(target, 1, count);
}

int scrollToShow(int top, int height, int viewHeight, int scroll, int maximum) {
  int next = scroll;
  if (top < scroll) {
    next = top;
  } else if (top + height > scroll + viewHeight) {
    // Taller than the view: its top shows.
    next = height >= viewHeight ? top : top + height - viewHeight;
  }
  return std::clamp(next, 0, std::max(0, maximum));
}

}  // namespace xh
