// The host window driven by real messages: mouse routing (hover, press, capture, click,
// double click, dragging, borders), keyboard (Tab, Enter, Space, mnemonics), focus, redraw
// requests, window messages, attach and detach.
#include "ui/core/host_window.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/gui_counts.h"
#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "ui/core/button.h"
#include "ui/core/top_window.h"

namespace xh {
namespace {

using test::EventLog;
using test::Palette;
using test::RecordingControl;
using test::sameColour;
using test::solid;
using test::TestWindow;

constexpr ColourWord kRed = 0xFFD03020;
constexpr ColourWord kGreen = 0xFF20B040;
// 0x18, 0x1C and 0x28 are 24, 28 and 40, the theme colour plainHost is given in these tests, so
// this is what bare window areas compose to.
constexpr ColourWord kBackground = 0xFF181C28;

using Events = std::vector<int>;

// Hook calls, written as "hook:control".
struct HookLog {
  std::vector<std::string> calls;
  // Every hook records the kind of call and the name of the control it got, so a test can compare
  // the exact order across controls.
  void attach(HostWindow& host, const std::vector<std::pair<Control*, std::string>>& names) {
    auto nameOf = [names](Control* c) -> std::string {
      for (const auto& [control, name] : names) {
        if (control == c) return name;
      }
      // A control missing from the list shows as "?" and a null control as "-".
      return c ? "?" : "-";
    };
    auto hook = [this, nameOf](const char* what) {
      // what is a string literal, so capturing the pointer stays valid for as long as the host
      // keeps the hook.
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
  // Members are built in declaration order, so the log exists before the controls that write to
  // it. Destruction runs in reverse, so a and b go before the window.
  EventLog log;
  TestWindow w;
  RecordingControl a{log}, b{log};
  HookLog hooks;
  explicit TwoControls(const HostOptions& options = TestWindow::plainHost(rgb(24, 28, 40)))
      : w(options) {
    // A covers 20..120 by 20..80 and B covers 140..240 by 20..80. There is a 20-pixel gap between
    // them, and the background lies beyond.
    a.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain);
    b.create(w.hwnd(), rectF(140, 20, 100, 60), kKindPlain);
    hooks.attach(w.host(), {{&a, "A"}, {&b, "B"}});
    // Creation and first-paint events are flushed and then cleared, so each test sees only what
    // its own input causes.
    w.ui().pump();
    log.clear();
  }
};

// Records the messages a hook sees and swallows the ones that would start a modal move or
// size loop or change the window's state.
struct SwallowedMessages {
  std::vector<std::pair<UINT, WPARAM>> seen;
  void attach(HostWindow& host) {
    // The two recorded messages are swallowed by returning 0. Every other message gets -1, which
    // the tests rely on to let the host handle it as usual.
    host.setMessageHook([this](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
      // Left alone, WM_NCLBUTTONDOWN with HTCAPTION or a WM_SYSCOMMAND for sizing or maximising
      // would run a modal loop or change the window, so the tests only record them.
      if (message == WM_NCLBUTTONDOWN || message == WM_SYSCOMMAND) {
        seen.emplace_back(message, wparam);
        return 0;
      }
      return -1;
    });
  }
  // The WPARAM has to match as well, so HTCAPTION, SC_MAXIMIZE or a specific SC_SIZE + zone can be
  // told apart.
  bool saw(UINT message, WPARAM wparam) const {
    for (const auto& m : seen) {
      if (m.first == message && m.second == wparam) return true;
    }
    return false;
  }
};

// --- Mouse -----------------------------------------------------------------------------------

TEST(HostMouse, HoverEntersAndLeavesControlsAsTheMouseMoves) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  EXPECT_EQ(s.w.host().input().hovered(), &s.a);
  EXPECT_TRUE(s.a.isHovered());
  s.w.ui().moveTo(150, 30);
  EXPECT_EQ(s.w.host().input().hovered(), &s.b);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventMouseLeave}));
  // The leave event's LPARAM names the control being entered, and the enter event's LPARAM names
  // the one left.
  EXPECT_EQ(s.log.last(&s.a, kEventMouseLeave).lparam, reinterpret_cast<LPARAM>(&s.b));
  EXPECT_EQ(s.log.of(&s.b), (Events{kEventMouseEnter}));
  EXPECT_EQ(s.log.last(&s.b, kEventMouseEnter).lparam, reinterpret_cast<LPARAM>(&s.a));
  EXPECT_GT(s.log.count(&s.b, kEventMouseMove), 0);
  s.w.ui().moveTo(300, 200);
  EXPECT_EQ(s.w.host().input().hovered(), nullptr);
  EXPECT_EQ(s.log.of(&s.b), (Events{kEventMouseEnter, kEventMouseLeave}));
  // The hooks see the same order as the controls: each leave comes before the next enter.
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"enter:A", "leave:A", "enter:B", "leave:B"}));
}

TEST(HostMouse, MouseLeavingTheWindowEndsTheHover) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().leave();
  EXPECT_EQ(s.w.host().input().hovered(), nullptr);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventMouseLeave}));
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"enter:A", "leave:A"}));
}

TEST(HostMouse, AClickIsAPressAndAReleaseOnTheSameControl) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().click(30, 30);
  // The control is asked whether it takes the press before focus moves. Focus then arrives before
  // the down is delivered.
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventTakePress, kEventGotFocus, kEventLeftDown,
                                   kEventLeftUp, kEventClick}));
  EXPECT_EQ(s.w.host().input().focused(), &s.a);
  EXPECT_FALSE(s.w.host().input().pressing());
  EXPECT_EQ(s.hooks.calls,
            (std::vector<std::string>{"enter:A", "press:A", "focus:A", "release:A", "click:A"}));
  EXPECT_TRUE(s.log.of(&s.b).empty());
}

TEST(HostMouse, PressMovedOffAndReleasedDoesNotClick) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().press(30, 30);
  EXPECT_TRUE(s.w.host().input().pressing());
  // The window captures the mouse on a press, so moves outside the press target still reach it.
  EXPECT_EQ(GetCapture(), s.w.hwnd());
  s.w.ui().moveTo(150, 30);
  // While pressed, the pressed control gets the mouse and nobody else hears of it.
  EXPECT_TRUE(s.log.of(&s.b, {kEventMouseEnter, kEventMouseMove}).empty());
  EXPECT_GT(s.log.count(&s.a, kEventMouseMove), 1);
  s.w.ui().release(150, 30);

  // The filter leaves out click, so the list shows that none came after the release over B.
  EXPECT_EQ(s.log.of(&s.a, {kEventLeftDown, kEventLeftUp, kEventMouseLeave, kEventClick}),
            (Events{kEventLeftDown, kEventLeftUp, kEventMouseLeave}));
  // B is entered only when the press ends, and its moves during the press were not reported.
  EXPECT_EQ(s.log.of(&s.b), (Events{kEventMouseEnter}));
  EXPECT_EQ(s.w.host().input().hovered(), &s.b);
  EXPECT_FALSE(s.w.host().input().pressing());
  EXPECT_NE(GetCapture(), s.w.hwnd());

  // The next move over B is no news to anyone.
  s.w.ui().moveTo(160, 40);
  EXPECT_EQ(s.log.count(&s.a, kEventMouseLeave), 1);
  EXPECT_EQ(s.log.count(&s.b, kEventMouseEnter), 1);
}

