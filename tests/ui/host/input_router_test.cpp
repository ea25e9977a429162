// The input router driven by real messages: mouse routing (hover, press, capture, click,
// double click, dragging, borders), keyboard (Tab, Enter, Space, mnemonics) and focus.
#include "ui/host/input_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "tests/ui/host/host_fixtures.h"
#include "ui/host/host_window.h"

namespace xh {
namespace {

// Paints B in the z-order test, so the colour at the overlap tells which of the two controls is
// drawn on top.
constexpr ColourWord kGreen = 0xFF20B040;

using Events = std::vector<int>;

// Records the messages a hook sees and swallows the ones that would start a modal move or
// size loop or change the window's state.
struct SwallowedMessages {
  // Each swallowed message with its wparam, in arrival order; the border test clears it before
  // each case so one case's drag cannot satisfy the next.
  std::vector<std::pair<UINT, WPARAM>> seen;
  void attach(HostWindow& host) {
    // The two noted messages are answered with 0, so the test never enters the modal move or size
    // loop they would start and the pump keeps returning; every other message gets -1.
    host.setMessageHook([this](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
      if (message == WM_NCLBUTTONDOWN || message == WM_SYSCOMMAND) {
        seen.emplace_back(message, wparam);
        return 0;
      }
      return -1;
    });
  }
  // Matches message and wparam together, so a WM_SYSCOMMAND with SC_MAXIMIZE is told apart from
  // one with SC_SIZE plus a zone.
  bool saw(UINT message, WPARAM wparam) const {
    for (const auto& m : seen) {
      if (m.first == message && m.second == wparam) return true;
    }
    return false;
  }
};

// --- Mouse -----------------------------------------------------------------------------------

TEST(HostMouse, HoverEntersAndLeavesControlsAsTheMouseMoves) {
  // A covers (20..120, 20..80) and B (140..240, 20..80), so (30, 30) is over A, (150, 30) over B
  // and (300, 200) over neither.
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  EXPECT_EQ(s.w.host().input().hovered(), &s.a);
  EXPECT_TRUE(s.a.isHovered());
  s.w.ui().moveTo(150, 30);
  EXPECT_EQ(s.w.host().input().hovered(), &s.b);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventMouseLeave}));
  // A's leave carries the control the mouse went to and B's enter the control it came from, both
  // in lparam.
  EXPECT_EQ(s.log.last(&s.a, kEventMouseLeave).lparam, reinterpret_cast<LPARAM>(&s.b));
  EXPECT_EQ(s.log.of(&s.b), (Events{kEventMouseEnter}));
  EXPECT_EQ(s.log.last(&s.b, kEventMouseEnter).lparam, reinterpret_cast<LPARAM>(&s.a));
  EXPECT_GT(s.log.count(&s.b, kEventMouseMove), 0);
  s.w.ui().moveTo(300, 200);
  EXPECT_EQ(s.w.host().input().hovered(), nullptr);
  EXPECT_EQ(s.log.of(&s.b), (Events{kEventMouseEnter, kEventMouseLeave}));
  // The hook order shows A's leave is reported before B's enter when the mouse crosses from one
  // control to the other.
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"enter:A", "leave:A", "enter:B", "leave:B"}));
}

// The window-level leave alone, with no move to a point outside the controls, must end the hover
// and fire the leave hook.
TEST(HostMouse, MouseLeavingTheWindowEndsTheHover) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().leave();
  EXPECT_EQ(s.w.host().input().hovered(), nullptr);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventMouseLeave}));
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"enter:A", "leave:A"}));
}

