#pragma once
// The transition buffer: one DIB surface shared by every host window of the process, into
// which a transition draws its frames. It lives in the engine's state and grows to the largest
// window asked for; it never shrinks.
#include "ui/primitives/gdi_handles.h"

namespace xh {

// Grows the shared transition buffer to at least width x height.
DibSurface& ensureScratchBuffer(int width, int height);

}  // namespace xh