TEST(HostMouse, ADoubleClickArrivesAsAMarkedLeftButtonDown) {
  TwoControls s;
  int doubleClickHandlerRuns = 0;
  s.a.bindEvent(kEventDoubleClick, [&](Control*, int, WPARAM, LPARAM) { ++doubleClickHandlerRuns; });
  s.w.ui().moveTo(30, 30);
  s.w.ui().doubleClick(30, 30);
  std::vector<WPARAM> downs;
  for (const auto& r : s.log.records()) {
    if (r.control == &s.a && r.event == kEventLeftDown) downs.push_back(r.wparam);
  }
  // The second down of a double click carries kDoubleClickMark in its WPARAM instead of
  // MK_LBUTTON.
  EXPECT_EQ(downs, (std::vector<WPARAM>{MK_LBUTTON, kDoubleClickMark}));
  // The log has no double-click entry, yet the bound handler ran once and the hook once. Both
  // presses also count as clicks.
  EXPECT_EQ(s.log.count(&s.a, kEventDoubleClick), 0);
  EXPECT_EQ(s.log.count(&s.a, kEventClick), 2);
  EXPECT_EQ(doubleClickHandlerRuns, 1);
  EXPECT_EQ(std::count(s.hooks.calls.begin(), s.hooks.calls.end(), "double:A"), 1);
}

TEST(HostMouse, AControlTakesThePressWhenFocusableOrWhenItAsksForIt) {
  struct Case {
    const char* name;
    bool focusable;
    std::optional<LRESULT> answer;
    bool clicked, focused;
  };
  const Case cases[] = {
      {"focusable", true, std::nullopt, true, true},
      {"not focusable", false, std::nullopt, false, false},
      {"not focusable, asks for the press", false, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoControls s;
    s.a.focusable(c.focusable);
    // Answering 0 to the take-press question claims the press without focus: the click happens but
    // focus stays empty.
    if (c.answer) s.a.answer(kEventTakePress, *c.answer);
    s.w.ui().moveTo(30, 30);
    s.w.ui().click(30, 30);
    EXPECT_EQ(s.log.count(&s.a, kEventClick), c.clicked ? 1 : 0);
    EXPECT_EQ(s.w.host().input().focused(), c.focused ? &s.a : nullptr);
    // Down and up reach the control either way.
    EXPECT_EQ(s.log.of(&s.a, {kEventLeftDown, kEventLeftUp}), (Events{kEventLeftDown, kEventLeftUp}));
  }
}

TEST(HostMouse, RightButtonEventsReachTheControlAndTheHooks) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().rightClick(30, 30);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventRightDown, kEventRightUp}));
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"enter:A", "rdown:A", "rup:A"}));
}

TEST(HostMouse, ZOrderDecidesBothHitTestingAndDrawing) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed)), b(log, solid(kGreen));
  a.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain);
  b.create(w.hwnd(), rectF(60, 40, 100, 60), kKindPlain);
  w.ui().pump();
  // B was created later and is on top where the two overlap, so it both draws and takes the click
  // at (80, 50).
  EXPECT_COLOUR(kGreen, w.framePixel(80, 50));
  w.ui().click(80, 50);
  EXPECT_EQ(log.count(&b, kEventClick), 1);
  EXPECT_EQ(log.count(&a, kEventClick), 0);

  a.setZOrder(kZOrderTop);
  w.ui().pump();
  EXPECT_COLOUR(kRed, w.framePixel(80, 50));
  // (140, 90) lies inside B only, so it stays green after A rises.
  EXPECT_COLOUR(kGreen, w.framePixel(140, 90));
  w.ui().click(80, 50);
  EXPECT_EQ(log.count(&a, kEventClick), 1);
  EXPECT_EQ(log.count(&b, kEventClick), 1);
}

TEST(HostMouse, TheDeepestControlUnderTheCursorGetsTheMouse) {
  EventLog log;
  TestWindow w;
  RecordingControl panel(log), child(log), grandchild(log);
  panel.create(w.hwnd(), rectF(20, 20, 200, 150), kKindPlain);
  child.create(&panel, rectF(40, 40, 100, 80), kKindPlain);
  grandchild.create(&child, rectF(60, 60, 20, 20), kKindPlain);
  // The clicks are in window coordinates: (65, 65) is inside the grandchild, (45, 45) only in the
  // child, and (200, 150) only in the panel. The child and grandchild rectangles are therefore
  // placed in window coordinates too.
  w.ui().click(65, 65);
  w.ui().click(45, 45);
  w.ui().click(200, 150);
  EXPECT_EQ(log.count(&grandchild, kEventClick), 1);
  EXPECT_EQ(log.count(&child, kEventClick), 1);
  EXPECT_EQ(log.count(&panel, kEventClick), 1);
}

TEST(HostMouse, AHiddenOrDisabledParentHidesItsSubtreeFromTheMouse) {
  struct Case {
    const char* name;
    void (*change)(Control&);
  };
  const Case cases[] = {
      {"hidden", [](Control& c) { c.visible(false); }},
      {"disabled", [](Control& c) { c.disabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    TestWindow w;
    RecordingControl under(log), panel(log), child(log);
    under.create(w.hwnd(), rectF(0, 0, 320, 240), kKindPlain);
    panel.create(w.hwnd(), rectF(20, 20, 200, 150), kKindPlain);
    child.create(&panel, rectF(40, 40, 100, 80), kKindPlain);
    c.change(panel);
    // (50, 50) is inside both the panel and its child. With the panel hidden or disabled, the
    // click falls through to the control beneath.
    w.ui().click(50, 50);
    EXPECT_EQ(log.count(&under, kEventClick), 1);
    EXPECT_TRUE(log.of(&child, {kEventMouseEnter, kEventLeftDown, kEventClick}).empty());
    EXPECT_TRUE(log.of(&panel, {kEventMouseEnter, kEventLeftDown, kEventClick}).empty());
  }
}

TEST(HostMouse, DeactivationEndsHoverAndPress) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().press(30, 30);
  s.log.clear();
  // Deactivation ends the hover, the focus and the press, and releases the capture, so the later
  // release clicks nothing.
  s.w.ui().send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseLeave, kEventLostFocus}));
  EXPECT_FALSE(s.w.host().input().pressing());
  EXPECT_NE(GetCapture(), s.w.hwnd());
  s.w.ui().release(30, 30);
  EXPECT_EQ(s.log.count(&s.a, kEventClick), 0);
  s.log.clear();
  s.w.ui().send(WM_ACTIVATE, WA_ACTIVE, 0);
  // Activating the window again gives focus back to the control that had it.
  EXPECT_EQ(s.log.of(&s.a, {kEventGotFocus}), (Events{kEventGotFocus}));
}

