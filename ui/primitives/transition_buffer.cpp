/*
 * Returns the engine's shared scratch surface, replacing it when invalid or too small; the new
 * size takes the larger of the old and requested dimensions.
 */
#include "ui/primitives/transition_buffer.h"

#include <algorithm>

#include "ui/primitives/engine.h"

namespace xh {

DibSurface& ensureScratchBuffer(int width, int height) {
  DibSurface& scratch = engine().scratch;
  if (!scratch.valid() || width > scratch.width() || height > scratch.height()) {
    int w = std::max(width, scratch.width()), h = std::max(height, scratch.height());
    scratch = DibSurface(w, h);
  }
  return scratch;
}

}  // namespace xh