// The press is offered to A (TakePress) before focus moves and before LeftDown; Click only follows
// LeftUp on the same control.
TEST(HostMouse, AClickIsAPressAndAReleaseOnTheSameControl) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().click(30, 30);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventTakePress, kEventGotFocus, kEventLeftDown,
                                   kEventLeftUp, kEventClick}));
  EXPECT_EQ(s.w.host().input().focused(), &s.a);
  EXPECT_FALSE(s.w.host().input().pressing());
  EXPECT_EQ(s.hooks.calls,
            (std::vector<std::string>{"enter:A", "press:A", "focus:A", "release:A", "click:A"}));
  EXPECT_TRUE(s.log.of(&s.b).empty());
}

// The press takes the window's mouse capture, so moves off A and the release still reach the
// window.
TEST(HostMouse, PressMovedOffAndReleasedDoesNotClick) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().press(30, 30);
  EXPECT_TRUE(s.w.host().input().pressing());
  EXPECT_EQ(GetCapture(), s.w.hwnd());
  s.w.ui().moveTo(150, 30);
  // While pressed, the pressed control gets the mouse and nobody else hears of it.
  EXPECT_TRUE(s.log.of(&s.b, {kEventMouseEnter, kEventMouseMove}).empty());
  EXPECT_GT(s.log.count(&s.a, kEventMouseMove), 1);
  s.w.ui().release(150, 30);

  // A gets no Click, and its leave comes only after LeftUp: the hover is handed over at the
  // release, not during the drag.
  EXPECT_EQ(s.log.of(&s.a, {kEventLeftDown, kEventLeftUp, kEventMouseLeave, kEventClick}),
            (Events{kEventLeftDown, kEventLeftUp, kEventMouseLeave}));
  // B's single enter is the one delivered at the release.
  EXPECT_EQ(s.log.of(&s.b), (Events{kEventMouseEnter}));
  EXPECT_EQ(s.w.host().input().hovered(), &s.b);
  EXPECT_FALSE(s.w.host().input().pressing());
  EXPECT_NE(GetCapture(), s.w.hwnd());

  // The next move over B is no news to anyone.
  s.w.ui().moveTo(160, 40);
  // Counts stay at one each: a move within the control already hovered sends no new enter or
  // leave.
  EXPECT_EQ(s.log.count(&s.a, kEventMouseLeave), 1);
  EXPECT_EQ(s.log.count(&s.b, kEventMouseEnter), 1);
}

// The second press of a double click is a LeftDown whose wparam is kDoubleClickMark instead of
// MK_LBUTTON.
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
  // Both presses complete clicks, so two Click events are logged; the log holds no double-click
  // event, yet a handler bound to kEventDoubleClick runs once and the double hook fires once.
  EXPECT_EQ(downs, (std::vector<WPARAM>{MK_LBUTTON, kDoubleClickMark}));
  EXPECT_EQ(s.log.count(&s.a, kEventDoubleClick), 0);
  EXPECT_EQ(s.log.count(&s.a, kEventClick), 2);
  EXPECT_EQ(doubleClickHandlerRuns, 1);
  EXPECT_EQ(std::count(s.hooks.calls.begin(), s.hooks.calls.end(), "double:A"), 1);
}

// A focusable control takes the press by default; a control that is not focusable takes it only
// when it answers TakePress with 0, and then it clicks without gaining focus.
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
    // Sets the value the control returns for TakePress; cases with nullopt keep the control's
    // default answer.
    if (c.answer) s.a.answer(kEventTakePress, *c.answer);
    s.w.ui().moveTo(30, 30);
    s.w.ui().click(30, 30);
    EXPECT_EQ(s.log.count(&s.a, kEventClick), c.clicked ? 1 : 0);
    EXPECT_EQ(s.w.host().input().focused(), c.focused ? &s.a : nullptr);
    // Down and up reach the control either way.
    EXPECT_EQ(s.log.of(&s.a, {kEventLeftDown, kEventLeftUp}), (Events{kEventLeftDown, kEventLeftUp}));
  }
}

// Right buttons are not offered as presses: no TakePress, focus or Click, only down and up with
// their hooks.
TEST(HostMouse, RightButtonEventsReachTheControlAndTheHooks) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().rightClick(30, 30);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventRightDown, kEventRightUp}));
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"enter:A", "rdown:A", "rup:A"}));
}

