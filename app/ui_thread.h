#pragma once
// Hands work from any thread to the UI thread. Worker threads never touch a control: they post
// a callable here, and the UI thread runs it between its other messages, in posting order.
//
// The queue is a message-only window of the UI thread. A callable posted before the queue
// exists, or after it is gone, is dropped (destroyed on the posting thread, never run).
#include <windows.h>

#include <functional>
#include <memory>

namespace xh {

// Creates the queue's window; call once on the UI thread before any worker posts.
bool start_ui_queue();
// Destroys the queue's window; callables still waiting are dropped without running.
void stop_ui_queue();
// False (and task dropped) when there is no queue to take it.
bool post_to_ui(std::function<void()> task);
// Whether the caller is on the thread that runs the queue.
bool on_ui_thread();

// Posts on behalf of one owner that lives on the UI thread: work that reaches the UI thread
// after its owner is gone is dropped there, so a worker never needs to know whether it is.
class UiPoster {
 public:
  explicit UiPoster(std::weak_ptr<const void> owner) : owner_(std::move(owner)) {}
  bool post(std::function<void()> task) const;

 private:
  std::weak_ptr<const void> owner_;
};

}  // namespace xh
