/*
 * Starts the engine in a fixed order. First it registers the larger drawings of every picture.
 * Then it starts the engine with the icon strip. Only when that start succeeds does it install the
 * caption items and set the menu and list check pictures.
 */
#include "app/engine_start.h"

#include "assets/picture_ids.h"
#include "ui/controls/list_control.h"
#include "ui/controls/menu_item_control.h"
#include "ui/controls/window_caption_items.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/engine.h"

#include <vector>

namespace xh {

namespace {

// Every picture's larger drawings, known before any picture is decoded.
void registerLargerDrawings() {
  // Every id in the picture range is visited. An id whose 1.5 or 2.0 resource is empty gets fewer
  // larger drawings, possibly none, and is still registered.
  for (int id = IDR_FIRST_PICTURE; id <= IDR_LAST_PICTURE; ++id) {
    std::vector<LargerDrawing> larger;
    if (const std::string_view b = resourceBytes(id + IDR_OFFSET_150); !b.empty()) larger.push_back({1.5f, b});
    if (const std::string_view b = resourceBytes(id + IDR_OFFSET_200); !b.empty()) larger.push_back({2.0f, b});
    addLargerDrawings(resourceBytes(id), std::move(larger));
  }
}

}  // namespace

bool startProgramEngine() {
  registerLargerDrawings();
  EngineStart start;
  start.iconStrip = resourceBytes(IDR_ICON_STRIP);
  // On failure nothing after this runs, so the caption items and check pictures stay unset.
  if (!startEngine(start)) return false;
  installWindowCaptionItems();
  setMenuCheckPicture(resourceBytes(IDR_MENU_CHECK));
  setListCheckBoxPicture(resourceBytes(IDR_CHECKBOX_STRIP));
  return true;
}

}  // namespace xh
