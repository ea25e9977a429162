#pragma once
// Live GDI objects, windows and private memory of this process, counted from the objects
// themselves so that a leak cannot hide: GetGuiResources answers 0 under Wine.
//
// A GDI handle whose high word is 0 names a table slot whatever that slot's generation, so
// asking every 16-bit slot finds every live GDI object, including ones nobody holds a handle to
// any more; windows are counted by walking every window tree.
#include <cstddef>

namespace xh {

// GDI objects (bitmaps, DCs, fonts, brushes, pens, regions, palettes) owned by this process.
int count_gdi_objects();
// Windows of every thread of this process, hidden and message-only ones included.
int count_process_windows();
// Committed private memory of this process, in bytes (a walk of the address space).
std::size_t private_bytes();

}  // namespace xh
