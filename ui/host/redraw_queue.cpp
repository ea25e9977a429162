/*
 * Batches redraw requests and hands the compositor the pending rectangles, merged into
 * non-overlapping whole-pixel areas. add and addAll queue each request in front of or behind what
 * is pending; hold and release put off the flush. flush keeps looping until the requests raised
 * during composition are drained, then calls requestsComposed once.
 */
#include "ui/host/redraw_queue.h"

#include "ui/host/compositor.h"

#include <algorithm>

namespace xh {

void RedrawQueue::close() {
  pending_.clear();
  holds_ = 0;
  open_ = false;
}

void RedrawQueue::release() {
  // Checking for a hold first stops an unmatched release from driving the count below zero; only
  // the release that ends the last hold flushes.
  if (holds_ > 0 && --holds_ == 0) flush();
}

std::vector<RectF> mergeAreas(const std::vector<RectF>& rects) {
  struct Edges {
    float left, top, right, bottom;
  };
  std::vector<Edges> areas;
  areas.reserve(rects.size());
  for (const RectF& r : rects) {
    Edges area{floorPixel(r.x), floorPixel(r.y), ceilPixel(r.right()), ceilPixel(r.bottom())};
    // An area that is empty or inverted after rounding is dropped.
    if (!(area.right > area.left && area.bottom > area.top)) continue;
    // A merged rectangle may reach others the parts did not: look again until nothing overlaps.
    std::size_t first = areas.size();
    bool inside = false;
    for (std::size_t i = 0; i < areas.size();) {
      const Edges& other = areas[i];
      // The comparisons are strict, so areas that only share an edge stay separate.
      if (other.left < area.right && area.left < other.right && other.top < area.bottom && area.top < other.bottom) {
        // Inside one area it reaches no other, as the areas never overlap each other.
        inside = other.left <= area.left && other.top <= area.top && area.right <= other.right &&
                 area.bottom <= other.bottom;
        if (inside) break;
        area = {std::min(other.left, area.left), std::min(other.top, area.top), std::max(other.right, area.right),
                std::max(other.bottom, area.bottom)};
        first = std::min(first, i);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
        // The scan restarts because the widened area may now reach areas already passed: with
        // (0,0)-(10,10) and (20,0)-(30,10) held, adding (5,0)-(25,10) leaves one area
        // (0,0)-(30,10) at index 0.
        i = 0;
      } else {
        ++i;
      }
    }
    if (inside) continue;
    // The merged area keeps the place of the earliest request it holds.
    areas.insert(areas.begin() + static_cast<std::ptrdiff_t>(first), area);
  }
  std::vector<RectF> merged;
  merged.reserve(areas.size());
  for (const Edges& e : areas) merged.push_back(rectFromEdges(e.left, e.top, e.right, e.bottom));
  return merged;
}

void RedrawQueue::add(const RectF& rect, int mode) {
  if (!open_) return;
  if (mode == kRedrawNow) {
    compositor_.recompose(rect);
  } else if (mode == kRedrawFirst) {
    pending_.push_front({rect, mode});
  } else {
    pending_.push_back({rect, mode});
  }
  // Each kRedrawFirst request goes to the very front, so several of them end up in reverse order
  // of arrival; during a flush or a hold the request only waits.
  if (!busy_ && !held()) flush();
}

void RedrawQueue::addAll(const std::vector<Entry>& requests) {
  if (!open_ || requests.empty()) return;
  std::deque<Entry> first;
  for (const Entry& request : requests) {
    if (request.mode == kRedrawAppend) {
      pending_.push_back(request);
    } else {
      first.push_back(request);
    }
  }
  // The non-append requests go ahead of everything pending as one block, keeping their relative
  // order.
  pending_.insert(pending_.begin(), first.begin(), first.end());
  if (!busy_ && !held()) flush();
}

void RedrawQueue::flush() {
  // Holds are not checked here, so a direct call flushes even while held.
  if (busy_ || !open_) return;
  busy_ = true;
  const Compositor::TallyTime timed(compositor_);
  while (!pending_.empty()) {
    std::vector<RectF> rects;
    rects.reserve(pending_.size());
    for (const Entry& entry : pending_) rects.push_back(entry.rect);
    pending_.clear();
    // Requests made while these are composed wait for the next round.
    compositor_.composeRequested(mergeAreas(rects));
  }
  compositor_.requestsComposed();
  busy_ = false;
}

}  // namespace xh
