#pragma once
// A thread of the shell with its handle owned: whoever starts one keeps it, and the owner's end
// waits for the thread's end, so that a thread never outlives what its body works on.
#include <windows.h>

#include <functional>

namespace xh {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Runs `body` on a new thread; an empty object when the thread could not be made.
  explicit WorkerThread(std::function<void()> body);
  ~WorkerThread();
  WorkerThread(WorkerThread&& other) noexcept;
  WorkerThread& operator=(WorkerThread&& other) noexcept;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  bool started() const { return handle_ != nullptr; }
  // Waits for the thread's end and lets its handle go.
  void join();

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace xh
