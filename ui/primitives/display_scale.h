#pragma once
// Display scaling: how many device pixels a logical pixel is on a window or a monitor. The
// engine's and the program's coordinates are logical (96 per inch); surfaces, composition, hit
// testing and window geometry work in device pixels of the monitor the window is on.
#include <windows.h>

namespace xh {

inline constexpr int kBaseDpi = 96;

// Per-monitor awareness (v2 where the system has it, else system awareness), so the system
// neither stretches nor lies about coordinates. Once per process, before any window.
void becomeDpiAware();
// The dots per inch of a window, of the monitor under a screen point, and of the system.
int windowDpi(HWND window);
int dpiAtPoint(POINT screen);
int systemDpi();
inline float scaleOfDpi(int dpi) { return dpi > 0 ? static_cast<float>(dpi) / kBaseDpi : 1.0f; }
// A logical length in device pixels at a scale, rounded to the nearest.
inline int toDevicePixels(float logical, float scale) {
  const float v = logical * scale;
  return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f);
}

}  // namespace xh
