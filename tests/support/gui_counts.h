#pragma once
// Live GDI objects, windows and private memory of this process, for resource tests (the
// counting itself is the program's, app/process_counts.h). A test warms up (first window of a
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