// B, made later, overlaps A on (60..120, 40..80), so (80, 50) shows which control is both drawn
// and hit first.
TEST(HostMouse, ZOrderDecidesBothHitTestingAndDrawing) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed)), b(log, solid(kGreen));
  a.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain);
  b.create(w.hwnd(), rectF(60, 40, 100, 60), kKindPlain);
  w.ui().pump();
  EXPECT_COLOUR(kGreen, w.framePixel(80, 50));
  w.ui().click(80, 50);
  EXPECT_EQ(log.count(&b, kEventClick), 1);
  EXPECT_EQ(log.count(&a, kEventClick), 0);

  // Raising A to the top flips both the drawing and the hit test at (80, 50); (140, 90) lies in B
  // alone and stays green.
  a.setZOrder(kZOrderTop);
  w.ui().pump();
  EXPECT_COLOUR(kRed, w.framePixel(80, 50));
  EXPECT_COLOUR(kGreen, w.framePixel(140, 90));
  w.ui().click(80, 50);
  EXPECT_EQ(log.count(&a, kEventClick), 1);
  EXPECT_EQ(log.count(&b, kEventClick), 1);
}

// The rectangles are in window coordinates, as the expected clicks show: (65, 65) lies inside all
// three, (45, 45) in panel and child, (200, 150) in the panel only, and each click goes to the
// deepest control hit.
TEST(HostMouse, TheDeepestControlUnderTheCursorGetsTheMouse) {
  EventLog log;
  TestWindow w;
  RecordingControl panel(log), child(log), grandchild(log);
  panel.create(w.hwnd(), rectF(20, 20, 200, 150), kKindPlain);
  child.create(&panel, rectF(40, 40, 100, 80), kKindPlain);
  grandchild.create(&child, rectF(60, 60, 20, 20), kKindPlain);
  w.ui().click(65, 65);
  w.ui().click(45, 45);
  w.ui().click(200, 150);
  EXPECT_EQ(log.count(&grandchild, kEventClick), 1);
  EXPECT_EQ(log.count(&child, kEventClick), 1);
  EXPECT_EQ(log.count(&panel, kEventClick), 1);
}

// under covers the whole client area beneath the panel, so a click the hidden or disabled panel
// does not take falls through to it.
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
    // Only the panel changes; the child is still visible and enabled itself but must be skipped
    // with its parent.
    c.change(panel);
    w.ui().click(50, 50);
    EXPECT_EQ(log.count(&under, kEventClick), 1);
    EXPECT_TRUE(log.of(&child, {kEventMouseEnter, kEventLeftDown, kEventClick}).empty());
    EXPECT_TRUE(log.of(&panel, {kEventMouseEnter, kEventLeftDown, kEventClick}).empty());
  }
}

// The press had given A focus, so deactivation ends hover, focus and press together and releases
// the capture.
TEST(HostMouse, DeactivationEndsHoverAndPress) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  s.w.ui().press(30, 30);
  s.log.clear();
  s.w.ui().send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseLeave, kEventLostFocus}));
  EXPECT_FALSE(s.w.host().input().pressing());
  EXPECT_NE(GetCapture(), s.w.hwnd());
  // The release after deactivation finds no press, so it must not click A.
  s.w.ui().release(30, 30);
  EXPECT_EQ(s.log.count(&s.a, kEventClick), 0);
  s.log.clear();
  // Reactivation gives the focus back to A, the control that held it before.
  s.w.ui().send(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(s.log.of(&s.a, {kEventGotFocus}), (Events{kEventGotFocus}));
}

