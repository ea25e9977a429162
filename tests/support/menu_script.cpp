/*
 * Lets a test drive a popup menu from inside the menu's own modal loop. A 15 ms thread timer,
 * dispatched by whichever loop is pumping, advances the single registered script through its
 * steps. A condition step waits until it holds; an action step runs and then ends the tick.
 * Helpers find this thread's menu windows by title, pick item controls by display order and post
 * mouse input at an item's centre.
 */
#include "support/menu_script.h"

#include <string>

#include "support/ui_driver.h"
#include "ui/controls/menu_item_control.h"
#include "ui/host/host_window.h"

namespace xh::test {

namespace {

constexpr UINT kTickMs = 15;
// The newest script wins; a destructor clears this only if it still points at itself.
MenuScript* running = nullptr;

bool queueIdle() { return GetQueueStatus(QS_ALLPOSTMESSAGE | QS_INPUT | QS_SENDMESSAGE) == 0; }

}  // namespace

MenuScript::MenuScript(int timeoutMs) {
  running = this;
  deadline_ = GetTickCount() + static_cast<DWORD>(timeoutMs);
  timer_ = SetTimer(nullptr, 0, kTickMs, &MenuScript::onTimer);
}

MenuScript::~MenuScript() {
  KillTimer(nullptr, timer_);
  if (running == this) running = nullptr;
}

void MenuScript::waitFor(std::function<bool()> condition) { steps_.push_back({std::move(condition), {}}); }

void MenuScript::then(std::function<void()> action) { steps_.push_back({{}, std::move(action)}); }

void MenuScript::waitIdle() {
  steps_.push_back({[this] {
                      // Idle needs three empty-queue ticks in a row, about 45 ms; any busy tick
                      // restarts the count.
                      idleTicks_ = queueIdle() ? idleTicks_ + 1 : 0;
                      if (idleTicks_ < 3) return false;
                      idleTicks_ = 0;
                      return true;
                    },
                    {}});
}

void CALLBACK MenuScript::onTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (running) running->tick();
}

void MenuScript::tick() {
  if (finished()) return;
  // The signed difference stays right when the tick count wraps around.
  if (static_cast<LONG>(GetTickCount() - deadline_) > 0) {
    timedOut_ = true;
    failedAt_ = next_;
    next_ = steps_.size() + 1;  // never finished
    // Closing the menus lets their loop return, so the test can report the timeout.
    for (HWND w : menuWindows()) PostMessageW(w, WM_CLOSE, 0, 0);
    return;
  }
  // Several steps may run in one tick when their conditions already hold.
  while (next_ < steps_.size()) {
    Step& step = steps_[next_];
    if (step.condition && !step.condition()) return;
    ++next_;
    if (step.action) {
      step.action();
      return;  // let the action's messages be handled first
    }
  }
}

std::vector<HWND> menuWindows() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        wchar_t title[64] = {};
        GetWindowTextW(w, title, 64);
        // Menu windows are recognised by their title alone, among every window of this thread.
        if (std::wstring(title) == kMenuWindowTitle) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

bool menuShown(HWND menuWindow) {
  HostWindow* host = menuWindow ? HostWindow::fromWindow(menuWindow) : nullptr;
  return host && IsWindowVisible(menuWindow) && !host->compositor().suspended() && !host->chrome().animating();
}

MenuItemControl* menuItem(HWND menuWindow, int index) {
  HostWindow* host = HostWindow::fromWindow(menuWindow);
  if (!host) return nullptr;
  int n = 0;
  for (Control* c = host->firstControl(); c; c = c->nextSibling()) {
    // Controls of other kinds are skipped and do not count toward the index.
    if (c->kind() == kKindMenuItem && ++n == index) return static_cast<MenuItemControl*>(c);
  }
  return nullptr;
}

namespace {

POINT itemCentre(HWND menuWindow, int index) {
  MenuItemControl* item = menuItem(menuWindow, index);
  // With no such item the point is 0, 0, so hovering lands on the window's top-left corner.
  if (!item) return {};
  const RectF r = item->bounds();
  // The menu window's device pixels: its factor may be other than 1.
  const HostWindow* host = HostWindow::fromWindow(menuWindow);
  const auto x = static_cast<float>(static_cast<LONG>(r.x + r.width / 2));
  const auto y = static_cast<float>(static_cast<LONG>(r.y + r.height / 2));
  return host ? host->devicePoint(x, y) : POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

}  // namespace

void hoverMenuItem(HWND menuWindow, int index) {
  const POINT p = itemCentre(menuWindow, index);
  RECT r{};
  GetWindowRect(menuWindow, &r);
  // The screen position is the window rectangle's top-left plus the item's device point.
  SetCursorPos(r.left + p.x, r.top + p.y);
  PostMessageW(menuWindow, WM_MOUSEMOVE, 0, pointParam(p.x, p.y));
}

void clickMenuItem(HWND menuWindow, int index) {
  hoverMenuItem(menuWindow, index);
  const POINT p = itemCentre(menuWindow, index);
  // Posted after the hover, so the loop sees move, press and release in that order at one point.
  PostMessageW(menuWindow, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(p.x, p.y));
  PostMessageW(menuWindow, WM_LBUTTONUP, 0, pointParam(p.x, p.y));
}

}  // namespace xh::test
