/*
 * Tests the named-timer helpers, wait_pumping and the single-instance guard from app/shell.h on a
 * hidden popup window. Each timer test resets the shared tick counter, starts timers whose
 * callback only counts ticks, and checks the count after pumping messages for a set time.
 */
#include "app/shell.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

// Shared by every timer test through countTick, so each test sets it to zero before starting a
// timer.
int g_ticks = 0;
void countTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// The window is created without WS_VISIBLE, so it never appears; it exists only to own the timers
// and is destroyed when the test ends.
struct HiddenWindow {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ~HiddenWindow() { DestroyWindow(hwnd); }
};

TEST(NamedTimers, OneNameGivesOneTimer) {
  EXPECT_EQ(named_timer_id("列表框"), named_timer_id(std::string("列表框")));
  EXPECT_NE(named_timer_id("列表框"), named_timer_id("xhzl"));
}

TEST(NamedTimers, StartingANameAgainReplacesItsTimer) {
  HiddenWindow w;
  g_ticks = 0;
  start_named_timer(w.hwnd, "轮播", 20, countTick);
  // With a 60000 ms period nothing can fire within the 300 ms wait, so a count of zero shows the
  // 20 ms timer was replaced and not kept beside it.
  start_named_timer(w.hwnd, "轮播", 60000, countTick);  // the latest period wins
  wait_pumping(300);
  EXPECT_EQ(g_ticks, 0);
  stop_named_timer(w.hwnd, "轮播");
}

TEST(NamedTimers, StopEndsTheTicks) {
  HiddenWindow w;
  g_ticks = 0;
  start_named_timer(w.hwnd, "xhzl", 10, countTick);
  wait_pumping(200);
  EXPECT_GT(g_ticks, 0);
  stop_named_timer(w.hwnd, "xhzl");
  const int seen = g_ticks;
  // Any tick after the stop would raise the count above the value saved just before this wait.
  wait_pumping(150);
  EXPECT_EQ(g_ticks, seen);
}

TEST(WaitPumping, DispatchesMessagesWhileWaiting) {
  HiddenWindow w;
  g_ticks = 0;
  SetTimer(w.hwnd, 7, 10, countTick);
  EXPECT_EQ(wait_pumping(150), 1);
  EXPECT_GT(g_ticks, 0);  // the timer only fires when messages are dispatched
  KillTimer(w.hwnd, 7);
}

TEST(SingleInstance, NamedEventMarksTheFirstInstance) {
  const char* name = "xh-test-instance-guard";
  EXPECT_FALSE(another_instance_running(name));
  ensure_single_instance(name);  // first: returns and creates the event
  EXPECT_TRUE(another_instance_running(name));
}

}  // namespace
}  // namespace xh
