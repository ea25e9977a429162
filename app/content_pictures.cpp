/*
 * Decodes fetched picture bytes and scales them to the shown size where needed, keeping the bytes
 * beside the result.
 */
#include "app/content_pictures.h"

namespace xh {
namespace {

bool shown_at_own_size(GpImage* image, const PictureLimits& shown) {
  return imageWidth(image) == shown.shown_width && imageHeight(image) == shown.shown_height;
}

}  // namespace

ReadyPicture ready_for_box(std::string bytes, const PictureLimits& shown, bool stretched) {
  SharedImage decoded = sharedPicture(bytes);
  // Only a stretched single-frame picture is scaled, so an animation keeps all its frames; a
  // failed decode stays empty.
  if (decoded && stretched && frameCount(decoded->get()) == 1 && !shown_at_own_size(decoded->get(), shown)) {
    decoded = shareImage(scaledPicture(decoded->get(), shown.shown_width, shown.shown_height));
  }
  return {std::move(bytes), std::move(decoded)};
}

ReadyPicture ready_for_cell(std::string bytes, const PictureLimits& shown) {
  OwnedImage decoded = imageFromBytes(bytes);
  // Unlike a box, a cell is always scaled when either dimension differs from the shown size.
  if (decoded && !shown_at_own_size(decoded.get(), shown)) {
    decoded = scaledPicture(decoded.get(), shown.shown_width, shown.shown_height);
  }
  return {std::move(bytes), shareImage(std::move(decoded))};
}

}  // namespace xh
