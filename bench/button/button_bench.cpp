// One frame of a tab button's hover cross-fade in a 742 x 547 window, against the floor of
// presenting the whole window once (a BitBlt of the frame DIB to the window). The cross-fade
// is held at frame 2 of 4 by not dispatching its timer while measuring.
#include <objbase.h>

#include "harness.h"
#include "ui/core/button.h"
#include "ui/core/host_window.h"

#if __has_include("assets/picture_ids.h")
#include "assets/picture_ids.h"
#endif

using namespace xh;

namespace {

void pumpMessages() {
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

std::string picture(int id) {
#ifdef XH_HAVE_PICTURES
  return std::string(resourceBytes(id));
#else
  (void)id;
  return {};
#endif
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  startEngine();
  constexpr int kW = 742, kH = 547;
  TopWindowOptions size;
  size.x = 40;
  size.y = 40;
  size.width = kW;
  size.height = kH;
  HWND window = createTopWindow(nullptr, "button bench", size);
  HostWindow host;
  HostOptions options;
  options.themeColour = rgb(34, 38, 70);
  options.styleFlags = 0;
  options.dragAnywhere = false;
  options.resizable = false;
  options.blurBehind = false;
  host.attach(window, options);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  pumpMessages();

  Button tab;
  ButtonOptions caption;
  caption.textColour = argb(0xFFFFFF);
  caption.textEffect = kEffectOutline;
  tab.create(window, 9, 100, 124, 44, "游戏直播", caption);
  tab.iconGap(25);
#ifdef IDR_TAB_LIVE_NORMAL
  tab.stateImages(picture(IDR_TAB_LIVE_NORMAL), picture(IDR_TAB_LIVE_HOVER), picture(IDR_TAB_LIVE_SELECTED));
#endif
  pumpMessages();

  auto copy = bench::measure("BitBlt 742x547 frame to window (floor)", [&] {
    BitBlt(host.windowDC(), 0, 0, kW, kH, host.frame().dc(), 0, 0, SRCCOPY);
    GdiFlush();
  });
  bench::print(copy);

  tab.sendEvent(kEventMouseEnter);
  tab.transitionTick();
  tab.transitionTick();
  if (!tab.inTransition()) std::printf("the cross-fade did not start\n");
  auto frame = bench::measure("hover cross-fade frame 2/4, 124x44 tab", [&] {
    host.recompose(tab.bounds());
    GdiFlush();
  });
  bench::printRatio(frame, copy);

  // For comparison: repainting the face for a new state (picture, caption with outline),
  // composed and presented at once, as a press does.
  pumpMessages();
  tab.transitionFrames(0);
  int state = kButtonNormal;
  auto repaint = bench::measure("state repaint at once (press), 124x44 tab", [&] {
    state = state == kButtonPressed ? kButtonHover : kButtonPressed;
    tab.paintState(state);
    GdiFlush();
  });
  bench::printRatio(repaint, copy);

  tab.destroy();
  DestroyWindow(window);
  return 0;
}
