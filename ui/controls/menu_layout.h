#pragma once
// The arithmetic of a popup menu that needs no window: its size from its items, where a root
// menu or a submenu goes on the work area, and where each item control sits.
//
//   item        height   control rectangle (menu window pixels)
//   separator   3        (33, y, width - 40, 3)
//   hidden      0        none
//   other       22       (8, y, width - 16, 22)
// Items start at y = 8; the menu is 16 px taller than its items (panel margins).
#include "ui/primitives/geometry.h"

#include <vector>

namespace xh {

enum MenuItemKind : int { kMenuCommand = 0, kMenuSeparator = 1, kMenuSubmenu = 2 };
enum MenuItemState : int {
  kMenuItemDisabled = -1,
  kMenuItemNormal = 0,
  kMenuItemChecked = 4,
  kMenuItemHidden = 5,
};

inline constexpr int kMenuItemHeight = 22;
inline constexpr int kMenuSeparatorHeight = 3;
inline constexpr int kMenuSmallestWidth = 50;

// What sizing needs to know of one item.
struct MenuItemExtent {
  int kind = kMenuCommand;
  int state = kMenuItemNormal;
  int textWidth = 0;  // measured text extent in pixels
};

struct MenuSize {
  int width = 0, height = 0;
};

// minWidth 1..49 counts as 50; 0 sizes the menu to its widest text + 50 (+ 15 with a submenu
// item).
MenuSize menuSize(const std::vector<MenuItemExtent>& items, int minWidth);

// A work area as left, top, width, height.
struct WorkArea {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
};

struct MenuPlace {
  int x = 0, y = 0;
  bool leftwards = false;  // a submenu that opens to the left of its parent
};

// A root menu at the cursor: to the left of it near the right edge, above it near the bottom.
MenuPlace rootMenuPlace(int cursorX, int cursorY, MenuSize size, const WorkArea& work);
// A submenu beside its parent menu window (`parent`, screen pixels) level with the item that
// opens it (`item`, relative to that window).
MenuPlace submenuPlace(const RectF& parent, const RectF& item, MenuSize size, const WorkArea& work);

// Control rectangles of the items in order, an empty rectangle for a hidden item.
std::vector<RectF> menuItemRects(const std::vector<MenuItemExtent>& items, int menuWidth);

}  // namespace xh
