/*
 * Drives start_task_pool with a thread count, a task count, a per-task callback, a completion
 * callback, and optionally a progress callback with a list of threads. Tasks are numbered from 1
 * and dealt round robin: with two threads, odd tasks go to the first and even tasks to the second.
 * Completion runs once, on a worker thread, after every task. Only one pool may run at a time,
 * although its completion may start the next one. PoolRun records everything under its own mutex
 * so the test thread can read it after wait returns.
 */
#include "content/fetch/task_pool.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace xh {
namespace {

constexpr auto kHangGuard = std::chrono::seconds(60);

// What a pool did: which thread ran each task, the progress calls, and the completion.
struct PoolRun {
  std::mutex mutex;
  std::map<int, DWORD> thread_of_task;
  std::vector<int> progress;
  std::vector<int> tasks_done_at_completion;
  DWORD completion_thread = 0;
  int completions = 0;
  std::promise<void> finished;

  PoolTask task() {
    return [this](int k) {
      std::lock_guard<std::mutex> lock(mutex);
      thread_of_task[k] = GetCurrentThreadId();
    };
  }
  PoolDone done() {
    return [this] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        completion_thread = GetCurrentThreadId();
        // Records how many tasks had run when completion fired; {5} shows that all five ran first
        // and that completion fired only once.
        tasks_done_at_completion.push_back(static_cast<int>(thread_of_task.size()));
        ++completions;
      }
      finished.set_value();
    };
  }
  PoolTask report() {
    return [this](int k) {
      std::lock_guard<std::mutex> lock(mutex);
      progress.push_back(k);
    };
  }
  // get_future may be called only once per promise, so each PoolRun supports a single wait.
  bool wait() { return finished.get_future().wait_for(kHangGuard) == std::future_status::ready; }
};

TEST(TaskPool, FiveTasksOnTwoThreadsAlternateAndCompleteOnce) {
  PoolRun run;
  ASSERT_TRUE(start_task_pool(2, 5, run.task(), run.done()));
  ASSERT_TRUE(run.wait());
  Sleep(50);  // a second completion would show up here
  ASSERT_EQ(run.thread_of_task.size(), 5u);
  const DWORD first = run.thread_of_task[1];
  const DWORD second = run.thread_of_task[2];
  EXPECT_NE(first, second);
  EXPECT_NE(first, GetCurrentThreadId());
  // Round robin over two threads: tasks 1, 3 and 5 share a thread, and task 4 runs on the other
  // one with task 2.
  EXPECT_EQ(run.thread_of_task[3], first);
  EXPECT_EQ(run.thread_of_task[5], first);
  EXPECT_EQ(run.thread_of_task[4], second);
  EXPECT_EQ(run.completions, 1);
  EXPECT_EQ(run.tasks_done_at_completion, std::vector<int>{5});
  EXPECT_TRUE(run.completion_thread == first || run.completion_thread == second);
}

TEST(TaskPool, NoMoreThreadsThanTasks) {
  PoolRun run;
  ASSERT_TRUE(start_task_pool(3, 2, run.task(), run.done()));
  ASSERT_TRUE(run.wait());
  std::set<DWORD> threads;
  for (const auto& [task, thread] : run.thread_of_task) threads.insert(thread);
  // With three threads asked for and two tasks, only two distinct thread ids appear.
  EXPECT_EQ(threads.size(), 2u);
}

TEST(TaskPool, NothingToDoStartsNothing) {
  std::atomic<int> calls{0};
  // A pool with zero tasks or zero threads is refused, calls neither callback, and leaves no pool
  // running.
  EXPECT_FALSE(start_task_pool(2, 0, [&](int) { ++calls; }, [&] { ++calls; }));
  EXPECT_FALSE(start_task_pool(0, 3, [&](int) { ++calls; }, [&] { ++calls; }));
  Sleep(50);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(task_pool_running());
}

TEST(TaskPool, ProgressComesFromThreadOneWhenTheListIsLongerThanThePool) {
  PoolRun run;
  // With two threads, thread 1 runs tasks 1, 3 and 5. It reports each of them, and the total of 5
  // is reported last.
  ASSERT_TRUE(start_task_pool(2, 5, run.task(), run.done(), run.report(), {1, 3, 5, 7, 9}));
  ASSERT_TRUE(run.wait());
  EXPECT_EQ(run.progress, (std::vector<int>{1, 3, 5, 5}));  // thread 1's tasks, then the total
}

TEST(TaskPool, ProgressComesFromTheListedThreads) {
  PoolRun run;
  // With three threads over six tasks, thread 2 runs tasks 2 and 5, which gives 2 and 5, then the
  // total 6.
  ASSERT_TRUE(start_task_pool(3, 6, run.task(), run.done(), run.report(), {2, 7}));
  ASSERT_TRUE(run.wait());
  EXPECT_EQ(run.progress, (std::vector<int>{2, 5, 6}));  // thread 7 does not exist
}

TEST(TaskPool, CompletionMayStartTheNextPoolButASecondPoolWaits) {
  PoolRun second;
  std::atomic<bool> refused_while_running{false};
  PoolRun first;
  // Starts the second pool from inside the first pool's completion, then releases first.wait by
  // hand, since this completion is not first.done().
  PoolDone chain = [&] {
    ASSERT_TRUE(start_task_pool(4, 8, second.task(), second.done()));
    first.finished.set_value();
  };
  ASSERT_TRUE(start_task_pool(2, 4, [&](int) {
    // Every task tries to start another pool while the first is still running; at least one of
    // these attempts must be refused.
    refused_while_running = refused_while_running || !start_task_pool(1, 1, [](int) {}, [] {});
    Sleep(20);
  }, chain));
  ASSERT_TRUE(first.wait());
  ASSERT_TRUE(second.wait());
  EXPECT_TRUE(refused_while_running);
  EXPECT_EQ(second.thread_of_task.size(), 8u);
  // Polls for up to about a second until the second pool reports it is no longer running.
  for (int k = 0; k < 100 && task_pool_running(); ++k) Sleep(10);
  EXPECT_FALSE(task_pool_running());
}

TEST(TaskPool, LockGuardsDataSharedByTheTasks) {
  int shared = 0;  // deliberately not atomic: only the pool's lock protects it
  std::promise<void> finished;
  ASSERT_TRUE(start_task_pool(8, 4000, [&](int) {
    // The lock is held across the read and the write, so the 4000 increments from eight threads
    // must add up to exactly 4000.
    PoolLock lock;
    const int seen = shared;
    if (seen % 64 == 0) Sleep(0);  // widen the window a race would need
    shared = seen + 1;
  }, [&] { finished.set_value(); }));
  ASSERT_EQ(finished.get_future().wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(shared, 4000);
}

}  // namespace
}  // namespace xh
