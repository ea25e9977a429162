#pragma once
// RedrawQueue: batches the recomposition requests of one host window. Requests that arrive
// while it is flushing (a control repainting in answer to an event raised by composition)
// join the running flush instead of starting a nested one. What is pending when a flush takes
// it is merged first, so that no pixel is composed twice in one flush.
#include "ui/primitives/gdi_handles.h"
#include "ui/primitives/geometry.h"

#include <deque>
#include <vector>

namespace xh {

class Compositor;

enum RedrawMode : int {
  kRedrawAppend = 0,  // queued last
  kRedrawNow = 1,     // composed and presented at once
  kRedrawFirst = 2,   // queued in front
};

class RedrawQueue {
 public:
  struct Entry {
    RectF rect;
    int mode = kRedrawAppend;
    std::uint64_t stamp = ~std::uint64_t{0};  // when it was asked for; none by default
  };

  explicit RedrawQueue(Compositor& compositor) : compositor_(compositor) {}
  RedrawQueue(const RedrawQueue&) = delete;
  RedrawQueue& operator=(const RedrawQueue&) = delete;

  // Requests are taken from when the frame exists until the host detaches; close forgets
  // what is pending and every hold.
  void open() { open_ = true; }
  void close();
  void add(const RectF& rect, int mode);
  // Several requests, composed in one flush; one to compose now counts as queued first.
  void addAll(const std::vector<Entry>& requests);
  bool idle() const { return !busy_; }
  void flush();
  // While held, requests wait; the last release flushes them together.
  void hold() { ++holds_; }
  void release();
  bool held() const { return holds_ > 0; }
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  Compositor& compositor_;  // the compositor this queue feeds
  bool open_ = false;
  std::deque<Entry> pending_;
  bool busy_ = false;
  int holds_ = 0;
};

// The areas to compose for `rects` in their order: each widened to whole pixels, and any that
// overlap replaced by the rectangle holding them, until none overlaps another.
std::vector<RectF> mergeAreas(const std::vector<RectF>& rects);

}  // namespace xh
