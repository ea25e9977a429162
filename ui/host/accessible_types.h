#pragma once
// What a screen reader is told about a control or one item of it: a role, a name and states.
// The numbers are those of Microsoft Active Accessibility (oleacc.h), so controls can state
// them without the accessibility headers; ui/host/accessibility.h serves them to readers.
#include <optional>
#include <string>

#include "ui/primitives/geometry.h"

namespace xh {

enum AccessibleRole : int {
  kRoleNone = 0,  // not set: the class's own role
  kRoleTitleBar = 0x01,
  kRoleScrollBar = 0x03,
  kRoleWindow = 0x09,
  kRoleClient = 0x0A,
  kRoleMenuPopup = 0x0B,
  kRoleMenuItem = 0x0C,
  kRoleGrouping = 0x14,
  kRoleList = 0x21,
  kRoleListItem = 0x22,
  kRolePageTab = 0x25,
  kRoleGraphic = 0x28,
  kRoleStaticText = 0x29,
  kRolePushButton = 0x2B,
  kRolePageTabList = 0x3C,
};

enum AccessibleState : int {
  kAccessibleUnavailable = 0x1,
  kAccessibleSelected = 0x2,
  kAccessibleFocused = 0x4,
  kAccessiblePressed = 0x8,
  kAccessibleChecked = 0x10,
  kAccessibleReadOnly = 0x40,
  kAccessibleHot = 0x80,
  kAccessibleInvisible = 0x8000,
  kAccessibleOffscreen = 0x10000,
  kAccessibleFocusable = 0x100000,
  kAccessibleSelectable = 0x200000,
  kAccessibleHasPopup = 0x40000000,
};

// What a control says of itself (Control::describeForReaders).
struct AccessibleDescription {
  int role = kRoleNone;
  std::string name;  // GBK; "&" marks a mnemonic as in the control's text
  int state = 0;
  int itemCount = 0;
  int currentItem = 0;  // the item the keyboard is on, 0 for none
};

// One item of a list-like control (a row, a card, a tile). Index 1 is the first.
struct AccessibleItem {
  std::string name;  // GBK
  int role = kRoleListItem;
  int state = 0;
  // Window-absolute; none while the item is scrolled out of view.
  std::optional<RectF> rect;
};

// The part of an item's rectangle inside its control's view (both window-absolute); none when
// it is scrolled out of view.
inline std::optional<RectF> shownPart(const RectF& item, const RectF& view) {
  const float x = item.x > view.x ? item.x : view.x, y = item.y > view.y ? item.y : view.y;
  const float right = item.right() < view.right() ? item.right() : view.right();
  const float bottom = item.bottom() < view.bottom() ? item.bottom() : view.bottom();
  if (right <= x || bottom <= y) return std::nullopt;
  return RectF{x, y, right - x, bottom - y};
}

}  // namespace xh
