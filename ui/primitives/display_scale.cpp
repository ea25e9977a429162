/*
 * Makes the process DPI aware and answers the DPI of a window or of the monitor under a screen
 * point. Newer user32 and shcore functions are looked up by name once, in static locals, and used
 * when present. Otherwise the answer falls back to the screen's horizontal DPI and, failing that,
 * to kBaseDpi.
 */
#include "ui/primitives/display_scale.h"

namespace xh {

namespace {

// Looked up by name: older systems lack them, and a build against older headers still runs
// with them where they exist.
template <class Function>
Function userFunction(const char* name) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

using SetContextFunction = BOOL(WINAPI*)(HANDLE);
using WindowDpiFunction = UINT(WINAPI*)(HWND);
using MonitorDpiFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
const auto kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
const auto kPerMonitor = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));

}  // namespace

void becomeDpiAware() {
  // The static initialiser runs once per process: it tries per-monitor v2, then per-monitor, and
  // only then the system-wide setting.
  static const bool done = [] {
    if (auto set = userFunction<SetContextFunction>("SetProcessDpiAwarenessContext")) {
      if (set(kPerMonitorV2) || set(kPerMonitor)) return true;
    }
    SetProcessDPIAware();
    return true;
  }();
  (void)done;
}

int systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : kBaseDpi;
  if (screen) ReleaseDC(nullptr, screen);
  // A missing screen DC or a zero DPI gives kBaseDpi.
  return dpi > 0 ? dpi : kBaseDpi;
}

int windowDpi(HWND window) {
  static const auto forWindow = userFunction<WindowDpiFunction>("GetDpiForWindow");
  if (window && forWindow) {
    // GetDpiForWindow answers 0 for a window it cannot use, which falls through to the system DPI.
    if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
  }
  return systemDpi();
}

int dpiAtPoint(POINT screen) {
  static const auto forMonitor = [] {
    // The module is loaded once and left loaded, so the function pointer stays usable.
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<MonitorDpiFunction>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  if (forMonitor) {
    UINT x = 0, y = 0;
    // MDT_EFFECTIVE_DPI
    if (SUCCEEDED(forMonitor(MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && x > 0) {
      return static_cast<int>(x);
    }
  }
  return systemDpi();
}

}  // namespace xh
