#include "ui/core/redraw_queue.h"

#include "ui/core/control.h"
#include "ui/core/host_window.h"

#include <algorithm>
#include <cmath>

namespace xh {

void RedrawQueue::init(HWND window, HostWindow* host, GpGraphics* graphics) {
  window_ = window;
  host_ = host;
  graphics_ = graphics;
}

void RedrawQueue::clear() {
  pending_.clear();
  holds_ = 0;
}

void RedrawQueue::release() {
  if (holds_ > 0 && --holds_ == 0) flush();
}

std::vector<RectF> mergeAreas(const std::vector<RectF>& rects) {
  std::vector<RectF> areas;
  areas.reserve(rects.size());
  for (const RectF& r : rects) {
    RectF area = rectFromEdges(std::floor(r.x), std::floor(r.y), std::ceil(r.right()), std::ceil(r.bottom()));
    if (area.width <= 0 || area.height <= 0) continue;
    // A merged rectangle may reach others the parts did not: look again until nothing overlaps.
    std::size_t first = areas.size();
    for (std::size_t i = 0; i < areas.size();) {
      if (rectsOverlap(areas[i], area)) {
        area = unionRects(areas[i], area);
        first = std::min(first, i);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
      } else {
        ++i;
      }
    }
    // The merged area keeps the place of the earliest request it holds.
    areas.insert(areas.begin() + static_cast<std::ptrdiff_t>(first), area);
  }
  return areas;
}

void RedrawQueue::add(const RectF& rect, int mode) {
  if (!host_) return;
  if (mode == kRedrawNow) {
    composeArea(window_, rect, host_, graphics_, true);
  } else if (mode == kRedrawFirst) {
    pending_.push_front({rect, mode});
  } else {
    pending_.push_back({rect, mode});
  }
  if (!busy_ && !held()) flush();
}

void RedrawQueue::addAll(const std::vector<Entry>& requests) {
  if (!host_ || requests.empty()) return;
  std::deque<Entry> first;
  for (const Entry& request : requests) {
    if (request.mode == kRedrawAppend) {
      pending_.push_back(request);
    } else {
      first.push_back(request);
    }
  }
  pending_.insert(pending_.begin(), first.begin(), first.end());
  if (!busy_ && !held()) flush();
}

void RedrawQueue::flush() {
  if (busy_ || !host_) return;
  busy_ = true;
  // An ordinary window gets each area at once; a layered one is presented whole, once.
  const bool presentEach = !host_->isLayered();
  while (!pending_.empty()) {
    std::vector<RectF> rects;
    rects.reserve(pending_.size());
    for (const Entry& entry : pending_) rects.push_back(entry.rect);
    pending_.clear();
    // Requests made while these are composed wait for the next round.
    for (const RectF& area : mergeAreas(rects)) composeArea(window_, area, host_, graphics_, presentEach);
  }
  if (!presentEach && !host_->suspended()) host_->present();
  busy_ = false;
}

}  // namespace xh