TEST(HostMouse, ActiveAgainWithThePointerRestingOnAControlItIsHoveredAgain) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  ASSERT_EQ(s.w.host().input().hovered(), &s.a);
  s.w.ui().send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(s.w.host().input().hovered(), nullptr);
  s.log.clear();
  s.w.ui().send(WM_ACTIVATE, WA_ACTIVE, 0);
  // With the pointer still over A, activation alone is enough to hover it again.
  EXPECT_EQ(s.log.count(&s.a, kEventMouseEnter), 1);
  EXPECT_EQ(s.w.host().input().hovered(), &s.a);
}

// Wine sends a leave when the pointer crosses the window's edge during a press.
TEST(HostMouse, ALeaveDuringAPressKeepsThePressUntilTheReleaseWhereverItHappens) {
  struct Case {
    const char* name;
    POINT release;
    bool clicked;
  };
  const Case cases[] = {
      {"released back over the control", {30, 30}, true},
      {"released over the other control", {150, 30}, false},
      {"released outside the window", {-40, -40}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoControls s;
    s.w.ui().moveTo(30, 30);
    s.w.ui().press(30, 30);
    s.w.ui().post(WM_MOUSELEAVE);
    EXPECT_TRUE(s.w.host().input().pressing());
    EXPECT_EQ(GetCapture(), s.w.hwnd());
    // The held-button move reaches the release point first. (-40, -40) lies outside the window,
    // which capture still allows.
    s.w.ui().post(WM_MOUSEMOVE, MK_LBUTTON, test::pointParam(c.release.x, c.release.y));
    s.w.ui().release(c.release.x, c.release.y);
    EXPECT_FALSE(s.w.host().input().pressing());
    EXPECT_NE(GetCapture(), s.w.hwnd());
    EXPECT_EQ(s.log.count(&s.a, kEventClick), c.clicked ? 1 : 0);
    // The press is over: the other control hovers and takes the next click.
    s.w.ui().moveTo(150, 30);
    s.w.ui().click(150, 30);
    EXPECT_EQ(s.w.host().input().hovered(), &s.b);
    EXPECT_EQ(s.log.count(&s.b, kEventClick), 1);
    EXPECT_EQ(s.log.count(&s.a, kEventClick), c.clicked ? 1 : 0);
  }
}

TEST(HostMouse, APressOnTheBackgroundOrOnAControlThatDeclinesDragsTheWindow) {
  struct Case {
    const char* name;
    POINT at;
    bool aFocusable;
    bool dragged;
  };
  const Case cases[] = {
      {"background", {280, 200}, true, true},
      {"control that does not take the press", {30, 30}, false, true},
      {"control that takes the press", {30, 30}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions options = TestWindow::plainHost(rgb(24, 28, 40));
    options.dragAnywhere = true;
    TwoControls s(options);
    SwallowedMessages messages;
    messages.attach(s.w.host());
    s.a.focusable(c.aFocusable);
    s.w.ui().click(c.at.x, c.at.y);
    // The drag shows up as WM_NCLBUTTONDOWN with HTCAPTION, which is what starts a window move. A
    // non-focusable A does not take the press, so its press drags too.
    EXPECT_EQ(messages.saw(WM_NCLBUTTONDOWN, HTCAPTION), c.dragged);
  }
}

TEST(HostMouse, ADragFromTheBackgroundEndsTheHoverOfTheControlLeft) {
  HostOptions options = TestWindow::plainHost(rgb(24, 28, 40));
  options.dragAnywhere = true;
  TwoControls s(options);
  SwallowedMessages messages;
  messages.attach(s.w.host());
  s.w.ui().moveTo(30, 30);
  s.w.ui().click(280, 200);
  ASSERT_TRUE(messages.saw(WM_NCLBUTTONDOWN, HTCAPTION));
  s.w.ui().moveTo(30, 30);
  // Starting the drag ended A's hover, so moving back onto A counts as a fresh enter.
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventMouseLeave, kEventMouseEnter}));
  EXPECT_EQ(s.w.host().input().hovered(), &s.a);
}

TEST(HostMouse, ADoubleClickNearTheTopOfAMaximisableWindowMaximisesIt) {
  struct Case {
    const char* name;
    int flags;
    POINT at;
    bool toggled;
  };
  const Case cases[] = {
      {"near the top", kStyleMaximise, {280, 20}, true},
      {"lower down", kStyleMaximise, {280, 100}, false},
      {"no maximise button", 0, {280, 20}, false},
      {"on a control", kStyleMaximise, {30, 25}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions options = TestWindow::plainHost(rgb(24, 28, 40));
    options.styleFlags = c.flags;
    TwoControls s(options);
    SwallowedMessages messages;
    messages.attach(s.w.host());
    s.w.ui().doubleClick(c.at.x, c.at.y);
    EXPECT_EQ(messages.saw(WM_SYSCOMMAND, SC_MAXIMIZE), c.toggled);
  }
}

TEST(HostMouse, TheBordersOfAResizableWindowStartSizing) {
  struct Case {
    POINT at;
    int zone;
  };
  // The window is 320 x 240.
  const Case cases[] = {
      {{3, 100}, 1},  {{315, 100}, 2}, {{100, 3}, 3},   {{9, 3}, 4},    {{314, 5}, 5},
      {{100, 235}, 6}, {{5, 235}, 7},  {{315, 235}, 8}, {{100, 100}, 0}, {{8, 100}, 0},
  };
  HostOptions options = TestWindow::plainHost(rgb(24, 28, 40));
  options.resizable = true;
  EventLog log;
  TestWindow w(options);
  RecordingControl edge(log);
  // The control covers the whole window. A border zone still wins over it, which is why nothing is
  // hovered there.
  edge.create(w.hwnd(), rectF(0, 0, 320, 240), kKindPlain);
  SwallowedMessages messages;
  messages.attach(w.host());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    messages.seen.clear();
    w.ui().moveTo(c.at.x, c.at.y);
    if (c.zone) {
      EXPECT_EQ(w.host().input().hovered(), nullptr);
    } else {
      EXPECT_EQ(w.host().input().hovered(), &edge);
    }
    w.ui().click(c.at.x, c.at.y);
    EXPECT_EQ(messages.saw(WM_SYSCOMMAND, SC_SIZE + c.zone), c.zone != 0);
  }
}