// Nothing moves after reactivation; the router has to find the control under the resting pointer
// itself and send it a single enter.
TEST(HostMouse, ActiveAgainWithThePointerRestingOnAControlItIsHoveredAgain) {
  TwoControls s;
  s.w.ui().moveTo(30, 30);
  ASSERT_EQ(s.w.host().input().hovered(), &s.a);
  s.w.ui().send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(s.w.host().input().hovered(), nullptr);
  s.log.clear();
  s.w.ui().send(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(s.log.count(&s.a, kEventMouseEnter), 1);
  EXPECT_EQ(s.w.host().input().hovered(), &s.a);
}

// Wine sends a leave when the pointer crosses the window's edge during a press.
TEST(HostMouse, ALeaveDuringAPressKeepsThePressUntilTheReleaseWhereverItHappens) {
  // Each case presses A, receives a stray leave, then releases at a different place.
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
    // The leave arrives mid-press and must keep both the press and the capture.
    s.w.ui().post(WM_MOUSELEAVE);
    EXPECT_TRUE(s.w.host().input().pressing());
    EXPECT_EQ(GetCapture(), s.w.hwnd());
    // A held-button move to the release point first, so the router knows where the pointer is when
    // the button comes up.
    s.w.ui().post(WM_MOUSEMOVE, MK_LBUTTON, test::pointParam(c.release.x, c.release.y));
    s.w.ui().release(c.release.x, c.release.y);
    EXPECT_FALSE(s.w.host().input().pressing());
    EXPECT_NE(GetCapture(), s.w.hwnd());
    // Only a release back over A clicks it; over B or outside the window the press ends with no
    // click.
    EXPECT_EQ(s.log.count(&s.a, kEventClick), c.clicked ? 1 : 0);
    // The press is over: the other control hovers and takes the next click.
    s.w.ui().moveTo(150, 30);
    s.w.ui().click(150, 30);
    EXPECT_EQ(s.w.host().input().hovered(), &s.b);
    EXPECT_EQ(s.log.count(&s.b, kEventClick), 1);
    EXPECT_EQ(s.log.count(&s.a, kEventClick), c.clicked ? 1 : 0);
  }
}

// With dragAnywhere, a press that no control takes is turned into WM_NCLBUTTONDOWN with HTCAPTION,
// which the hook records; (280, 200) lies outside both controls.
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
    EXPECT_EQ(messages.saw(WM_NCLBUTTONDOWN, HTCAPTION), c.dragged);
  }
}

// The drag starts while A is hovered, so A must hear its leave then and a fresh enter when the
// mouse comes back.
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
  // Enter, leave, enter: the leave belongs to the start of the drag and the second enter to the
  // move back over A.
  EXPECT_EQ(s.log.of(&s.a), (Events{kEventMouseEnter, kEventMouseLeave, kEventMouseEnter}));
  EXPECT_EQ(s.w.host().input().hovered(), &s.a);
}

// Only a double click on the background near the top, with the maximise flag set, sends
// SC_MAXIMIZE; (30, 25) lies inside A and does not count.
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

// Zone numbers follow the Windows WMSZ_ edge values, which added to SC_SIZE pick the sizing
// direction; a corner reaches further than the side band, so (9, 3) is top-left while (8, 100) is
// no zone.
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
  // A control over the whole client area checks that the borders win over controls.
  edge.create(w.hwnd(), rectF(0, 0, 320, 240), kKindPlain);
  SwallowedMessages messages;
  messages.attach(w.host());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    messages.seen.clear();
    w.ui().moveTo(c.at.x, c.at.y);
    // In a border zone no control is hovered, even though edge lies under the point.
    if (c.zone) {
      EXPECT_EQ(w.host().input().hovered(), nullptr);
    } else {
      EXPECT_EQ(w.host().input().hovered(), &edge);
    }
    w.ui().click(c.at.x, c.at.y);
    // Zone 0 must send no sizing command at all; the click then goes to edge instead.
    EXPECT_EQ(messages.saw(WM_SYSCOMMAND, SC_SIZE + c.zone), c.zone != 0);
  }
}

