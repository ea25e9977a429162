#pragma once
// Drives a popup menu's own message loop from a timer: a test lists steps (wait for a
// condition, then act), opens the menu, and the steps run inside the menu's loop, one timer
// tick after another. A script that does not finish in time closes every menu window so the
// test ends and reports it.
#include <windows.h>

#include <functional>
#include <vector>

namespace xh {
class MenuItemControl;
}

namespace xh::test {

class MenuScript {
 public:
  explicit MenuScript(int timeoutMs = 8000);
  ~MenuScript();
  MenuScript(const MenuScript&) = delete;
  MenuScript& operator=(const MenuScript&) = delete;

  // Waits until `condition` holds.
  void waitFor(std::function<bool()> condition);
  void then(std::function<void()> action);
  // Waits until nothing posted or typed is left in the thread's queue.
  void waitIdle();
  bool finished() const { return next_ == steps_.size(); }
  bool timedOut() const { return timedOut_; }
  // How many steps have run (for a failure message).
  std::size_t stepsDone() const { return next_ > steps_.size() ? failedAt_ : next_; }

 private:
  struct Step {
    std::function<bool()> condition;
    std::function<void()> action;
  };
  static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
  void tick();

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  UINT_PTR timer_ = 0;
  DWORD deadline_ = 0;
  bool timedOut_ = false;
  std::size_t failedAt_ = 0;
  int idleTicks_ = 0;
};

// The index-th item control of a menu window (1-based, in display order), or nullptr.
MenuItemControl* menuItem(HWND menuWindow, int index);
// Puts the cursor on the item and tells its window the mouse moved there.
void hoverMenuItem(HWND menuWindow, int index);
void clickMenuItem(HWND menuWindow, int index);
// The menu window is on the screen and its open animation is over (input reaches it).
bool menuShown(HWND menuWindow);
// Every menu window of this thread (root and submenus).
std::vector<HWND> menuWindows();

}  // namespace xh::test
