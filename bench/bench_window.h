#pragma once
// A 742 x 547 engine window for the benchmarks, and the floor they are compared with: one
// full-window copy of the composed frame to the window.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "harness.h"
#include "app/engine_start.h"
#include "ui/primitives/drawing.h"
#include "ui/host/host_window.h"
#include "ui/primitives/top_window.h"

namespace xh::bench {

inline constexpr int kWindowWidth = 742, kWindowHeight = 547;

// Dispatches until the queue has stayed empty for about 50 ms.
inline void pumpMessages() {
  for (int quiet = 0; quiet < 5;) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      quiet = 0;
    } else {
      Sleep(10);
      ++quiet;
    }
  }
}

struct BenchWindow {
  HWND window = nullptr;
  HostWindow host;

  explicit BenchWindow(const std::string& title, RgbValue theme = rgb(30, 36, 58)) {
    CoInitialize(nullptr);
    startProgramEngine();
    TopWindowOptions wo;
    wo.x = 40;
    wo.y = 40;
    wo.width = kWindowWidth;
    wo.height = kWindowHeight;
    window = createTopWindow(nullptr, title, wo);
    HostOptions ho;
    ho.themeColour = theme;
    ho.styleFlags = 0;
    ho.dragAnywhere = false;
    ho.resizable = false;
    ho.blurBehind = false;
    host.attach(window, ho);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    pumpMessages();
  }

  // The floor: the whole frame copied to the window once.
  Figure measureFullCopy() {
    Figure f = measure("BitBlt 742x547 frame to window (floor)", [&] {
      BitBlt(host.windowDC(), 0, 0, kWindowWidth, kWindowHeight, host.compositor().frame().dc(), 0, 0, SRCCOPY);
      GdiFlush();
    });
    print(f);
    return f;
  }
};

}  // namespace xh::bench
