#pragma once
// Live GDI objects, windows and private memory of this process, for resource tests.
//
// GetGuiResources answers 0 under Wine, so the counts come from the objects themselves: a GDI
// handle whose high word is 0 names a table slot whatever that slot's generation, so asking
// every 16-bit slot finds every live GDI object, including ones nobody holds a handle to any
// more; windows are counted by walking every window tree. A test warms up (first window of a
// thread, first screen DC) before it takes its starting counts.
#include <cstddef>

namespace xh::test {

// GDI objects (bitmaps, DCs, fonts, brushes, pens, regions, palettes) owned by this process.
int count_gdi_objects();
// Windows of every thread of this process, hidden and message-only ones included.
int count_process_windows();
// Committed private memory of this process, in bytes (a walk of the address space).
std::size_t private_bytes();

struct GuiCounts {
  int gdiObjects = 0;
  int windows = 0;
  std::size_t privateBytes = 0;
};
GuiCounts gui_counts();

}  // namespace xh::test
