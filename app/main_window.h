#pragma once
// The program's main window: created hidden at start, composed and shown once created.
#include <windows.h>

namespace xh {

inline constexpr char kMainWindowTitle[] = "星河助手";
inline constexpr int kMainWindowX = 50, kMainWindowY = 50;
inline constexpr int kMainWindowWidth = 742, kMainWindowHeight = 547;

// The hidden top-level window of the program's form.
HWND create_main_window();
// The window's created event: refuses a second instance, then composes and shows the window.
void compose_main_window(HWND window);

}  // namespace xh
