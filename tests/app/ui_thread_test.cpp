/*
 * Tests the UI queue: callables posted from a worker thread with post_to_ui run on the thread that
 * started the queue, in posting order, once that thread dispatches its messages, and after
 * stop_ui_queue they are dropped and destroyed without running.
 */
#include "app/ui_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/ui_driver.h"

namespace xh {
namespace {

// Dispatches every waiting message, then sleeps 1 ms, until done() holds or ms milliseconds pass;
// it does not report which of the two ended the loop.
void pump_until(const std::function<bool()>& done, DWORD ms = 5000) {
  const DWORD end = GetTickCount() + ms;
  MSG msg;
  while (!done() && GetTickCount() < end) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(1);
  }
}

TEST(UiQueue, WorkerResultsRunOnTheUiThreadInPostingOrder) {
  ASSERT_TRUE(start_ui_queue());
  const DWORD ui = GetCurrentThreadId();
  std::vector<int> order;
  std::atomic<bool> all_on_ui{true};
  std::thread worker([&] {
    EXPECT_FALSE(on_ui_thread());
    for (int i = 1; i <= 50; ++i) {
      post_to_ui([&, i] {
        if (GetCurrentThreadId() != ui) all_on_ui = false;
        order.push_back(i);
      });
    }
  });
  // The worker is joined before any pumping, so all 50 callables are queued before the first one
  // runs.
  worker.join();
  pump_until([&] { return order.size() == 50; });
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i + 1);
  EXPECT_TRUE(all_on_ui);
  EXPECT_TRUE(on_ui_thread());
  stop_ui_queue();
}

// A result that arrives while the window goes, or after, is dropped: never run, and what it
// holds is released.
TEST(UiQueue, ResultsWaitingOrArrivingAfterStopAreDroppedNotRun) {
  ASSERT_TRUE(start_ui_queue());
  auto held = std::make_shared<int>(7);
  bool ran = false;
  // held is captured by value, so each queued callable adds one to its use count; a count back at
  // 1 below shows both were destroyed.
  EXPECT_TRUE(post_to_ui([&ran, held] { ran = true; }));
  stop_ui_queue();
  EXPECT_FALSE(post_to_ui([&ran, held] { ran = true; }));
  // done() never returns true, so this pumps for the full 300 ms and gives a callable still in the
  // queue every chance to run.
  pump_until([] { return false; }, 300);
  EXPECT_FALSE(ran);
  EXPECT_EQ(held.use_count(), 1) << "the dropped callables were destroyed";
}

}  // namespace
}  // namespace xh
