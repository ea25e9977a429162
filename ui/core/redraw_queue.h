#pragma once
// RedrawQueue: batches the recomposition requests of one host window. Requests that arrive
// while it is flushing (a control repainting in answer to an event raised by composition)
// join the running flush instead of starting a nested one.
#include "ui/core/gdi_handles.h"
#include "ui/core/geometry.h"

#include <deque>

namespace xh {

class HostWindow;

enum RedrawMode : int {
  kRedrawAppend = 0,  // queued last
  kRedrawNow = 1,     // composed and presented at once
  kRedrawFirst = 2,   // queued in front
};

class RedrawQueue {
 public:
  void init(HWND window, HostWindow* host, GpGraphics* graphics);
  void clear();
  void add(const RectF& rect, int mode);
  bool idle() const { return !busy_; }
  void flush();
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  struct Entry {
    RectF rect;
    int mode = kRedrawAppend;
  };
  HWND window_ = nullptr;
  HostWindow* host_ = nullptr;
  GpGraphics* graphics_ = nullptr;  // the host's frame graphics
  std::deque<Entry> pending_;
  bool busy_ = false;
};

}  // namespace xh
