// The window look at the program's size (742 x 547), each figure against the floor of one
// full-window copy of the frame to the window: rebuilding the background as the main window
// has it (its frame picture as nine-grid, no frame of its own), the same under the translucent
// skin that covers the main window, a rounded layered window with a centred picture, faded
// edges and a shadow, and one step of the open animations.
#include <objbase.h>

#include <string>

#include "assets/picture_ids.h"
#include "harness.h"
#include "app/engine_start.h"
#include "ui/host/host_window.h"
#include "ui/core/image_box.h"
#include "ui/primitives/top_window.h"
#include "ui/host/window_look.h"

using namespace xh;

namespace {

constexpr int kW = 742, kH = 547;

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HWND openWindow(int x) {
  TopWindowOptions wo;
  wo.x = x;
  wo.y = 20;
  wo.width = kW;
  wo.height = kH;
  wo.style = WS_POPUP | WS_CLIPCHILDREN;
  return createTopWindow(nullptr, "look bench", wo);
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  startProgramEngine();

  HWND main = openWindow(20);
  HostWindow host;
  HostOptions o;
  o.backgroundPicture = resourceBytes(IDR_MAIN_FRAME);
  o.styleFlags = 0;
  o.cornerStyle = kCornerNone;
  o.nineGridMargins = {44, 69, 62, 92};
  host.attach(main, o);
  ShowWindow(main, SW_SHOWNOACTIVATE);
  pump();

  auto floor = bench::measure("full-window copy of the frame (floor)", [&] { host.compositor().present(); }, 51, 4);
  bench::print(floor);
  auto plain = bench::measure("rebuildBackground: main frame nine-grid",
                              [&] { host.chrome().rebuildBackground(std::nullopt, std::nullopt, -1, true); });
  bench::printRatio(plain, floor);
  auto presented = bench::measure("rebuildBackground: main frame nine-grid, presented",
                                  [&] { host.chrome().rebuildBackground(std::nullopt, std::nullopt, 0, true); });
  bench::printRatio(presented, floor);

  ImageBox skin;
  skin.create(main, rectF(1, 1, kW, kH), resourceBytes(IDR_SKIN_1));
  skin.focusable(false);
  skin.disabled(true);
  pump();
  auto withSkin = bench::measure("rebuildBackground: nine-grid under the skin",
                                 [&] { host.chrome().rebuildBackground(std::nullopt, std::nullopt, -1, true); });
  bench::printRatio(withSkin, floor);

  HWND layered = openWindow(40);
  HostWindow layeredHost;
  HostOptions lo;
  lo.backgroundPicture = resourceBytes(IDR_SKIN_4);
  lo.styleFlags = 0;
  lo.layered = 255;
  lo.backgroundMode = 2;
  layeredHost.attach(layered, lo);
  pump();
  auto rounded = bench::measure("rebuildBackground: rounded layered, centred, faded, shadow",
                                [&] { layeredHost.chrome().rebuildBackground(std::nullopt, std::nullopt, -1, true); });
  bench::printRatio(rounded, floor);

  DibSurface step(kW, kH);
  auto fadeStep = bench::measure("open animation step: fade (style 1)",
                                 [&] { drawAnimationStep(host.compositor().frame(), step, false, 1, 5, 10); });
  bench::printRatio(fadeStep, floor);
  auto wipeStep = bench::measure("open animation step: soft-edged wipe (style 3)",
                                 [&] { drawAnimationStep(host.compositor().frame(), step, false, 3, 5, 10); });
  bench::printRatio(wipeStep, floor);
  auto zoomStep = bench::measure("open animation step: zoom (style 7)",
                                 [&] { drawAnimationStep(host.compositor().frame(), step, false, 7, 5, 10); });
  bench::printRatio(zoomStep, floor);

  DestroyWindow(layered);
  DestroyWindow(main);
  pump();
  return 0;
}
