// Creation and destruction of controls: one create for both kinds of parent, and a control
// class that writes no destructor still leaves nothing behind when it goes.
#include <gtest/gtest.h>

#include <new>

#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "ui/host/control.h"
#include "ui/host/host_window.h"

namespace xh {
namespace {

using test::EventLog;
using test::RecordingControl;
using test::TestWindow;

// A control class as a newcomer writes it: its own timer and a transition, no destructor.
class Ticking : public Control {
 public:
  LRESULT handleEvent(int event, WPARAM, LPARAM) override {
    if (event == kEventPaint) PaintScope paint(this);
    return kDefaultHandling;
  }
  // The control's own timer (identifier = its handle), as a class starts it.
  void startTicking() { SetTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this), 20, nullptr); }
};

TEST(ControlLife, AClassWithoutADestructorLeavesNoTimerOrStateBehind) {
  TestWindow w;
  alignas(std::max_align_t) unsigned char place[sizeof(Ticking) > sizeof(RecordingControl) ? sizeof(Ticking)
                                                                                            : sizeof(RecordingControl)];
  auto* ticking = new (place) Ticking;
  ASSERT_TRUE(ticking->create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain,
                              {.transitionInterval = 20, .transitionFrames = 5}));
  w.ui().moveTo(30, 30);
  w.host().input().focus(ticking, true);
  ASSERT_EQ(w.host().input().hovered(), ticking);
  ticking->startTicking();
  ticking->repaint();  // a transition running as it goes
  ticking->~Ticking();

  EXPECT_EQ(w.host().firstControl(), nullptr);
  EXPECT_EQ(w.host().input().hovered(), nullptr);
  EXPECT_EQ(w.host().input().focused(), nullptr);
  EXPECT_EQ(w.host().input().keyboardFocus(), nullptr);
  EXPECT_FALSE(w.host().owns(ticking));

  // The next control made at the same address hears nothing meant for the old one.
  EventLog log;
  auto* next = new (place) RecordingControl(log);
  ASSERT_TRUE(next->create(w.hwnd(), rectF(120, 20, 60, 40), kKindPlain));
  w.ui().pumpFor(150);
  EXPECT_EQ(log.count(next, kEventTimer), 0);
  EXPECT_EQ(log.count(next, kEventTransitionFinished), 0);
  next->~RecordingControl();
}

TEST(ControlLife, OneCreateTakesAWindowOrAControlAsParent) {
  TestWindow w;
  EventLog log;
  RecordingControl top(log), child(log), orphan(log), self(log), underOrphan(log);
  struct Case {
    const char* what;
    Control* control;
    ControlParent parent;
    bool made;
    Control* expectedParent;
  };
  const Case cases[] = {
      {"a window with a host", &top, w.hwnd(), true, nullptr},
      {"a created control", &child, &top, true, &top},
      {"no parent", &orphan, nullptr, false, nullptr},
      {"a window without a host", &orphan, GetDesktopWindow(), false, nullptr},
      {"a control that is not created", &underOrphan, &orphan, false, nullptr},
      {"itself", &self, &self, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Control* made = c.control->create(c.parent, rectF(10, 10, 50, 50), kKindPlain);
    EXPECT_EQ(made, c.made ? c.control : nullptr);
    EXPECT_EQ(c.control->created(), c.made);
    EXPECT_EQ(c.control->parentControl(), c.expectedParent);
    if (c.made) {
      EXPECT_EQ(c.control->host(), &w.host());
    }
  }
  // Created already: the same handle, nothing moves.
  EXPECT_EQ(child.create(w.hwnd(), rectF(0, 0, 5, 5), kKindPlain), &child);
  EXPECT_EQ(child.parentControl(), &top);
}

}  // namespace
}  // namespace xh