TEST(HostMouse, TheCursorIsTheHoveredControlsOrTheDefault) {
  TwoControls s;
  s.a.cursor(32649);  // the hand
  s.w.ui().moveTo(30, 30);
  // WM_SETCURSOR with HTCLIENT asks the host to set the cursor for the point that is hovered now.
  s.w.ui().send(WM_SETCURSOR, reinterpret_cast<WPARAM>(s.w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  s.w.ui().moveTo(150, 30);
  s.w.ui().send(WM_SETCURSOR, reinterpret_cast<WPARAM>(s.w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

// --- Keyboard and focus ----------------------------------------------------------------------

TEST(HostKeyboard, TabMovesTheFocusOverTopLevelControlsThatCanTakeIt) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), caption(log), hidden(log), disabled(log), plain(log), b(log), child(log);
  a.create(w.hwnd(), rectF(10, 10, 40, 20), kKindPlain);
  child.create(&a, rectF(12, 12, 10, 10), kKindPlain);
  // A caption button that takes focus only by click is skipped by Tab, as are the hidden, disabled
  // and non-focusable controls after it.
  caption.create(w.hwnd(), rectF(60, 10, 40, 20), kKindCaptionButton, {.focusPolicy = kFocusClickOnly});
  hidden.create(w.hwnd(), rectF(110, 10, 40, 20), kKindPlain);
  hidden.visible(false);
  disabled.create(w.hwnd(), rectF(160, 10, 40, 20), kKindPlain);
  disabled.disabled(true);
  plain.create(w.hwnd(), rectF(210, 10, 40, 20), kKindPlain);
  plain.focusable(false);
  b.create(w.hwnd(), rectF(260, 10, 40, 20), kKindPlain);
  w.host().input().focus(&child, false);
  w.ui().pump();
  log.clear();

  // Tab starts from the focused child's top-level ancestor A. It skips the four controls that
  // cannot take focus and lands on B.
  w.ui().keyDown(VK_TAB);  // from the child's top-level ancestor
  EXPECT_EQ(w.host().input().focused(), &b);
  // A focus move made by Tab also sets the keyboard focus mark.
  EXPECT_EQ(w.host().input().keyboardFocus(), &b);
  EXPECT_EQ(log.of(&child, {kEventLostFocus}), (Events{kEventLostFocus}));
  EXPECT_EQ(log.of(&b, {kEventGotFocus}), (Events{kEventGotFocus}));

  // From B, Tab wraps to A. The child is never a stop because only top-level controls are visited.
  w.ui().keyDown(VK_TAB);  // wraps round
  EXPECT_EQ(w.host().input().focused(), &a);
  w.ui().keyDown(VK_TAB);
  EXPECT_EQ(w.host().input().focused(), &b);
}

TEST(HostKeyboard, TabWithNothingElseToFocusLeavesTheFocusWhereItWas) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log);
  a.create(w.hwnd(), rectF(10, 10, 40, 20), kKindPlain);
  b.create(w.hwnd(), rectF(60, 10, 40, 20), kKindPlain);
  b.focusable(false);
  w.host().input().focus(&a, false);
  log.clear();
  w.ui().keyDown(VK_TAB);
  EXPECT_EQ(w.host().input().focused(), &a);
  // Tab finds no other stop, so A neither loses nor regains focus.
  EXPECT_TRUE(log.of(&a, {kEventLostFocus, kEventGotFocus}).empty());
}

TEST(HostKeyboard, AFocusedControlThatAnswersAKeyKeepsIt) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log);
  a.create(w.hwnd(), rectF(10, 10, 40, 20), kKindPlain);
  b.create(w.hwnd(), rectF(60, 10, 40, 20), kKindPlain);
  // Answering 0 to key-down consumes the key, so neither Tab nor Enter does its default work.
  a.answer(kEventKeyDown, 0);
  w.host().input().focus(&a, false);
  w.ui().keyDown(VK_TAB);
  w.ui().keyDown(VK_RETURN);
  EXPECT_EQ(w.host().input().focused(), &a);
  EXPECT_EQ(log.count(&a, kEventKeyDown), 2);
  EXPECT_EQ(log.count(&a, kEventClick), 0);
}

TEST(HostKeyboard, EnterAndSpaceClickTheFocusedControl) {
  for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_SPACE}}) {
    SCOPED_TRACE(key);
    TwoControls s;
    s.w.host().input().focus(&s.b, false);
    s.w.ui().keyDown(key);
    EXPECT_EQ(s.log.of(&s.b, {kEventKeyDown, kEventClick}), (Events{kEventKeyDown, kEventClick}));
    EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"click:B"}));
  }
}

TEST(HostKeyboard, KeyboardInputGoesToTheFocusedControl) {
  TwoControls s;
  s.w.host().input().focus(&s.b, false);
  s.w.ui().post(WM_CHAR, 'x', 1);
  s.w.ui().post(WM_KEYUP, 'X', 1);
  // The wheel also goes to the focused control, not to the one under the cursor.
  s.w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(s.log.of(&s.b, {kEventChar, kEventKeyUp, kEventMouseWheel}),
            (Events{kEventChar, kEventKeyUp, kEventMouseWheel}));
  EXPECT_TRUE(s.log.of(&s.a).empty());
}

