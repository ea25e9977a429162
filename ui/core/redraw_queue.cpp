#include "ui/core/redraw_queue.h"

#include "ui/core/control.h"
#include "ui/core/host_window.h"

namespace xh {

void RedrawQueue::init(HWND window, HostWindow* host, GpGraphics* graphics) {
  window_ = window;
  host_ = host;
  graphics_ = graphics;
}

void RedrawQueue::clear() { pending_.clear(); }

void RedrawQueue::add(const RectF& rect, int mode) {
  if (!host_) return;
  if (mode == kRedrawNow) {
    composeArea(window_, rect, host_, graphics_, true);
  } else if (mode == kRedrawFirst) {
    pending_.push_front({rect, mode});
  } else {
    pending_.push_back({rect, mode});
  }
  if (!busy_) flush();
}

void RedrawQueue::flush() {
  if (busy_ || !host_) return;
  busy_ = true;
  // An ordinary window gets each area at once; a layered one is presented whole, once.
  const bool presentEach = !host_->isLayered();
  while (!pending_.empty()) {
    const Entry entry = pending_.front();
    pending_.pop_front();
    composeArea(window_, entry.rect, host_, graphics_, presentEach);
  }
  if (!presentEach && !host_->suspended()) host_->present();
  busy_ = false;
}

}  // namespace xh