TEST(HostMouse, TheCursorIsTheHoveredControlsOrTheDefault) {
  TwoControls s;
  // The resource number of IDC_HAND, the cursor the first check below loads.
  s.a.cursor(32649);  // the hand
  s.w.ui().moveTo(30, 30);
  // WM_SETCURSOR with HTCLIENT makes the host set the hovered control's cursor; B sets none, so
  // the arrow is used over it.
  s.w.ui().send(WM_SETCURSOR, reinterpret_cast<WPARAM>(s.w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  s.w.ui().moveTo(150, 30);
  s.w.ui().send(WM_SETCURSOR, reinterpret_cast<WPARAM>(s.w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

// A control that goes away in its own press handler must not keep the mouse captured: other
// windows of the thread would get no mouse input until something released it.
TEST(HostMouse, DestroyingThePressedControlInItsPressHandlerReleasesTheMouse) {
  // Each case removes the pressed child from inside its own LeftDown handler, in one of three
  // ways.
  enum class Goes { kItself, kItsParent, kItsWindow };
  for (Goes goes : {Goes::kItself, Goes::kItsParent, Goes::kItsWindow}) {
    SCOPED_TRACE(static_cast<int>(goes));
    TestWindow w;
    EventLog log;
    auto parent = std::make_unique<RecordingControl>(log);
    auto child = std::make_unique<RecordingControl>(log);
    ASSERT_TRUE(parent->create(w.hwnd(), rectF(20, 20, 160, 100), kKindPlain));
    ASSERT_TRUE(child->create(parent.get(), rectF(40, 40, 100, 60), kKindPlain));
    child->bindEvent(kEventLeftDown, [&](Control*, int, WPARAM, LPARAM) {
      if (goes == Goes::kItself) child->destroy();
      if (goes == Goes::kItsParent) parent->destroy();
      if (goes == Goes::kItsWindow) DestroyWindow(w.hwnd());
    });
    // Kept as a plain pointer only to compare against hovered() once the child is no longer
    // created.
    const Control* pressedOne = child.get();
    w.ui().moveTo(60, 60);
    w.ui().press(60, 60);
    // Destroying the parent or the window takes the child with it, so in every case the child is
    // gone by the time the press returns.
    EXPECT_FALSE(child->created());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(w.host().input().pressed(), nullptr);
    EXPECT_FALSE(w.host().input().pressing());
    // The parent may be hovered again (the cursor is over it); the destroyed control is not.
    EXPECT_NE(w.host().input().hovered(), pressedOne);
    // With the window destroyed there is nothing left to route.
    if (goes == Goes::kItsWindow) continue;
    // The window still routes the mouse: a control made afterwards is hovered and clicked.
    RecordingControl next(log);
    // Placed at (200..280, 20..80), outside the parent's area, so it is hit on its own.
    ASSERT_TRUE(next.create(w.hwnd(), rectF(200, 20, 80, 60), kKindPlain));
    w.ui().moveTo(220, 40);
    w.ui().click(220, 40);
    EXPECT_EQ(log.count(&next, kEventClick), 1);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// --- Keyboard and focus ----------------------------------------------------------------------

// A tree of stops and non-stops: a (with child c1, which holds c2), a click-only caption button,
// a hidden control with a child, a disabled one with a child, one not focusable whose child
// is, and b.
struct TabTree {
  // Each control records into the shared log so focus events can be counted per control.
  EventLog log;
  TestWindow w;
  RecordingControl a{log}, c1{log}, c2{log}, caption{log}, hidden{log}, hiddenChild{log}, disabled{log},
      disabledChild{log}, plain{log}, plainChild{log}, b{log};
  // Creation order gives the default tab order; children are made right after their parents.
  TabTree() {
    a.create(w.hwnd(), rectF(10, 10, 40, 40), kKindPlain);
    c1.create(&a, rectF(12, 12, 30, 30), kKindPlain);
    c2.create(&c1, rectF(14, 14, 10, 10), kKindPlain);
    caption.create(w.hwnd(), rectF(60, 10, 40, 20), kKindCaptionButton, {.focusPolicy = kFocusClickOnly});
    hidden.create(w.hwnd(), rectF(110, 10, 40, 20), kKindPlain);
    hiddenChild.create(&hidden, rectF(112, 12, 10, 10), kKindPlain);
    // Hidden and disabled are set after the children exist, so only the parent's state keeps each
    // child out.
    hidden.visible(false);
    disabled.create(w.hwnd(), rectF(160, 10, 40, 20), kKindPlain);
    disabledChild.create(&disabled, rectF(162, 12, 10, 10), kKindPlain);
    disabled.disabled(true);
    plain.create(w.hwnd(), rectF(210, 10, 40, 20), kKindPlain);
    plainChild.create(&plain, rectF(212, 12, 10, 10), kKindPlain);
    plain.focusable(false);
    b.create(w.hwnd(), rectF(260, 10, 40, 20), kKindPlain);
    w.ui().pump();
    log.clear();
  }
};

TEST(HostKeyboard, TabWalksTheTreeParentsFirstAndShiftTabWalksBack) {
  TabTree t;
  // Children are stops after their parent; hidden and disabled subtrees, click-only and
  // unfocusable controls are passed over (the unfocusable one's child is not).
  const std::vector<Control*> forward = {&t.a, &t.c1, &t.c2, &t.plainChild, &t.b};
  // Two full rounds, so the wrap from b back to a is checked.
  for (std::size_t i = 0; i < forward.size() * 2; ++i) {
    t.w.ui().keyDown(VK_TAB);
    EXPECT_EQ(t.w.host().input().focused(), forward[i % forward.size()]) << "Tab " << i + 1;
  }
  // Tab marks the focus as keyboard focus; after ten Tabs it is on b.
  EXPECT_EQ(t.w.host().input().keyboardFocus(), &t.b);
  for (std::size_t i = 0; i < forward.size() * 2; ++i) {
    t.w.ui().keyDownHolding(VK_TAB, {VK_SHIFT});
    // Backwards from b, wrapping past the first.
    const std::size_t at = (forward.size() * 4 + 3 - i) % forward.size();
    EXPECT_EQ(t.w.host().input().focused(), forward[at]) << "Shift+Tab " << i + 1;
  }
  // None of the non-stops ever took the focus during either walk.
  EXPECT_EQ(t.log.count(&t.caption, kEventGotFocus) + t.log.count(&t.hiddenChild, kEventGotFocus) +
                t.log.count(&t.disabledChild, kEventGotFocus) + t.log.count(&t.plain, kEventGotFocus),
            0);
}

// Runs once forward and once backward, each on a fresh tree.
TEST(HostKeyboard, TabFromNothingStartsAtAnEndAndFromANonStopGoesOnFromItsPlace) {
  for (bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "Shift+Tab" : "Tab");
    TabTree t;
    const auto tab = [&] {
      if (backward) {
        t.w.ui().keyDownHolding(VK_TAB, {VK_SHIFT});
      } else {
        t.w.ui().keyDown(VK_TAB);
      }
    };
    tab();
    // With nothing focused, Tab starts at the first stop and Shift+Tab at the last.
    EXPECT_EQ(t.w.host().input().focused(), backward ? static_cast<Control*>(&t.b) : &t.a);
    // The caption button holds the focus after a click; it is no stop, but the walk goes on
    // from its place.
    t.w.ui().click(70, 20);
    ASSERT_EQ(t.w.host().input().focused(), &t.caption);
    tab();
    // From the caption's place, forward skips hidden, disabled and plain to plainChild; backward
    // goes to c2.
    EXPECT_EQ(t.w.host().input().focused(), backward ? &t.c2 : &t.plainChild);
  }
}

// An explicit tab order replaces the tree order; each Tab follows the list and wraps at its end.
TEST(HostKeyboard, AGivenTabOrderIsWalkedInItsOrderAndForgetsDestroyedControls) {
  TabTree t;
  auto gone = std::make_unique<RecordingControl>(t.log);
  gone->create(t.w.hwnd(), rectF(10, 100, 20, 20), kKindPlain);
  // The hidden control and the caption button stay out however they are listed.
  t.w.host().input().tabOrder({&t.b, &t.hidden, gone.get(), &t.c2, &t.caption, &t.a});
  // Five Tabs: the hidden control and the caption button are skipped, and after a the walk wraps
  // to b.
  const std::vector<Control*> expected = {&t.b, gone.get(), &t.c2, &t.a, &t.b};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    t.w.ui().keyDown(VK_TAB);
    EXPECT_EQ(t.w.host().input().focused(), expected[i]) << "Tab " << i + 1;
  }
  // Destroying gone removes it from the stored list; the other entries keep their order.
  gone.reset();
  EXPECT_EQ(t.w.host().input().tabOrder(), (std::vector<Control*>{&t.b, &t.hidden, &t.c2, &t.caption, &t.a}));
  t.w.ui().keyDown(VK_TAB);
  // The focus was on b, so the next Tab skips the still hidden control and lands on c2.
  EXPECT_EQ(t.w.host().input().focused(), &t.c2);
  // The hidden control, once shown, is a stop in its place.
  t.hidden.visible(true);
  t.w.ui().keyDownHolding(VK_TAB, {VK_SHIFT});
  // Shift+Tab from c2 now stops at hidden, the entry before it in the list.
  EXPECT_EQ(t.w.host().input().focused(), &t.hidden);
}

TEST(HostKeyboard, CtrlTabIsLeftToTheWindowAndAHiddenFocusedControlHearsNoKeys) {
  TabTree t;
  // The second argument makes this a keyboard focus, as keyboardFocus() shows in the focus test.
  t.w.host().input().focus(&t.c1, true);
  t.log.clear();
  // Ctrl+Tab leaves the focus on c1; c1 still hears it as a key down.
  t.w.ui().keyDownHolding(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(t.w.host().input().focused(), &t.c1);
  // Hiding the parent hides c1 while it keeps the focus.
  t.a.visible(false);
  t.w.ui().keyDown(VK_DOWN);
  t.w.ui().keyDown(VK_RETURN);
  EXPECT_EQ(t.log.count(&t.c1, kEventKeyDown), 1);  // only the Ctrl+Tab, while shown
  EXPECT_EQ(t.log.count(&t.c1, kEventClick), 0);
  t.w.ui().keyDown(VK_TAB);  // from a control no longer shown: the first stop shown
  EXPECT_EQ(t.w.host().input().focused(), &t.plainChild);
}

// b cannot take focus, so Tab has nowhere to go and must not send a lost and got pair to a.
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
  EXPECT_TRUE(log.of(&a, {kEventLostFocus, kEventGotFocus}).empty());
}

// Answering KeyDown with 0 keeps the key for the control: Tab moves no focus and Return clicks
// nothing, yet both key downs reach it.
TEST(HostKeyboard, AFocusedControlThatAnswersAKeyKeepsIt) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log);
  a.create(w.hwnd(), rectF(10, 10, 40, 20), kKindPlain);
  b.create(w.hwnd(), rectF(60, 10, 40, 20), kKindPlain);
  a.answer(kEventKeyDown, 0);
  w.host().input().focus(&a, false);
  w.ui().keyDown(VK_TAB);
  w.ui().keyDown(VK_RETURN);
  EXPECT_EQ(w.host().input().focused(), &a);
  EXPECT_EQ(log.count(&a, kEventKeyDown), 2);
  EXPECT_EQ(log.count(&a, kEventClick), 0);
}

// Each key on a fresh fixture: the focused control hears the key down, then clicks; only the click
// hook fires, with no press or release.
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

// The wheel goes to the focused control, not to the control under the pointer.
TEST(HostKeyboard, KeyboardInputGoesToTheFocusedControl) {
  TwoControls s;
  s.w.host().input().focus(&s.b, false);
  s.w.ui().post(WM_CHAR, 'x', 1);
  s.w.ui().post(WM_KEYUP, 'X', 1);
  s.w.ui().post(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(s.log.of(&s.b, {kEventChar, kEventKeyUp, kEventMouseWheel}),
            (Events{kEventChar, kEventKeyUp, kEventMouseWheel}));
  EXPECT_TRUE(s.log.of(&s.a).empty());
}

// Mnemonics are set both by message and by direct call; setting a character again replaces it and
// 0 removes it.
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
  // The message answers 1 even for a hidden control; the mnemonic is kept but skipped while
  // hidden.
  EXPECT_EQ(w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&hidden), 'S'), 1);
  w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&first), 'X');  // replaced below
  w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&first), 'S');
  w.ui().send(kMsgSetMnemonic, reinterpret_cast<WPARAM>(&second), 'S');
  host.input().setMnemonic(&removed, 'R');
  host.input().setMnemonic(&removed, 0);
  w.host().input().focus(&second, false);
  log.clear();

  // The lowercase key matches the 'S' set above; first wins over second, made later, even though
  // second has the focus.
  w.ui().sysChar(L's');
  EXPECT_EQ(log.count(&first, kEventClick), 1);
  EXPECT_EQ(log.count(&second, kEventClick), 0);
  EXPECT_EQ(log.count(&hidden, kEventClick), 0);
  EXPECT_EQ(log.of(&second, {kEventSysChar}), (Events{kEventSysChar}));  // the focused control hears it first

  // Neither the replaced 'X' nor the removed 'R' clicks anything.
  w.ui().sysChar(L'x');
  w.ui().sysChar(L'r');
  EXPECT_EQ(log.count(&first, kEventClick), 1);
  EXPECT_EQ(log.count(&removed, kEventClick), 0);
}