TEST(HostKeyboard, AMnemonicClicksTheFirstVisibleEnabledControlWithThatCharacter) {
  EventLog log;
  TestWindow w;
  RecordingControl hidden(log), first(log), second(log), removed(log);
  hidden.create(w.hwnd(), rectF(10, 10, 40, 20), kKindPlain);
  first.create(w.hwnd(), rectF(60, 10, 40, 20), kKindPlain);
  second.create(w.hwnd(), rectF(110, 10, 40, 20), kKindPlain);
  removed.create(w.hwnd(), rectF(160, 10, 40, 20), kKindPlain);
  hidden.visible(false);
  HostWindow& host = w.host();
  // The message returns 1 even for a hidden control, which is registered but skipped when typed.
  EXPECT_EQ(w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&hidden), 'S'), 1);
  w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&first), 'X');  // replaced below
  // Registering again for the same control replaces its old character, so 'X' no longer clicks it.
  w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&first), 'S');
  w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&second), 'S');
  host.input().setMnemonic(&removed, 'R');
  // A character of 0 removes the control's mnemonic.
  host.input().setMnemonic(&removed, 0);
  w.host().input().focus(&second, false);
  log.clear();

  w.ui().sysChar(L's');
  EXPECT_EQ(log.count(&first, kEventClick), 1);
  EXPECT_EQ(log.count(&second, kEventClick), 0);
  EXPECT_EQ(log.count(&hidden, kEventClick), 0);
  // The focused control gets the system character first. The click then goes to the first visible
  // control with 'S', which is not the focused one.
  EXPECT_EQ(log.of(&second, {kEventSysChar}), (Events{kEventSysChar}));  // the focused control hears it first

  w.ui().sysChar(L'x');
  w.ui().sysChar(L'r');
  EXPECT_EQ(log.count(&first, kEventClick), 1);
  EXPECT_EQ(log.count(&removed, kEventClick), 0);
}

