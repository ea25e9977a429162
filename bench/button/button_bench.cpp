// One frame of a tab button's hover cross-fade in a 742 x 547 window, against the floor of
// presenting the whole window once (a BitBlt of the frame DIB to the window). The cross-fade
// is held at frame 2 of 4 by not dispatching its timer while measuring.
#include <objbase.h>

#include "bench_window.h"
#include "ui/core/button.h"
#include "ui/host/host_window.h"

#if __has_include("assets/picture_ids.h")
#include "assets/picture_ids.h"
#endif

using namespace xh;

namespace {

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
  bench::BenchWindow bw("button bench", rgb(34, 38, 70));
  HWND window = bw.window;
  HostWindow& host = bw.host;

  Button tab;
  ButtonOptions caption;
  caption.textColour = argb(0xFFFFFF);
  caption.textEffect = kEffectOutline;
  tab.create(window, 9, 100, 124, 44, "游戏直播", caption);
  tab.iconGap(25);
#ifdef IDR_TAB_LIVE_NORMAL
  tab.stateImages(picture(IDR_TAB_LIVE_NORMAL), picture(IDR_TAB_LIVE_HOVER), picture(IDR_TAB_LIVE_SELECTED));
#endif
  bench::pumpMessages();

  auto copy = bw.measureFullCopy();

  tab.sendEvent(kEventMouseEnter);
  tab.transitionTick();
  tab.transitionTick();
  if (!tab.inTransition()) std::printf("the cross-fade did not start\n");
  auto frame = bench::measure("hover cross-fade frame 2/4, 124x44 tab", [&] {
    host.compositor().recompose(tab.bounds());
    GdiFlush();
  });
  bench::printRatio(frame, copy);

  // For comparison: repainting the face for a new state (picture, caption with outline),
  // composed and presented at once, as a press does.
  bench::pumpMessages();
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
