#pragma once
// MenuItemControl: one line of a shown popup menu (kind 20). It paints its item (icon or check
// mark, text with its mnemonic underlined, submenu arrow, hover fill), opens its submenu after
// the pointer rests on it for 500 ms, and on a click closes the cascade and runs the command.
//
//   state   look
//   0       no fill, text in the item's colour
//   1       hover fill (the item's, or the owner's theme at alpha 225), text white on a dark
//           fill, black on a light one; a submenu item whose submenu is open keeps this look
#include <string_view>

#include "ui/controls/popup_menu.h"
#include "ui/host/control.h"

namespace xh {

// The check-mark picture (encoded), handed over by the program at start; without it a checked
// item shows no mark.
void setMenuCheckPicture(std::string_view encoded);
// Width in pixels of an item's text as the item draws it: the engine's default font and the
// item's own text format.
int menuItemTextWidth(std::wstring_view text);

enum MenuItemPaint : int { kItemNormal = 0, kItemHover = 1 };

class MenuItemControl : public Control {
 public:
  MenuItemControl() = default;

  // Made top level on the menu window; a disabled item (state -1) is created disabled.
  Control* create(ControlParent parent, const RectF& rect, const MenuItem& item, bool visible = true);
  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;
  // A screen reader reads the text, the check mark, the hover and whether a submenu opens.
  void describeForReaders(AccessibleDescription& description) const override;

  void paintItem(int state);
  // Opens this item's submenu, or closes the open one when the pointer has moved elsewhere;
  // without `immediate` a close of another item's submenu waits 300 ms before opening.
  void trackSubmenu(bool immediate);

  const MenuItem& item() const { return item_; }
  int paintedState() const { return paintedState_; }

 private:
  void registerMnemonic();
  void runCommand();
  void startTimer(int ms);
  bool showsAsHover(int state);
  GpImage* icon();  // the item's picture, decoded on first use

  MenuItem item_;
  OwnedImage icon_;
  bool iconTried_ = false;
  bool openedByClick_ = false;  // stands for the hover a click implies
  int paintedState_ = kItemNormal;
  TextFormat format_;
};

}  // namespace xh