TEST(HostFocus, FocusMovesOnlyToControlsThatCanTakeIt) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log), off(log), caption(log);
  a.create(w.hwnd(), rectF(10, 10, 40, 20), kKindPlain);
  b.create(w.hwnd(), rectF(60, 10, 40, 20), kKindPlain);
  off.create(w.hwnd(), rectF(110, 10, 40, 20), kKindPlain);
  caption.create(w.hwnd(), rectF(160, 10, 40, 20), kKindCaptionButton, {.focusPolicy = kFocusClickOnly});
  off.disabled(true);
  // The second argument sets the keyboard focus mark, which a focus move by message clears.
  w.host().input().focus(&a, true);
  EXPECT_EQ(w.host().input().keyboardFocus(), &a);
  log.clear();

  w.ui().post(kMsgFocusControl, 0, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(w.host().input().focused(), &b);
  EXPECT_EQ(w.host().input().keyboardFocus(), nullptr);
  // Each focus event's LPARAM names the other control, the new one on losing and the old one on
  // gaining.
  EXPECT_EQ(log.last(&a, kEventLostFocus).lparam, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(log.last(&b, kEventGotFocus).lparam, reinterpret_cast<LPARAM>(&a));

  // A disabled control and a click-only caption button are refused, and B keeps focus without a
  // lost-focus event.
  for (Control* refused : {static_cast<Control*>(&off), static_cast<Control*>(&caption)}) {
    w.ui().post(kMsgFocusControl, 0, reinterpret_cast<LPARAM>(refused));
    EXPECT_EQ(w.host().input().focused(), &b);
  }
  EXPECT_EQ(log.count(&b, kEventLostFocus), 0);
}

TEST(HostFocus, AClickMovesTheFocusAndClearsTheKeyboardMark) {
  TwoControls s;
  s.w.host().input().focus(&s.a, true);
  s.w.ui().click(150, 30);
  EXPECT_EQ(s.w.host().input().focused(), &s.b);
  EXPECT_EQ(s.w.host().input().keyboardFocus(), nullptr);
  EXPECT_EQ(s.log.of(&s.a, {kEventLostFocus}), (Events{kEventLostFocus}));
  EXPECT_EQ(s.hooks.calls,
            (std::vector<std::string>{"press:B", "blur:A", "focus:B", "enter:B", "release:B", "click:B"}));
}

// --- Redraw requests -------------------------------------------------------------------------

TEST(HostRedraw, RequestsFromAnyThreadAreComposedWhenTheMessageArrives) {
  TwoControls s;
  s.w.host().compositor().resetTally();
  postRedrawRequest(s.w.hwnd(), rectF(20, 20, 10, 10), kRedrawAppend);
  postRedrawRequest(s.w.hwnd(), rectF(40, 20, 10, 10), kRedrawNow);
  postRedrawRequest(s.w.hwnd(), rectF(60, 20, 10, 10), kRedrawFirst);
  // The requests are posted, so nothing is composed until the messages are pumped. Three separate
  // 10 x 10 areas give 300 pixels.
  EXPECT_EQ(s.w.host().compositor().tally().areas, 0);
  s.w.ui().pump();
  EXPECT_EQ(s.w.host().compositor().tally().areas, 3);
  EXPECT_EQ(s.w.host().compositor().tally().pixels, 300);
}

TEST(HostRedraw, RepeatedAndOverlappingRequestsAreComposedOnce) {
  TwoControls s;
  s.w.host().compositor().resetTally();
  for (int i = 0; i < 3; ++i) postRedrawRequest(s.w.hwnd(), rectF(20, 20, 10, 10), kRedrawNow);
  // [25.5, 35.5) rounds out to 25..36. Merged with 20..30 the area becomes [20, 36) by [20, 35).
  postRedrawRequest(s.w.hwnd(), {25.5f, 25, 10, 10}, kRedrawAppend);  // widened to 25..36
  // [35, 45) by [34, 44) overlaps that area, making [20, 45) by [20, 44), which is 25 x 24 = 600
  // pixels.
  postRedrawRequest(s.w.hwnd(), rectF(35, 34, 10, 10), kRedrawFirst);  // reaches the merged one
  postRedrawRequest(s.w.hwnd(), rectF(100, 100, 10, 10), kRedrawAppend);
  // 110..120 only shares an edge with 100..110, so both stay separate 100-pixel areas.
  postRedrawRequest(s.w.hwnd(), rectF(110, 100, 10, 10), kRedrawAppend);  // only touches the last
  s.w.ui().pump();
  EXPECT_EQ(s.w.host().compositor().tally().areas, 3);
  EXPECT_EQ(s.w.host().compositor().tally().pixels, 25 * 24 + 100 + 100);
}

TEST(HostRedraw, MergedAreasShareNoPixel) {
  struct Case {
    const char* name;
    std::vector<RectF> asked;
    std::vector<RectF> composed;
  };
  const Case cases[] = {
      {"one", {rectF(1, 2, 3, 4)}, {rectF(1, 2, 3, 4)}},
      {"repeated", {rectF(1, 2, 3, 4), rectF(1, 2, 3, 4)}, {rectF(1, 2, 3, 4)}},
      {"inside another", {rectF(0, 0, 10, 10), rectF(2, 2, 3, 3)}, {rectF(0, 0, 10, 10)}},
      {"inside a later one", {rectF(50, 0, 10, 10), rectF(0, 0, 10, 10), rectF(2, 2, 3, 3)},
       {rectF(50, 0, 10, 10), rectF(0, 0, 10, 10)}},
      {"around an earlier one", {rectF(50, 0, 10, 10), rectF(2, 2, 3, 3), rectF(0, 0, 10, 10)},
       {rectF(50, 0, 10, 10), rectF(0, 0, 10, 10)}},
      {"sharing an edge", {rectF(0, 0, 10, 10), rectF(10, 0, 10, 10)}, {rectF(0, 0, 10, 10), rectF(10, 0, 10, 10)}},
      {"off whole pixels", {{0.5f, 0, 9, 10}, {9.5f, 0, 5, 10}}, {rectF(0, 0, 15, 10)}},
      {"a union reaching an earlier one",
       {rectF(30, 0, 10, 10), rectF(0, 0, 10, 10), rectF(5, 5, 10, 10), rectF(12, 8, 20, 4)},
       {rectF(0, 0, 40, 15)}},
      {"empty", {rectF(5, 5, 0, 3)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mergeAreas(c.asked), c.composed);
  }
}

TEST(HostRedraw, RequestsMadeDuringAFlushJoinIt) {
  // Disabled probes are asked how to draw themselves each time they are composed, so the
  // order of their questions is the order of composition.
  EventLog log;
  TestWindow w;
  RecordingControl trigger(log), late(log), early(log);
  trigger.create(w.hwnd(), rectF(10, 10, 20, 20), kKindPlain);
  late.create(w.hwnd(), rectF(40, 10, 20, 20), kKindPlain);
  early.create(w.hwnd(), rectF(70, 10, 20, 20), kKindPlain);
  for (Control* c : {&trigger, &late, &early}) c->disabled(true);
  w.ui().pump();
  // The flag makes only the first composition queue more work. Without it every redraw of the
  // trigger would queue again.
  bool armed = true;
  trigger.bindEvent(kEventDrawDisabled, [&](Control*, int, WPARAM, LPARAM) {
    if (!armed) return;
    armed = false;
    w.host().compositor().queueRedraw(late.bounds(), kRedrawAppend);
    // An area queued as first is composed ahead of one appended, so early comes before late even
    // though it was queued after.
    w.host().compositor().queueRedraw(early.bounds(), kRedrawFirst);
    EXPECT_EQ(log.count(&late, kEventDrawDisabled), 0);  // nothing nested
  });
  log.clear();
  w.host().compositor().resetTally();

  // Sent, not posted, so the whole flush, including the areas added during it, is over when this
  // returns.
  sendRedrawRequest(w.hwnd(), trigger.bounds(), kRedrawAppend);
  std::vector<Control*> order;
  for (const auto& r : log.records()) {
    if (r.event == kEventDrawDisabled) order.push_back(r.control);
  }
  EXPECT_EQ(order, (std::vector<Control*>{&trigger, &early, &late}));
  // Three areas were composed: the trigger's plus the two added during the flush.
  EXPECT_EQ(w.host().compositor().tally().areas, 3);
}

TEST(HostRedraw, WindowPaintingShowsTheComposedFrame) {
  TwoControls s;
  s.a.setPalette(solid(kRed));
  s.w.ui().pump();
  // Scribble on the screen, then let the window repaint itself.
  HDC dc = GetDC(s.w.hwnd());
  RECT all{0, 0, 320, 240};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(s.w.hwnd(), dc);
  InvalidateRect(s.w.hwnd(), nullptr, FALSE);
  // UpdateWindow delivers the pending WM_PAINT at once, so the screen reads below see the
  // repainted window.
  UpdateWindow(s.w.hwnd());
  EXPECT_COLOUR(kRed, s.w.screenPixel(30, 30));
  EXPECT_COLOUR(kBackground, s.w.screenPixel(300, 200));
}

// --- Window ----------------------------------------------------------------------------------

TEST(HostWindowMessages, MinMaxInfoFollowsTheWorkAreaAndTheCaption) {
  struct Case {
    int flags;
    LONG minWidth;
  };
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The close flag brings its caption button (28) and 11 more.
  for (const Case& c : {Case{0, 36}, Case{kStyleClose, 75}}) {
    SCOPED_TRACE(c.flags);
    HostOptions options = TestWindow::plainHost(rgb(24, 28, 40));
    options.styleFlags = c.flags;
    TestWindow w(options);
    MINMAXINFO info{};
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    // The test expects the maximised window to reach 7 pixels past each work-area edge, and so to
    // be 14 pixels larger in each direction.
    EXPECT_EQ(info.ptMaxPosition.x, work.left - 7);
    EXPECT_EQ(info.ptMaxPosition.y, work.top - 7);
    EXPECT_EQ(info.ptMaxSize.x, work.right - work.left + 14);
    EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top + 14);
    EXPECT_EQ(info.ptMinTrackSize.x, c.minWidth);
    EXPECT_EQ(info.ptMinTrackSize.y, 38);
  }
}

TEST(HostWindowMessages, ASizeChangeRebuildsTheFrameAtTheNewSize) {
  TwoControls s;
  std::vector<SIZE> sizes;
  // The size hook is expected to run once, with the new client size.
  s.w.host().setSizeHook([&](HWND, int width, int height) { sizes.push_back({width, height}); });
  s.a.setPalette(solid(kRed));
  SetWindowPos(s.w.hwnd(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  s.w.ui().pump();
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].cx, 400);
  EXPECT_EQ(sizes[0].cy, 300);
  EXPECT_EQ(s.w.host().compositor().frame().width(), 400);
  EXPECT_EQ(s.w.host().compositor().frame().height(), 300);
  // (390, 290) lies only inside the enlarged area. Background there shows the frame was rebuilt,
  // not just stretched.
  EXPECT_COLOUR(kBackground, s.w.framePixel(390, 290));
  EXPECT_COLOUR(kRed, s.w.framePixel(30, 30));
  EXPECT_COLOUR(kRed, s.w.screenPixel(30, 30));
}

TEST(HostWindowMessages, ATimerOfAControlReachesThatControlOnly) {
  TwoControls s;
  // The timer id is the control's address, which the host uses to route WM_TIMER to that control.
  const auto id = reinterpret_cast<UINT_PTR>(&s.a);
  SetTimer(s.w.hwnd(), id, 10, nullptr);
  // An id that is no control's address reaches neither control.
  SetTimer(s.w.hwnd(), 12345, 10, nullptr);
  ASSERT_TRUE(s.w.ui().pumpUntil([&] { return s.log.count(&s.a, kEventTimer) > 0; }));
  KillTimer(s.w.hwnd(), id);
  KillTimer(s.w.hwnd(), 12345);
  EXPECT_EQ(s.log.last(&s.a, kEventTimer).wparam, id);
  EXPECT_EQ(s.log.count(&s.b, kEventTimer), 0);
}

// A window class whose own procedure notes what it saw, to check what the host passes on.
struct PlainWindowClass {
  // Shared by every instance and every test. open clears it, so each window starts with no notes.
  static inline std::vector<std::string> notes;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Records whether the window was still visible when its own procedure got WM_CLOSE.
    if (message == WM_CLOSE) notes.push_back(IsWindowVisible(window) ? "close:visible" : "close:hidden");
    // Records whether the host property was still set when WM_DESTROY reached the window's
    // procedure.
    if (message == WM_DESTROY) notes.push_back(GetPropW(window, kHostProperty) ? "destroy:host" : "destroy:free");
    return DefWindowProcW(window, message, wparam, lparam);
  }
  PlainWindowClass() {
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    // Each test has its own static instance. Registering the same class name again fails, while
    // the first registration stays in effect.
    wc.lpszClassName = L"xh_plain_test";
    RegisterClassExW(&wc);
  }
  HWND open() {
    notes.clear();
    // The caption style gives the window a frame, which attach is expected to remove.
    return CreateWindowExW(0, L"xh_plain_test", L"plain", WS_POPUP | WS_CAPTION, 80, 80, 200, 150,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
};

TEST(HostAttach, AttachTakesOverTheWindowAndRefusesASecondTime) {
  static PlainWindowClass plain;
  HWND window = plain.open();
  HostWindow host, second;
  // A null window is refused.
  EXPECT_FALSE(host.attach(nullptr));
  HostOptions options;
  options.themeColour = rgb(24, 28, 40);
  ASSERT_TRUE(host.attach(window, options));
  // The host is stored as a window property, and fromWindow finds it through that window.
  EXPECT_EQ(GetPropW(window, kHostProperty), &host);
  EXPECT_EQ(HostWindow::fromWindow(window), &host);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
  EXPECT_EQ(host.styleFlags(), kStyleCaptionIcon | kStyleTitle | kStyleClose | kStyleAlways);
  RECT client{};
  GetClientRect(window, &client);
  // A client area as wide as the 200-pixel window shows the frame is gone.
  EXPECT_EQ(client.right, 200);  // no frame left
  // Attaching again is refused both for the same host and for a second host.
  EXPECT_FALSE(host.attach(window, options));
  EXPECT_FALSE(second.attach(window, options));
  DestroyWindow(window);
}

TEST(HostAttach, DestroyingTheWindowDetachesTheHostAndDestroysItsControls) {
  static PlainWindowClass plain;
  HWND window = plain.open();
  EventLog log;
  HostWindow host;
  RecordingControl panel(log), child(log);
  ASSERT_TRUE(host.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
  panel.create(window, rectF(10, 10, 100, 80), kKindPlain);
  child.create(&panel, rectF(20, 20, 20, 20), kKindPlain);
  // A posted click is still queued when the window is destroyed and must never reach the destroyed
  // panel.
  panel.postEvent(kEventClick);  // still queued when the window goes

  DestroyWindow(window);
  // A driver with no window pumps the thread's messages, which delivers the queued click (if any)
  // after the window has gone.
  test::UiDriver(nullptr).pump();
  EXPECT_EQ(log.of(&child, {kEventDestroying}), (Events{kEventDestroying}));
  EXPECT_EQ(log.of(&panel, {kEventDestroying}), (Events{kEventDestroying}));
  EXPECT_EQ(log.count(&panel, kEventClick), 0);
  EXPECT_FALSE(panel.created());
  EXPECT_FALSE(host.attached());
  EXPECT_EQ(host.firstControl(), nullptr);
  // Only "destroy:free": the host removed its property before the window's procedure saw
  // WM_DESTROY.
  EXPECT_EQ(PlainWindowClass::notes, (std::vector<std::string>{"destroy:free"}));

  // The host can serve another window.
  HWND next = plain.open();
  // After detaching, the same HostWindow object can attach to a new window.
  EXPECT_TRUE(host.attach(next, TestWindow::plainHost(rgb(24, 28, 40))));
  DestroyWindow(next);
}

// Looks hosts up on a thread of its own, which keeps its own answers between lookups.
class LookupThread {
 public:
  // thread_ is the last member, so the mutex, condition and flags are built before the thread
  // starts using them.
  LookupThread() : thread_([this] { run(); }) {}
  ~LookupThread() {
    // Stops the worker and waits for it before the members it uses are destroyed.
    ask(nullptr, true);
    thread_.join();
  }
  HostWindow* hostOf(HWND window) { return ask(window, false); }

 private:
  // Hands one request to the worker and blocks until the worker clears asked_. Only one request is
  // outstanding at a time.
  HostWindow* ask(HWND window, bool stop) {
    std::unique_lock lock(mutex_);
    window_ = window;
    stop_ = stop;
    asked_ = true;
    changed_.notify_all();
    // The same condition variable carries both directions. Each side waits on its own predicate,
    // and notify_all wakes both.
    changed_.wait(lock, [this] { return !asked_; });
    return answer_;
  }
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return asked_; });
      if (stop_) {
        asked_ = false;
        changed_.notify_all();
        return;
      }
      // The lookup runs on the worker thread, so answers that thread kept from earlier lookups
      // would show here.
      answer_ = HostWindow::fromWindow(window_);
      asked_ = false;
      changed_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  HWND window_ = nullptr;
  HostWindow* answer_ = nullptr;
  bool asked_ = false, stop_ = false;
  std::thread thread_;
};

TEST(HostAttach, AWindowsHostIsFoundFromAnyThreadUntilItLetsGo) {
  // Every answer is checked on this thread and on another one after each change, so an answer
  // a thread kept from before the change would show.
  static PlainWindowClass plain;
  LookupThread other;
  HWND window = plain.open();
  const auto expectHost = [&](HostWindow* expected) {
    EXPECT_EQ(HostWindow::fromWindow(window), expected);
    EXPECT_EQ(other.hostOf(window), expected);
  };
  expectHost(nullptr);
  {
    // The host is destroyed at the end of the block, which must detach it from the window.
    HostWindow first;  // lets go of the window as it ends
    ASSERT_TRUE(first.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
    expectHost(&first);
  }
  expectHost(nullptr);
  HostWindow second;
  ASSERT_TRUE(second.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
  expectHost(&second);
  DestroyWindow(window);
  // Destroying the window detaches the host that was attached.
  EXPECT_FALSE(second.attached());
  expectHost(nullptr);

  // More windows than a thread keeps answers for, looked up in turn, twice.
  std::vector<HWND> windows;
  std::vector<std::unique_ptr<HostWindow>> hosts;
  for (int i = 0; i < 12; ++i) {
    windows.push_back(plain.open());
    hosts.push_back(std::make_unique<HostWindow>());
    ASSERT_TRUE(hosts.back()->attach(windows.back(), TestWindow::plainHost(rgb(24, 28, 40))));
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
      EXPECT_EQ(HostWindow::fromWindow(windows[i]), hosts[i].get());
      EXPECT_EQ(other.hostOf(windows[i]), hosts[i].get());
    }
  }
  for (HWND w : windows) DestroyWindow(w);
  // After destruction no thread may still find a host for these handles.
  for (HWND w : windows) EXPECT_EQ(HostWindow::fromWindow(w), nullptr);
}

TEST(HostAttach, CloseHidesTheWindowBeforeItsOwnProcedureSeesIt) {
  static PlainWindowClass plain;
  HWND window = plain.open();
  HostWindow host;
  ASSERT_TRUE(host.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SendMessageW(window, WM_CLOSE, 0, 0);
  // The host hides the window before the window's own procedure sees WM_CLOSE. The default
  // handling then destroys the window, which gives the "destroy:free" note.
  EXPECT_EQ(PlainWindowClass::notes, (std::vector<std::string>{"close:hidden", "destroy:free"}));
  EXPECT_FALSE(IsWindow(window));
}

// A control that goes away in its own press handler must not keep the mouse captured: other
// windows of the thread would get no mouse input until something released it.
TEST(HostMouse, DestroyingThePressedControlInItsPressHandlerReleasesTheMouse) {
  enum class Goes { kItself, kItsParent, kItsWindow };
  for (Goes goes : {Goes::kItself, Goes::kItsParent, Goes::kItsWindow}) {
    SCOPED_TRACE(static_cast<int>(goes));
    TestWindow w;
    EventLog log;
    auto parent = std::make_unique<RecordingControl>(log);
    auto child = std::make_unique<RecordingControl>(log);
    ASSERT_TRUE(parent->create(w.hwnd(), rectF(20, 20, 160, 100), kKindPlain));
    ASSERT_TRUE(child->create(parent.get(), rectF(40, 40, 100, 60), kKindPlain));
    // The handler runs during press handling and removes the pressed control by one of three
    // routes.
    child->bindEvent(kEventLeftDown, [&](Control*, int, WPARAM, LPARAM) {
      if (goes == Goes::kItself) child->destroy();
      if (goes == Goes::kItsParent) parent->destroy();
      if (goes == Goes::kItsWindow) DestroyWindow(w.hwnd());
    });
    // Kept only to compare addresses. The object stays owned by child after destroy().
    const Control* pressedOne = child.get();
    w.ui().moveTo(60, 60);
    w.ui().press(60, 60);
    EXPECT_FALSE(child->created());
    // Capture and the press state must both be cleared, whichever way the control went.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(w.host().input().pressed(), nullptr);
    EXPECT_FALSE(w.host().input().pressing());
    // The parent may be hovered again (the cursor is over it); the destroyed control is not.
    EXPECT_NE(w.host().input().hovered(), pressedOne);
    // With the window destroyed, there is nothing left to route further input.
    if (goes == Goes::kItsWindow) continue;
    // The window still routes the mouse: a control made afterwards is hovered and clicked.
    RecordingControl next(log);
    ASSERT_TRUE(next.create(w.hwnd(), rectF(200, 20, 80, 60), kKindPlain));
    w.ui().moveTo(220, 40);
    w.ui().click(220, 40);
    EXPECT_EQ(log.count(&next, kEventClick), 1);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// Bytes in use in every heap of the process: finer than committed pages, which a heap with free
// room hides.
std::size_t heapBytesInUse() {
  // The first call counts the heaps, and 16 more slots leave room for heaps made before the second
  // call. resize then trims the vector to the count actually filled.
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  std::size_t total = 0;
  for (HANDLE heap : heaps) {
    PROCESS_HEAP_ENTRY entry{};
    // Locking keeps the heap unchanged during the walk, so the total matches one moment in time.
    HeapLock(heap);
    while (HeapWalk(heap, &entry)) {
      // Only busy entries are blocks in use. Free blocks, which a heap keeps committed, are left
      // out.
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return total;
}

// A window like the program's dialogs (caption items, a button with its tooltip tool), made and
// destroyed again and again, gives back every GDI object, window and byte it took.
TEST(HostAttach, AWindowMadeAndDestroyedAgainAndAgainGivesEverythingBack) {
  auto cycle = [] {
    TopWindowOptions wo;
    wo.x = 80;
    wo.y = 80;
    wo.width = 300;
    wo.height = 200;
    HWND window = createTopWindow(nullptr, "星河助手", wo);
    ASSERT_NE(window, nullptr);
    HostWindow host;
    HostOptions o;
    o.themeColour = rgb(24, 28, 40);
    ASSERT_TRUE(host.attach(window, o));
    ASSERT_FALSE(host.chrome().captionButtons().empty());
    Button button;
    ASSERT_TRUE(button.create(window, 40, 80, 100, 30, "确定"));
    button.tipText("提示文字");
    // What hovering does, without the seconds a shown window costs to go away under Wine.
    host.chrome().updateTooltip(&button);
    ASSERT_EQ(host.chrome().tooltipControl(), &button);
    test::UiDriver ui(window);
    ui.pump(5);
    DestroyWindow(window);
    ui.pump(5);
  };
  // The warm-up cycles let one-time allocations settle before the counts are taken.
  for (int i = 0; i < 10; ++i) cycle();
  const test::GuiCounts before = test::gui_counts();
  const std::size_t heapBefore = heapBytesInUse();
  constexpr int kCycles = 100;
  for (int i = 0; i < kCycles; ++i) cycle();
  const std::size_t heapAfter = heapBytesInUse();
  const test::GuiCounts after = test::gui_counts();
  // Counts are allowed to fall but not to rise.
  EXPECT_LE(after.gdiObjects, before.gdiObjects);
  EXPECT_LE(after.windows, before.windows);
  // A leak of the kind once seen (tens of bytes to a kilobyte a window) adds up; noise does not.
  const auto grown = static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore);
  // 16 bytes a window over 100 cycles is 1600 bytes. A leak of tens of bytes per window goes
  // beyond that, while noise stays under it.
  EXPECT_LT(grown, kCycles * 16) << "heaps grew by " << grown << " bytes over " << kCycles << " windows";
  const auto committed = static_cast<long long>(after.privateBytes) - static_cast<long long>(before.privateBytes);
  // Committed private memory may grow by less than 1 KiB a window, which is looser than the heap
  // bound because pages are coarser.
  EXPECT_LT(committed, kCycles * 1024) << "memory grew by " << committed << " bytes";
}

}  // namespace
}  // namespace xh
