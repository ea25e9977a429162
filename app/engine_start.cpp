#include "app/engine_start.h"

#include "assets/picture_ids.h"
#include "ui/controls/list_control.h"
#include "ui/controls/menu_item_control.h"
#include "ui/controls/window_caption_items.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/engine.h"

namespace xh {

bool startProgramEngine() {
  EngineStart start;
  start.iconStrip = resourceBytes(IDR_ICON_STRIP);
  if (!startEngine(start)) return false;
  installWindowCaptionItems();
  setMenuCheckPicture(resourceBytes(IDR_MENU_CHECK));
  setListCheckBoxPicture(resourceBytes(IDR_CHECKBOX_STRIP));
  return true;
}

}  // namespace xh
