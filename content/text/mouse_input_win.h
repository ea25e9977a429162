#pragma once
// Synthetic mouse messages posted to a window (Windows only).
#include <windows.h>

namespace xh {

enum MouseInputKind { kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 3, kWheelUp = 4, kWheelDown = 5 };
enum MouseInputAction { kMouseClick = 1, kMouseDoubleClick = 2, kMousePress = 3, kMouseRelease = 4 };

// Posts the messages of a click, double click, press or release of a button (kind 0 counts as
// left, action 0 as click), or of one wheel notch, at client point (x, y) of window. A null
// window means the desktop window. Wheel and context-menu messages carry the point in screen
// coordinates, as Windows sends them.
void post_mouse_input(HWND window, int x = 2, int y = 2, int kind = kMouseLeft, int action = kMouseClick);

}  // namespace xh
