// Entry: crash reports, engine start, the hidden main window, its created event, the message loop.
#include <windows.h>
#include <objbase.h>

#include "app/crash_report.h"
#include "app/main_window.h"
#include "app/engine_start.h"
#include "ui/primitives/drawing.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  xh::install_crash_reports();
  xh::startProgramEngine();
  HWND window = xh::create_main_window();
  if (!window) return 0;
  // Never destroyed: the process ends from the window's own end, without unwinding the engine.
  auto* main_window = new xh::MainWindow;
  xh::compose_main_window(*main_window, window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
