// Composition on a host window of the program's size with 60 controls, each figure against the
// floor of one full-window copy of the frame to the window.
#include <objbase.h>

#include <string>
#include <vector>

#include "harness.h"
#include "app/engine_start.h"
#include "ui/host/control.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/engine.h"
#include "ui/host/host_window.h"
#include "ui/primitives/top_window.h"

using namespace xh;

namespace {

constexpr int kW = 742, kH = 547;
constexpr int kControlW = 124, kControlH = 44;

// A control drawn like a typical button: translucent rounded body, a frame and a caption.
class Tile : public Control {
 public:
  explicit Tile(int index) : index_(index) {}
  LRESULT handleEvent(int event, WPARAM, LPARAM) override {
    if (event == kEventPaint) paint();
    return kDefaultHandling;
  }

 private:
  void paint() {
    PaintScope paint(this);
    if (!paint) return;
    const RectF all = rectF(0, 0, kControlW, kControlH);
    fillRoundedRect(paint.graphics(), all, 8, argb(rgb(40 + index_ * 3, 90, 200), 200));
    drawRoundedRect(paint.graphics(), all, 8, argb(0xFFFFFF, 120));
    drawText(paint.graphics(), rectF(10, 14, 100, 16), "星河助手 " + std::to_string(index_),
             engine().defaultFont.get(), argb(0xFFFFFF));
  }
  int index_;
};

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  startProgramEngine();
  TopWindowOptions wo;
  wo.x = 20;
  wo.y = 20;
  wo.width = kW;
  wo.height = kH;
  wo.style = WS_POPUP | WS_CLIPCHILDREN;
  HWND window = createTopWindow(nullptr, "host bench", wo);
  HostWindow host;
  HostOptions ho;
  ho.themeColour = rgb(30, 40, 90);
  ho.styleFlags = 0;
  ho.dragAnywhere = false;
  host.attach(window, ho);
  ShowWindow(window, SW_SHOWNOACTIVATE);

  // 60 controls: 12 rows of 5.
  std::vector<std::unique_ptr<Tile>> tiles;
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 5; ++col) {
      auto tile = std::make_unique<Tile>(row * 5 + col);
      tile->create(window, rectF(10 + col * 146, 5 + row * 45, kControlW, kControlH), kKindPlain);
      tiles.push_back(std::move(tile));
    }
  }
  pump();

  const RectF whole = rectF(0, 0, kW, kH);
  const RectF one = tiles[27]->bounds();
  auto floor = bench::measure("full-window copy of the frame (floor)", [&] { host.compositor().present(); }, 51, 4);
  bench::print(floor);

  host.compositor().resetTally();
  auto full = bench::measure("full recomposition, presented", [&] { host.compositor().recompose(whole, true); });
  bench::printRatio(full, floor);
  auto fullOnly = bench::measure("full recomposition, not presented", [&] { host.compositor().recompose(whole, false); });
  bench::printRatio(fullOnly, floor);

  auto single = bench::measure("one 124x44 control recomposed, presented",
                               [&] { host.compositor().recompose(one, true); }, 51, 10);
  bench::printRatio(single, floor);

  // 100 small requests, as composition code makes them (the queue itself) and as controls
  // and workers make them (posted to the window, then handled); the second figure includes
  // the message round trips, which are dear under Wine.
  auto smallRect = [&](int i) {
    const RectF& r = tiles[static_cast<std::size_t>(i % 60)]->bounds();
    return RectF{r.x + 4, r.y + 4, 24, 24};
  };
  auto queued = bench::measure("100 queued 24x24 redraw requests", [&] {
    for (int i = 0; i < 100; ++i) host.compositor().queueRedraw(smallRect(i), kRedrawAppend);
  }, 21);
  bench::printRatio(queued, floor);
  bench::printRatio(queued, full);
  // The same requests made while a RedrawBatch lives, as an engine step that repaints several
  // controls makes them: one flush, the overlapping and repeated areas merged.
  host.compositor().resetTally();
  auto batched = bench::measure("100 queued 24x24 redraw requests, one batch", [&] {
    RedrawBatch batch(&host);
    for (int i = 0; i < 100; ++i) host.compositor().queueRedraw(smallRect(i), kRedrawAppend);
  }, 21);
  bench::printRatio(batched, floor);
  bench::printRatio(batched, full);
  std::printf("%-48s %.1f areas composed a batch\n", "", host.compositor().tally().areas / (21.0 + 3));
  auto posted = bench::measure("100 posted 24x24 redraw requests, handled", [&] {
    for (int i = 0; i < 100; ++i) postRedrawRequest(window, smallRect(i), kRedrawAppend);
    pump();
  }, 21);
  bench::printRatio(posted, floor);

  std::printf("%-48s %d areas composed in all\n", "", host.compositor().tally().areas);
  DestroyWindow(window);
  pump();
  return 0;
}
