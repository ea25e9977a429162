/*
 * Owns one thread that runs a given callable. Destroying a WorkerThread, or move-assigning over
 * one, blocks until its thread ends, and a moved-from object holds nothing to wait for.
 */
#include "app/worker_thread.h"

#include <memory>
#include <utility>

namespace xh {
namespace {

DWORD WINAPI run_body(void* parameter) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
  (*body)();
  return 0;
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  // If creation fails, owned still holds the body and frees it, leaving handle_ null so join does
  // nothing.
  handle_ = CreateThread(nullptr, 0, run_body, owned.get(), 0, nullptr);
  // The thread owns the body once it exists.
  if (handle_) owned.release();
}

WorkerThread::~WorkerThread() { join(); }

WorkerThread::WorkerThread(WorkerThread&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
  if (this != &other) {
    join();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void WorkerThread::join() {
  if (!handle_) return;
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
  handle_ = nullptr;
}

}  // namespace xh
