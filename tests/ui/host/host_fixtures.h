#pragma once
// Fixtures shared by the host window's tests: two recorded controls on a test window with
// every control hook logged.
#include <string>
#include <utility>
#include <vector>

#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "ui/host/host_window.h"

namespace xh::test {

// Hook calls, written as "hook:control".
struct HookLog {
  std::vector<std::string> calls;
  void attach(HostWindow& host, const std::vector<std::pair<Control*, std::string>>& names) {
    auto nameOf = [names](Control* c) -> std::string {
      for (const auto& [control, name] : names) {
        if (control == c) return name;
      }
      return c ? "?" : "-";
    };
    auto hook = [this, nameOf](const char* what) {
      return [this, nameOf, what](HWND, Control* c, WPARAM, LPARAM, int) {
        calls.push_back(std::string(what) + ":" + nameOf(c));
      };
    };
    host.setPressHook(hook("press"));
    host.setReleaseHook(hook("release"));
    host.setClickHook(hook("click"));
    host.setDoubleClickHook(hook("double"));
    host.setRightDownHook(hook("rdown"));
    host.setRightUpHook(hook("rup"));
    host.setEnterHook(hook("enter"));
    host.setLeaveHook(hook("leave"));
    host.setFocusHook(hook("focus"));
    host.setBlurHook(hook("blur"));
  }
};

// Two controls side by side, A at (20, 20) and B at (140, 20), 100 x 60 each.
struct TwoControls {
  EventLog log;
  TestWindow w;
  RecordingControl a{log}, b{log};
  HookLog hooks;
  explicit TwoControls(const HostOptions& options = TestWindow::plainHost(rgb(24, 28, 40)))
      : w(options) {
    a.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain);
    b.create(w.hwnd(), rectF(140, 20, 100, 60), kKindPlain);
    hooks.attach(w.host(), {{&a, "A"}, {&b, "B"}});
    w.ui().pump();
    log.clear();
  }
};

}  // namespace xh::test

// The names every host test file uses, and the two colours they paint with.
namespace xh {
using test::EventLog;
using test::RecordingControl;
using test::solid;
using test::TestWindow;
using test::TwoControls;
inline constexpr ColourWord kRed = 0xFFD03020;
inline constexpr ColourWord kBackground = 0xFF181C28;
}  // namespace xh
