/*
 * Sizes and places popup menus from their items' extents, with no window involved. menuSize adds
 * up the heights of the shown items plus the margins and takes its width from the widest text plus
 * fixed allowances. rootMenuPlace and submenuPlace flip a menu to the left or upwards when it
 * would pass the work area by more than 5 px. menuItemRects lays the items out from y 8 in the
 * same order as menuSize counts them, so the rectangles fit the computed height. A hidden item
 * gets an empty rectangle, so indexes still match the items.
 */
#include "ui/controls/menu_layout.h"

#include <algorithm>

namespace xh {

namespace {

constexpr int kPanelMargins = 16;  // 8 above the first item, 8 below the last
constexpr int kTextAllowance = 50;  // icon strip and padding around the text
constexpr int kSubmenuArrowAllowance = 15;
constexpr int kFirstItemY = 8;
constexpr int kOverlap = 5;  // a menu may reach this far past the work area's edge

int itemHeight(const MenuItemExtent& item) {
  if (item.state == kMenuItemHidden) return 0;
  return item.kind == kMenuSeparator ? kMenuSeparatorHeight : kMenuItemHeight;
}

}  // namespace

MenuSize menuSize(const std::vector<MenuItemExtent>& items, int minWidth) {
  // A positive minWidth replaces the computed width, raised to kMenuSmallestWidth if it is
  // smaller; 0 or less keeps the computed width.
  if (minWidth > 0 && minWidth < kMenuSmallestWidth) minWidth = kMenuSmallestWidth;
  MenuSize size;
  bool submenu = false;
  for (const MenuItemExtent& item : items) {
    size.height += itemHeight(item);
    if (item.state == kMenuItemHidden || item.kind == kMenuSeparator) continue;
    // Hidden items and separators add no width. A text 100 px wide gives 150, and 165 when any
    // item has a submenu.
    size.width = std::max(size.width, item.textWidth + kTextAllowance);
    submenu = submenu || item.kind == kMenuSubmenu;
  }
  if (submenu) size.width += kSubmenuArrowAllowance;
  size.height += kPanelMargins;
  if (minWidth > 0) size.width = minWidth;
  return size;
}

MenuPlace rootMenuPlace(int cursorX, int cursorY, MenuSize size, const WorkArea& work) {
  MenuPlace place{cursorX, cursorY, false};
  // With the cursor at x 1800, width 165 and the work area ending at 1920: 1800 + 165 - 5 > 1920,
  // so the menu moves to x 1635.
  if (place.x + size.width - kOverlap > work.right()) place.x -= size.width;
  if (place.y + size.height > work.bottom()) place.y = place.y - size.height + kOverlap;
  return place;
}

MenuPlace submenuPlace(const RectF& parent, const RectF& item, MenuSize size, const WorkArea& work) {
  const int left = static_cast<int>(parent.x), top = static_cast<int>(parent.y);
  const int right = static_cast<int>(parent.right());
  const int itemY = static_cast<int>(item.y), itemHeight = static_cast<int>(item.height);
  // The submenu starts 10 px inside the parent's right edge and 7 px above the item; flipped left,
  // it overlaps the parent's left edge by 10 px.
  MenuPlace place{right - 10, top + itemY - 7, false};
  if (place.x + size.width - kOverlap > work.right()) {
    place.x = left - size.width + 10;
    place.leftwards = true;
  }
  // Moved up, the submenu's bottom lies 7 px below the item's bottom.
  if (place.y + size.height > work.bottom()) place.y = top + itemY + itemHeight - size.height + 7;
  return place;
}

std::vector<RectF> menuItemRects(const std::vector<MenuItemExtent>& items, int menuWidth) {
  std::vector<RectF> rects;
  rects.reserve(items.size());
  int y = kFirstItemY;
  for (const MenuItemExtent& item : items) {
    if (item.state == kMenuItemHidden) {
      rects.push_back({});
    } else if (item.kind == kMenuSeparator) {
      // Separators start at x 33, past the icon strip, and are narrower than items.
      rects.push_back(rectF(33, y, menuWidth - 40, kMenuSeparatorHeight));
    } else {
      rects.push_back(rectF(8, y, menuWidth - 16, kMenuItemHeight));
    }
    y += itemHeight(item);
  }
  return rects;
}

}  // namespace xh
