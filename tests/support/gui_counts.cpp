/*
 * Forwards each test counter to the program's own counting in namespace xh, and gathers all three
 * into one GuiCounts snapshot.
 */
#include "support/gui_counts.h"

#include "app/process_counts.h"

namespace xh::test {

int count_gdi_objects() { return xh::count_gdi_objects(); }
int count_process_windows() { return xh::count_process_windows(); }
std::size_t private_bytes() { return xh::private_bytes(); }

GuiCounts gui_counts() { return {count_gdi_objects(), count_process_windows(), private_bytes()}; }

}  // namespace xh::test
