#include "app/process_counts.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace xh {

int count_gdi_objects() {
  int count = 0;
  for (std::uintptr_t slot = 1; slot <= 0xFFFF; ++slot) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++count;
  }
  return count;
}

namespace {
struct WindowTally {
  DWORD process = 0;
  int count = 0;
};

BOOL CALLBACK tallyWindow(HWND window, LPARAM param) {
  auto* tally = reinterpret_cast<WindowTally*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == tally->process) ++tally->count;
  return TRUE;
}

// The window and every descendant (EnumChildWindows already descends).
void tallyTree(HWND root, WindowTally& tally) {
  tallyWindow(root, reinterpret_cast<LPARAM>(&tally));
  EnumChildWindows(root, tallyWindow, reinterpret_cast<LPARAM>(&tally));
}
}  // namespace

// Every window hangs from the desktop or from the message-only parent, so walking both trees
// finds a window whatever became of its handle (probing every handle slot asks the Wine server
// once a slot and takes many seconds).
int count_process_windows() {
  WindowTally tally{GetCurrentProcessId(), 0};
  std::vector<HWND> tops;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tops));
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    tops.push_back(window);
  }
  for (HWND top : tops) tallyTree(top, tally);
  return tally.count;
}

std::size_t private_bytes() {
  std::size_t total = 0;
  MEMORY_BASIC_INFORMATION info{};
  const char* address = nullptr;
  while (VirtualQuery(address, &info, sizeof info) == sizeof info) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return total;
}

}  // namespace xh