// off is disabled and caption is click-only, so neither may take focus by request.
TEST(HostFocus, FocusMovesOnlyToControlsThatCanTakeIt) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log), off(log), caption(log);
  a.create(w.hwnd(), rectF(10, 10, 40, 20), kKindPlain);
  b.create(w.hwnd(), rectF(60, 10, 40, 20), kKindPlain);
  off.create(w.hwnd(), rectF(110, 10, 40, 20), kKindPlain);
  caption.create(w.hwnd(), rectF(160, 10, 40, 20), kKindCaptionButton, {.focusPolicy = kFocusClickOnly});
  off.disabled(true);
  w.host().input().focus(&a, true);
  EXPECT_EQ(w.host().input().keyboardFocus(), &a);
  log.clear();

  // A posted focus request moves the focus without the keyboard mark, so keyboardFocus() becomes
  // null.
  w.ui().post(kMsgFocusControl, 0, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(w.host().input().focused(), &b);
  EXPECT_EQ(w.host().input().keyboardFocus(), nullptr);
  // The lost and got events name each other in lparam: a names where the focus went, b where it
  // came from.
  EXPECT_EQ(log.last(&a, kEventLostFocus).lparam, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(log.last(&b, kEventGotFocus).lparam, reinterpret_cast<LPARAM>(&a));

  // Each refused request leaves the focus on b without a lost event.
  for (Control* refused : {static_cast<Control*>(&off), static_cast<Control*>(&caption)}) {
    w.ui().post(kMsgFocusControl, 0, reinterpret_cast<LPARAM>(refused));
    EXPECT_EQ(w.host().input().focused(), &b);
  }
  EXPECT_EQ(log.count(&b, kEventLostFocus), 0);
}

// A click on B with no move before it: the press and focus hooks fire before B's enter, which the
// release and click follow.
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

}  // namespace
}  // namespace xh
