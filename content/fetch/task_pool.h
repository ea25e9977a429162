#pragma once
// A short-lived pool of worker threads over numbered tasks. Task k (1-based) runs on thread
// ((k - 1) mod T) + 1, each thread in increasing order; the thread that finishes last resets
// the pool and then runs the completion callback, so that callback may start the next pool.
// One pool runs at a time; its critical section also guards data the tasks share (PoolLock).
#include <functional>
#include <vector>

namespace xh {

using PoolTask = std::function<void(int task)>;
using PoolDone = std::function<void()>;

// Starts the threads and returns true; false, starting nothing, when either count is not
// positive or another pool is still running. With fewer tasks than threads only as many
// threads start as there are tasks (at most 10, or 20 beyond 1000 tasks). progress runs after
// each task of the reporting threads (the listed thread numbers when the list is not longer
// than the thread count, else thread 1) and once more with the task count at the end.
bool start_task_pool(int thread_count, int task_count, PoolTask task, PoolDone done,
                     PoolTask progress = {}, std::vector<int> reporting_threads = {});

// Whether a pool has started and not yet run its completion.
bool task_pool_running();

// The body of pool thread number thread_number (1-based).
void pool_worker(int thread_number);

// Holds the running pool's critical section; only for use inside the pool's tasks.
class PoolLock {
 public:
  PoolLock();
  ~PoolLock();
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;
};

}  // namespace xh
