#pragma once
// Pictures from the web made ready for the screen on the thread that fetched them, so that the
// UI thread only puts them in place: decoded once, and a still picture shown stretched already
// scaled to where it is shown. The bytes were checked as they arrived (content/picture_check.h).
#include <string>

#include "content/picture_check.h"
#include "ui/primitives/drawing.h"

namespace xh {

// A picture as the UI thread takes it: its bytes (for what compares them) and what was decoded
// from them. An empty `decoded` shows as a broken picture does.
struct ReadyPicture {
  std::string bytes;
  SharedImage decoded;
};

// For an image box of the shown size: kept decoded so that an animation can play; a still
// picture that the box stretches is scaled to the box here.
ReadyPicture ready_for_box(std::string bytes, const PictureLimits& shown, bool stretched);
// For a cell list's picture cell of the shown size: the first frame, scaled to the cell.
ReadyPicture ready_for_cell(std::string bytes, const PictureLimits& shown);

}  // namespace xh
