/*
 * Runs a numbered set of tasks on raw Win32 threads that share one global PoolState and an atomic
 * running flag. start_task_pool fills the state, then starts threads 1..T about 10 ms apart and
 * returns without waiting. Each pool_worker strides through its own tasks and counts itself
 * finished under the critical section. The last one to finish reports the final progress, deletes
 * the section, resets the state, clears the flag and only then runs the completion.
 */
#include "content/fetch/task_pool.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace xh {
namespace {

constexpr DWORD kThreadStartGapMs = 10;
constexpr DWORD kRetryMs = 20;

// Written by start_task_pool before any thread starts and reset by the last thread after all
// others have finished, so the tasks read it without a lock.
struct PoolState {
  PoolTask task;
  PoolDone done;
  PoolTask progress;
  int task_count = 0;
  int thread_count = 0;
  int finished = 0;
  CRITICAL_SECTION section{};
  std::vector<int> reporting;
};

PoolState pool;
std::atomic<bool> pool_running{false};

// Only fewer tasks than threads lowers the count. For example, 4 threads and 3 tasks give 3; 50
// threads and 12 tasks give 10; 5000 threads and 2000 tasks give 20.
int threads_for(int thread_count, int task_count) {
  if (task_count >= thread_count) return thread_count;
  if (task_count <= 10) return task_count;
  return task_count <= 1000 ? 10 : 20;
}

std::vector<int> reporting_for(int thread_count, const std::vector<int>& requested) {
  std::vector<int> reporting;
  if (!requested.empty() && static_cast<int>(requested.size()) <= thread_count) {
    for (int t : requested) {
      if (t >= 1 && t <= thread_count) reporting.push_back(t);
    }
  }
  if (reporting.empty()) reporting.push_back(1);
  return reporting;
}

// The thread number travels in the thread parameter as an integer cast to a pointer.
DWORD WINAPI pool_thread(LPVOID parameter) {
  pool_worker(static_cast<int>(reinterpret_cast<std::intptr_t>(parameter)));
  return 0;
}

}  // namespace

bool start_task_pool(int thread_count, int task_count, PoolTask task, PoolDone done, PoolTask progress,
                     std::vector<int> reporting_threads) {
  if (thread_count <= 0 || task_count <= 0) return false;
  // exchange sets the flag and returns its previous value, so of two callers only the first gets
  // past while a pool runs.
  if (pool_running.exchange(true)) return false;
  pool.finished = 0;
  pool.task = std::move(task);
  pool.done = std::move(done);
  pool.task_count = task_count;
  pool.thread_count = threads_for(thread_count, task_count);
  pool.progress = std::move(progress);
  pool.reporting = pool.progress ? reporting_for(pool.thread_count, reporting_threads) : std::vector<int>();
  if (!InitializeCriticalSectionAndSpinCount(&pool.section, 0)) {
    // When the first attempt fails, one more attempt follows after kRetryMs, and its result is not
    // examined.
    Sleep(kRetryMs);
    InitializeCriticalSectionAndSpinCount(&pool.section, 0);
  }
  const int threads = pool.thread_count;  // the pool may be reset before this loop ends
  for (int i = 1; i <= threads; ++i) {
    HANDLE thread = CreateThread(nullptr, 0, pool_thread, reinterpret_cast<LPVOID>(static_cast<std::intptr_t>(i)), 0,
                                 nullptr);
    if (!thread) {
      // A thread that cannot be started has its share run here, so the pool still completes.
      pool_worker(i);
      continue;
    }
    CloseHandle(thread);
    // Threads start kThreadStartGapMs apart. A thread may finish, or even reset the pool, before
    // the next one starts.
    Sleep(kThreadStartGapMs);
  }
  return true;
}

void pool_worker(int thread_number) {
  const int threads = pool.thread_count;
  const int tasks = pool.task_count;
  const bool reports = pool.progress && std::find(pool.reporting.begin(), pool.reporting.end(), thread_number) !=
                                            pool.reporting.end();
  // Thread t runs tasks t, t+T, t+2T and so on. With T = 2 and 5 tasks, thread 1 runs 1, 3 and 5,
  // and thread 2 runs 2 and 4.
  for (int task = thread_number; task <= tasks; task += threads) {
    pool.task(task);
    if (reports) pool.progress(task);
  }

  EnterCriticalSection(&pool.section);
  // Only the thread whose increment reaches the thread count goes on to tear the pool down; the
  // others return at once.
  const bool last = ++pool.finished == threads;
  LeaveCriticalSection(&pool.section);
  if (!last) return;

  if (pool.progress) pool.progress(tasks);
  DeleteCriticalSection(&pool.section);
  // done is moved out before the state is reset and the flag cleared, so it survives the reset and
  // may itself call start_task_pool.
  PoolDone done = std::move(pool.done);
  pool = PoolState{};
  pool_running = false;
  if (done) done();
}

bool task_pool_running() { return pool_running; }

// Locks the global pool's section, which exists only from start_task_pool's initialization until
// the last worker deletes it.
PoolLock::PoolLock() { EnterCriticalSection(&pool.section); }
PoolLock::~PoolLock() { LeaveCriticalSection(&pool.section); }

}  // namespace xh
