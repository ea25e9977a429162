// The control base on a real host window: the tree, moves, properties, event dispatch, the
// painting protocol, transitions and destruction, observed through the events controls get
// and the pixels of the composed frame.
#include "ui/host/control.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>
#include <string>

#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "ui/host/host_window.h"
#include "ui/primitives/top_window.h"
#include "ui/host/window_look.h"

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
constexpr ColourWord kBlue = 0xFF3060C0;
constexpr ColourWord kWhite = 0xFFF0F0F0;
constexpr ColourWord kBackground = 0xFF181C28;

// Mixes each colour channel as (t * alpha + b * (255 - alpha)) / 255 with integer division, so
// results round down. For example, t = 200, b = 0 and alpha = 128 gives 25600 / 255 = 100. Alpha
// 255 returns the top colour and 0 returns the bottom one. The result's alpha byte is always
// forced to 0xFF.
ColourWord blend(ColourWord top, ColourWord bottom, int alpha) {
  auto mix = [&](int t, int b) { return (t * alpha + b * (255 - alpha)) / 255; };
  return 0xFF000000u | static_cast<ColourWord>(mix(redOf(top), redOf(bottom)) << 16) |
         static_cast<ColourWord>(mix(greenOf(top), greenOf(bottom)) << 8) |
         static_cast<ColourWord>(mix(blueOf(top), blueOf(bottom)));
}

// Follows nextSibling links from the given control until null, so a null start gives an empty
// list.
std::vector<Control*> siblings(Control* first) {
  std::vector<Control*> list;
  for (Control* c = first; c; c = c->nextSibling()) list.push_back(c);
  return list;
}

// Follows prevSibling links but inserts each control at the front. The result is therefore in the
// same first-to-last order as siblings(), so comparing both against one list checks that the
// forward and backward links agree.
std::vector<Control*> siblingsBackwards(Control* last) {
  std::vector<Control*> list;
  for (Control* c = last; c; c = c->prevSibling()) list.insert(list.begin(), c);
  return list;
}

// --- Tree ------------------------------------------------------------------------------------

TEST(ControlTree, CreateLinksTopLevelControlsAndChildrenInOrder) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log), c(log), d(log);
  // A successful create returns the control itself; a failed one returns nullptr.
  ASSERT_EQ(a.create(w.hwnd(), rectF(10, 10, 100, 80), kKindPlain), &a);
  ASSERT_EQ(b.create(w.hwnd(), rectF(150, 10, 100, 80), kKindPlain), &b);
  ASSERT_EQ(c.create(&a, rectF(20, 20, 30, 30), kKindPlain), &c);
  ASSERT_EQ(d.create(&a, rectF(60, 20, 30, 30), kKindPlain), &d);

  // Top-level controls are appended in creation order, so a precedes b in both directions.
  EXPECT_EQ(siblings(w.host().firstControl()), (std::vector<Control*>{&a, &b}));
  EXPECT_EQ(siblingsBackwards(w.host().lastControl()), (std::vector<Control*>{&a, &b}));
  EXPECT_EQ(siblings(a.firstChild()), (std::vector<Control*>{&c, &d}));
  EXPECT_EQ(a.lastChild(), &d);
  EXPECT_EQ(c.parentControl(), &a);
  EXPECT_EQ(a.parentControl(), nullptr);
  EXPECT_EQ(c.hostWindow(), w.hwnd());
  // log.of keeps only the listed events in the order they arrived, so this checks that the created
  // notification came before the first paint.
  EXPECT_EQ(log.of(&a, {kEventCreated, kEventPaint}), (std::vector<int>{kEventCreated, kEventPaint}));

  // Creating again changes nothing.
  EXPECT_EQ(a.create(w.hwnd(), rectF(0, 0, 5, 5), kKindPlain), &a);
  // The repeated create was given a 5 x 5 rectangle at the origin, yet the original bounds remain
  // and no second created event is logged.
  EXPECT_EQ(a.bounds(), rectF(10, 10, 100, 80));
  EXPECT_EQ(log.count(&a, kEventCreated), 1);
}

TEST(ControlTree, CreateFailsWithoutAHostOrACreatedParent) {
  EventLog log;
  // A top window made directly, with no host behind it, so create has nothing to attach a control
  // to.
  HWND bare = createTopWindow(nullptr, "no host", {});
  RecordingControl orphan(log), parentless(log), neverCreated(log);
  EXPECT_EQ(orphan.create(bare, rectF(0, 0, 10, 10), kKindPlain), nullptr);
  EXPECT_EQ(parentless.create(&neverCreated, rectF(0, 0, 10, 10), kKindPlain), nullptr);
  EXPECT_FALSE(orphan.created());
  EXPECT_FALSE(parentless.created());
  // Neither failed create, nor the never-created parent, sent any event.
  EXPECT_TRUE(log.records().empty());
  // The bare window belongs to no TestWindow, so the test has to destroy it itself.
  DestroyWindow(bare);
}

TEST(ControlTree, SetZOrderPutsAControlOnTopOrAtTheBottomOfItsOwnList) {
  EventLog log;
  TestWindow w;
  RecordingControl panel(log), only(log), a(log), b(log), c(log);
  panel.create(w.hwnd(), rectF(0, 0, 100, 100), kKindPlain);
  only.create(&panel, rectF(10, 10, 20, 20), kKindPlain);
  // A lone child is both first and last, so moving it to the bottom or the top leaves both links
  // on it.
  only.setZOrder(kZOrderBottom);
  EXPECT_EQ(panel.firstChild(), &only);
  EXPECT_EQ(panel.lastChild(), &only);
  only.setZOrder(kZOrderTop);
  EXPECT_EQ(panel.firstChild(), &only);
  EXPECT_EQ(panel.lastChild(), &only);

  a.create(w.hwnd(), rectF(0, 0, 10, 10), kKindPlain);
  b.create(w.hwnd(), rectF(0, 0, 10, 10), kKindPlain);
  c.create(w.hwnd(), rectF(0, 0, 10, 10), kKindPlain);
  // c was created last, at the end of the list; kZOrderBottom moves it to the front, ahead of
  // panel, which was created first.
  c.setZOrder(kZOrderBottom);
  EXPECT_EQ(siblings(w.host().firstControl()), (std::vector<Control*>{&c, &panel, &a, &b}));
  // kZOrderTop moves panel from second place to the end of the list, while a and b keep their
  // relative order.
  panel.setZOrder(kZOrderTop);
  EXPECT_EQ(siblings(w.host().firstControl()), (std::vector<Control*>{&c, &a, &b, &panel}));
  // Walking backwards after both moves checks that the prev links were rewired as well as the next
  // links.
  EXPECT_EQ(siblingsBackwards(w.host().lastControl()), (std::vector<Control*>{&c, &a, &b, &panel}));
}

TEST(ControlTree, SetParentMovesTheControlToTheEndOfItsNewList) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log), child(log), other(log);
  a.create(w.hwnd(), rectF(0, 0, 100, 100), kKindPlain);
  b.create(w.hwnd(), rectF(100, 0, 100, 100), kKindPlain);
  other.create(&b, rectF(110, 10, 20, 20), kKindPlain);
  child.create(&a, rectF(10, 10, 20, 20), kKindPlain);

  // Reparenting empties a's child list completely and appends child after b's existing child,
  // other.
  child.setParent(&b);
  EXPECT_EQ(a.firstChild(), nullptr);
  EXPECT_EQ(a.lastChild(), nullptr);
  EXPECT_EQ(siblings(b.firstChild()), (std::vector<Control*>{&other, &child}));
  EXPECT_EQ(child.parentControl(), &b);

  // A null parent makes the control top-level again, appended after the existing top-level
  // controls a and b.
  child.setParent(nullptr);
  EXPECT_EQ(siblings(w.host().firstControl()), (std::vector<Control*>{&a, &b, &child}));
  EXPECT_EQ(siblings(b.firstChild()), (std::vector<Control*>{&other}));
  EXPECT_EQ(child.parentControl(), nullptr);
}

TEST(ControlTree, SetParentRefusesToHangAControlBelowItself) {
  EventLog log;
  TestWindow w;
  RecordingControl top(log), middle(log), bottom(log);
  top.create(w.hwnd(), rectF(0, 0, 100, 100), kKindPlain);
  middle.create(&top, rectF(10, 10, 50, 50), kKindPlain);
  bottom.create(&middle, rectF(20, 20, 10, 10), kKindPlain);
  // Both calls are refused: bottom is a descendant of top, and a control cannot be its own parent.
  // The tree is unchanged afterwards.
  top.setParent(&bottom);
  top.setParent(&top);
  EXPECT_EQ(top.parentControl(), nullptr);
  EXPECT_EQ(siblings(w.host().firstControl()), (std::vector<Control*>{&top}));
  EXPECT_EQ(bottom.parentControl(), &middle);
}

// --- Geometry --------------------------------------------------------------------------------

TEST(ControlMove, MovingAParentMovesTheWholeSubtree) {
  EventLog log;
  TestWindow w;
  // Each control paints one solid colour, so a frame pixel shows which control is on top at that
  // point.
  RecordingControl panel(log, solid(kBlue)), child(log, solid(kGreen)), grandchild(log, solid(kRed));
  panel.create(w.hwnd(), rectF(20, 20, 200, 120), kKindPlain);
  child.create(&panel, rectF(30, 30, 80, 40), kKindPlain);
  grandchild.create(&child, rectF(40, 40, 20, 20), kKindPlain);
  w.ui().pump();

  // The two-argument move changes only the position, by (+10, -5) here. Child bounds are in window
  // coordinates and shift by the same amount: child 30,30 becomes 40,25 and grandchild 40,40
  // becomes 50,35.
  panel.move(30, 15);
  w.ui().pump();
  EXPECT_EQ(panel.bounds(), rectF(30, 15, 200, 120));
  EXPECT_EQ(child.bounds(), rectF(40, 25, 80, 40));
  EXPECT_EQ(grandchild.bounds(), rectF(50, 35, 20, 20));
  // (55, 40) lies inside the grandchild's new rectangle, 50..70 by 35..55.
  EXPECT_COLOUR(kRed, w.framePixel(55, 40));
  // (45, 45) is left of the grandchild's new left edge of 50 but still inside the child, so the
  // child's colour must show there now.
  EXPECT_COLOUR(kGreen, w.framePixel(45, 45));  // where the grandchild was
  // The panel's old rectangle started at x 20 and covered this point; its new one starts at x 30,
  // so the point must be recomposed to the background.
  EXPECT_COLOUR(kBackground, w.framePixel(25, 20));
}

TEST(ControlMove, AnUnchangedMoveSendsNothingToTheHost) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log);
  a.create(w.hwnd(), rectF(0, 20, 60, 40), kKindPlain);
  w.ui().pump();
  // Zeroes the compositor's counters, so the tally covers only what follows.
  w.host().compositor().resetTally();
  log.clear();
  // These are exactly the bounds given at create, so no move happens.
  a.move(0, 20, 60, 40);
  // Less than the rectangles' tolerance away: not a move either.
  a.left(5e-8f);
  w.ui().pump();
  EXPECT_EQ(log.count(&a, kEventMoved), 0);
  // Zero areas means neither call asked the compositor to recompose anything.
  EXPECT_EQ(w.host().compositor().tally().areas, 0);
}

TEST(ControlMove, AMoveRecomposesTheOldAndTheNewRectangleOnly) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed)), bystander(log, solid(kGreen));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  bystander.create(w.hwnd(), rectF(200, 150, 60, 40), kKindPlain);
  w.ui().pump();
  w.host().compositor().resetTally();

  a.move(120, 100);
  w.ui().pump();
  // Only the old and the new rectangle are recomposed, each 60 x 40 = 2400 pixels, 4800 in all.
  // The bystander's area is not included.
  EXPECT_EQ(w.host().compositor().tally().areas, 2);
  EXPECT_EQ(w.host().compositor().tally().pixels, 2 * 60 * 40);
  EXPECT_EQ(log.count(&a, kEventMoved), 1);
  // previousRect keeps the rectangle from before the last move.
  EXPECT_EQ(a.previousRect(), rectF(20, 20, 60, 40));
  EXPECT_COLOUR(kBackground, w.framePixel(30, 30));
  EXPECT_COLOUR(kRed, w.framePixel(130, 110));
  // screenPixel checks what reached the window on screen, not only the composed frame buffer.
  EXPECT_COLOUR(kBackground, w.screenPixel(30, 30));
  EXPECT_COLOUR(kRed, w.screenPixel(130, 110));
}

TEST(ControlMove, AResizeGivesANewSurfaceAndAsksForAPaint) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed)), container(log);
  a.create(w.hwnd(), rectF(20, 20, 100, 50), kKindPlain);
  container.create(w.hwnd(), rectF(150, 20, 100, 50), kKindNoSurface);
  w.ui().pump();
  log.clear();

  // nullopt keeps the current position, so only the size changes, to 60 x 30.
  a.move(std::nullopt, std::nullopt, 60, 30);
  w.ui().pump();
  // The resize is announced before the paint that fills the new surface.
  EXPECT_EQ(log.of(&a, {kEventResized, kEventPaint}), (std::vector<int>{kEventResized, kEventPaint}));
  // The resized event carries the new width in wparam and the height in lparam, and the paint
  // event's wparam also carries the width.
  EXPECT_EQ(log.last(&a, kEventResized).wparam, 60u);
  EXPECT_EQ(log.last(&a, kEventResized).lparam, 30);
  EXPECT_EQ(log.last(&a, kEventPaint).wparam, 60u);
  EXPECT_EQ(imageWidth(a.surface()), 60);
  EXPECT_EQ(imageHeight(a.surface()), 30);
  // (70, 40) is inside the new 20..80 by 20..50 rectangle. (100, 60) was inside the old 20..120 by
  // 20..70 rectangle and is now background.
  EXPECT_COLOUR(kRed, w.framePixel(70, 40));
  EXPECT_COLOUR(kBackground, w.framePixel(100, 60));

  // A control without a surface of its own keeps its 1 x 1 surface when only its height changes.
  container.height(80);
  // Changing only the height of the surfaceless control sends no resized event and keeps its
  // surface width at 1.
  EXPECT_EQ(log.count(&container, kEventResized), 0);
  EXPECT_EQ(imageWidth(container.surface()), 1);
}

// --- Properties ------------------------------------------------------------------------------

TEST(ControlProperties, VisibilityChangesAreAnnouncedAndRedrawnOnlyOnChange) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  w.ui().pump();
  log.clear();

  // The control is already visible, so setting it visible again must produce no event at all.
  a.visible(true);
  w.ui().pump();
  EXPECT_TRUE(log.of(&a).empty());

  a.visible(false);
  w.ui().pump();
  // Without an event filter, log.of returns everything the control received since the last clear.
  EXPECT_EQ(log.of(&a), (std::vector<int>{kEventHidden}));
  EXPECT_COLOUR(kBackground, w.framePixel(30, 30));

  a.visible(true);
  w.ui().pump();
  // The log is not cleared in between, so the earlier hidden event is still listed before the new
  // shown event.
  EXPECT_EQ(log.of(&a), (std::vector<int>{kEventHidden, kEventShown}));
  EXPECT_COLOUR(kRed, w.framePixel(30, 30));
}

TEST(ControlProperties, DisablingTheFocusedControlTakesTheFocusAway) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log);
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  w.host().input().focus(&a, false);
  w.ui().pump();
  log.clear();

  a.disabled(true);
  w.ui().pump();
  EXPECT_EQ(w.host().input().focused(), nullptr);
  // Disabling sends the focus loss first and then the mouse leave, in that order.
  EXPECT_EQ(log.of(&a), (std::vector<int>{kEventLostFocus, kEventMouseLeave}));
  EXPECT_FALSE(a.hasFocus());
}

TEST(ControlProperties, ADisabledControlIsDrawnAtHalfAlphaUnlessItsClassDrawsItself) {
  struct Case {
    const char* name;
    LRESULT answer;
    ColourWord expected;
  };
  // 255 / 2 is integer division, giving 127, so this is the engine's half-alpha look of red over
  // the background.
  const ColourWord half = blend(kRed, kBackground, 255 / 2);
  for (const Case& c : {Case{"engine draws it", kDefaultHandling, half}, Case{"class draws it", 0, kRed}}) {
    SCOPED_TRACE(c.name);
    EventLog log;
    TestWindow w;
    RecordingControl a(log, solid(kRed));
    // Only the second case answers kEventDrawDisabled. An answer of 0 means the class drew the
    // disabled look itself, so the engine leaves the surface at full strength.
    if (c.answer != kDefaultHandling) a.answer(kEventDrawDisabled, c.answer);
    a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
    a.disabled(true);
    w.ui().pump();
    EXPECT_COLOUR(c.expected, w.framePixel(40, 40));
    // The draw-disabled event reaches the class in both cases, whatever its answer.
    EXPECT_GT(log.count(&a, kEventDrawDisabled), 0);
  }
}

TEST(ControlProperties, AlphaBlendsTheSurfaceAndTellsTheClass) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kWhite));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  w.ui().pump();
  // alpha() returns the value now in effect.
  EXPECT_EQ(a.alpha(128), 128);
  w.ui().pump();
  EXPECT_EQ(log.last(&a, kEventAlphaChanged).lparam, 128);
  EXPECT_COLOUR(blend(kWhite, kBackground, 128), w.framePixel(40, 40));
  // 300 is clamped to 255. Moving from 128 to 255 is a change, so a second alpha event is sent.
  EXPECT_EQ(a.alpha(300), 255);
  EXPECT_EQ(log.count(&a, kEventAlphaChanged), 2);
  // Setting the alpha already in effect sends no further event, so the count stays at 2.
  EXPECT_EQ(a.alpha(255), 255);
  EXPECT_EQ(log.count(&a, kEventAlphaChanged), 2);
}

TEST(ControlProperties, HasFocusAsksTheClassBeforeTheHost) {
  struct Case {
    const char* name;
    std::optional<LRESULT> answer;
    bool focusedOnHost;
    bool expected;
  };
  // With no answer the host's focus state decides. An answer of 1 or 0 from the class overrides
  // the host either way.
  const Case cases[] = {
      {"host decides, focused", std::nullopt, true, true},
      {"host decides, not focused", std::nullopt, false, false},
      {"class says yes", 1, false, true},
      {"class says no", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    TestWindow w;
    RecordingControl a(log);
    if (c.answer) a.answer(kEventHasFocus, *c.answer);
    a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
    if (c.focusedOnHost) w.host().input().focus(&a, false);
    EXPECT_EQ(a.hasFocus(), c.expected);
  }
}

// --- Events ----------------------------------------------------------------------------------

TEST(ControlEvents, BindingAnEventAgainReplacesItsHandler) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log);
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  std::vector<const char*> ran;
  // Both handlers append to ran; only the one bound later should run.
  a.bindEvent(kEventClick, [&](Control*, int, WPARAM, LPARAM) { ran.push_back("first"); });
  a.bindEvent(kEventClick, [&](Control*, int, WPARAM, LPARAM) { ran.push_back("second"); });
  fireEvent(&a, kEventClick);
  EXPECT_EQ(ran, (std::vector<const char*>{"second"}));

  // Binding an empty handler removes the binding, so the second fire adds nothing.
  a.bindEvent(kEventClick, EventHandler{});
  fireEvent(&a, kEventClick);
  EXPECT_EQ(ran.size(), 1u);
}

TEST(ControlEvents, ADoubleClickBindingRunsOnlyForTheMarkedLeftButtonDown) {
  struct Case {
    const char* name;
    bool doubleClickBoundFirst;
    WPARAM wparam;
    const char* expected;
  };
  // A plain press always runs the left-down handler. A press marked as a double click runs "515"
  // only when that binding was made before "513"; otherwise it still runs "513". Exactly one
  // handler runs in each case.
  const Case cases[] = {
      {"plain press, 515 first", true, MK_LBUTTON, "513"},
      {"plain press, 513 first", false, MK_LBUTTON, "513"},
      {"double click, 515 first", true, kDoubleClickMark, "515"},
      {"double click, 513 first", false, kDoubleClickMark, "513"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    TestWindow w;
    RecordingControl a(log);
    a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
    std::vector<std::string> ran;
    auto bind = [&](int event, const char* name) {
      // name is captured by value because the bind lambda's parameter ends with each call, while
      // ran lives for the whole case.
      a.bindEvent(event, [&ran, name](Control*, int, WPARAM, LPARAM) { ran.push_back(name); });
    };
    if (c.doubleClickBoundFirst) bind(kEventDoubleClick, "515");
    bind(kEventLeftDown, "513");
    if (!c.doubleClickBoundFirst) bind(kEventDoubleClick, "515");
    fireEvent(&a, kEventLeftDown, c.wparam, 0);
    EXPECT_EQ(ran, (std::vector<std::string>{c.expected}));
  }
}

TEST(ControlEvents, AChildHandlerGetsItsParentFirst) {
  EventLog log;
  TestWindow w;
  RecordingControl panel(log), child(log);
  panel.create(w.hwnd(), rectF(20, 20, 200, 100), kKindPlain);
  child.create(&panel, rectF(30, 30, 50, 30), kKindPlain);
  struct Call {
    Control* first;
    Control* second;
    int event;
  };
  std::vector<Call> calls;
  // The first argument is the control's parent, or nullptr for a top-level control; the second is
  // the control that received the event.
  auto record = [&](Control* parent, Control* control, int event, WPARAM, LPARAM) {
    calls.push_back({parent, control, event});
  };
  // Both controls get the same recording handler, so the two entries differ only in what the
  // dispatcher passes.
  child.bindEvent(kEventClick, ChildEventHandler(record));
  panel.bindEvent(kEventClick, ChildEventHandler(record));
  fireEvent(&child, kEventClick);
  fireEvent(&panel, kEventClick);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, &panel);
  EXPECT_EQ(calls[0].second, &child);
  EXPECT_EQ(calls[1].first, nullptr);
  EXPECT_EQ(calls[1].second, &panel);
}

TEST(ControlEvents, SendEventAnswersWithTheClassProcedure) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), never(log);
  // The answer is set before create, so it is in place for every event the control receives.
  a.answer(kEventClick, 42);
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  // sendEvent returns the class procedure's answer, 42 here, and passes wparam and lparam through
  // to it.
  EXPECT_EQ(a.sendEvent(kEventClick, 1, 2), 42);
  EXPECT_EQ(log.last(&a, kEventClick).lparam, 2);
  // A control that was never created answers 0, and firing at a null control also returns 0.
  EXPECT_EQ(never.sendEvent(kEventClick), 0);
  EXPECT_EQ(fireEvent(nullptr, kEventClick), 0);
}

TEST(ControlEvents, AnEventPostedFromAWorkerThreadRunsOnTheUiThread) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log);
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  DWORD handlerThread = 0;
  a.bindEvent(kEventClick, [&](Control*, int, WPARAM, LPARAM) { handlerThread = GetCurrentThreadId(); });
  // The join ensures the post has been made before the checks, so any delivery seen later comes
  // from the UI thread's pump.
  std::thread worker([&] { a.postEvent(kEventClick, 7, 9); });
  worker.join();
  // Posting only queues the event; nothing is delivered until the UI thread pumps.
  EXPECT_EQ(log.count(&a, kEventClick), 0);  // nothing runs on the worker
  w.ui().pump();
  // The handler ran on the thread that called pump, which is the test's own thread.
  EXPECT_EQ(handlerThread, GetCurrentThreadId());
  EXPECT_EQ(log.last(&a, kEventClick).wparam, 7u);
  EXPECT_EQ(log.last(&a, kEventClick).lparam, 9);
}

TEST(ControlEvents, AnEventPostedToAControlThatIsGoneIsDropped) {
  EventLog log;
  TestWindow w;
  // Held by unique_ptr so the control can be destroyed while its posted event is still queued.
  auto a = std::make_unique<RecordingControl>(log);
  a->create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  // Kept only to look the control up in the log by address after it is gone.
  const Control* gone = a.get();
  a->postEvent(kEventClick);
  a.reset();
  w.ui().pump();
  // Pumping after the reset delivers no click to the destroyed control.
  EXPECT_EQ(log.count(gone, kEventClick), 0);
}

// --- Painting --------------------------------------------------------------------------------

TEST(ControlPainting, AClearingPaintRecomposesOnlyTheControlsRectangle) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed)), b(log, solid(kGreen));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  b.create(w.hwnd(), rectF(120, 20, 60, 40), kKindPlain);
  w.ui().pump();
  w.host().compositor().resetTally();

  // Changing the palette triggers a clearing paint. Only a's rectangle is recomposed, and b's area
  // is untouched.
  a.setPalette(solid(kBlue));
  w.ui().pump();
  EXPECT_EQ(w.host().compositor().tally().areas, 1);
  // The single recomposed area is exactly a's bounds.
  EXPECT_EQ(w.host().compositor().tally().lastArea, a.bounds());
  EXPECT_COLOUR(kBlue, w.framePixel(30, 30));
  EXPECT_COLOUR(kBlue, w.screenPixel(30, 30));
}

TEST(ControlPainting, SuspendedRedrawKeepsAPaintOffTheScreenUntilInvalidated) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  w.ui().pump();
  w.host().compositor().resetTally();

  // While redraw is suspended the new palette paints the surface but nothing is recomposed, so the
  // frame stays red.
  a.suspendRedraw();
  a.setPalette(solid(kGreen));
  w.ui().pump();
  EXPECT_EQ(w.host().compositor().tally().areas, 0);
  EXPECT_COLOUR(kRed, w.framePixel(30, 30));

  // Resuming alone schedules nothing in this sequence; the invalidate is what brings the green
  // surface into the frame.
  a.resumeRedraw();
  a.invalidate();
  w.ui().pump();
  EXPECT_COLOUR(kGreen, w.framePixel(30, 30));
}

TEST(ControlPainting, APaintOfPartOfTheSurfaceClearsOnlyThatPart) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  {
    // The scope covers the left half of the surface in control coordinates, with clearing
    // requested, and ends without drawing. The cleared part shows the background at window x 25
    // (control x 5), while control x 40 (window x 60) keeps its red.
    PaintScope paint(&a, rectF(0, 0, 30, 40), true);
    ASSERT_TRUE(paint);
  }
  w.ui().pump();
  EXPECT_COLOUR(kBackground, w.framePixel(25, 30));
  EXPECT_COLOUR(kRed, w.framePixel(60, 30));

  RecordingControl never(log);
  // A scope on a control that was never created converts to false, so a paint must check it before
  // drawing.
  EXPECT_FALSE(PaintScope(&never));
}

TEST(ControlPainting, ATranslucentSurfaceIsBlendedOverWhatLiesBelow) {
  // On whole pixels and off them: the two ways composition draws a surface must agree.
  for (float x : {20.0f, 20.5f}) {
    SCOPED_TRACE(x);
    EventLog log;
    TestWindow w;
    // The glass colour is translucent; the expected pixel is red blended over the green beneath
    // it.
    RecordingControl under(log, solid(kGreen)), glass(log, solid(0x80D03020));
    under.create(w.hwnd(), rectF(0, 0, 160, 120), kKindPlain);
    // With x = 20.5 the glass spans 20.5..80.5, so probe x 100 lies outside it and shows only the
    // control underneath.
    glass.create(w.hwnd(), {x, 20, 60, 40}, kKindPlain);
    w.ui().pump();
    EXPECT_COLOUR(blend(kRed, kGreen, 128), w.framePixel(40, 40));
    EXPECT_COLOUR(kGreen, w.framePixel(100, 40));
  }
}

// Recomposing part of the window draws nothing beyond it, whether the surface is blended
// straight into the frame (whole pixels) or drawn through GDI+ (off them), in a plain and in a
// rounded window.
TEST(ControlPainting, RecomposingAnAreaLeavesTheRestOfTheFrameAlone) {
  // Four cases: plain or rounded window, each with the control on whole pixels or off them.
  for (const bool rounded : {false, true}) {
    for (const float x : {20.0f, 20.5f}) {
      SCOPED_TRACE(std::string(rounded ? "rounded, " : "plain, ") + std::to_string(x));
      EventLog log;
      TestWindow w;
      // The rounded case changes the host chrome's corner style before any control is created.
      if (rounded) w.host().chrome().cornerStyle(1);
      RecordingControl c(log, solid(kRed));
      c.create(w.hwnd(), {x, 20, 60, 40}, kKindPlain);
      w.ui().pump();
      // The surface turns blue without asking for a recomposition.
      c.suspendRedraw();
      c.setPalette(solid(kBlue));
      c.resumeRedraw();
      // Recomposes only 40..50 by 30..40. Inside it the blue surface appears, while (60, 35) and
      // (45, 50) lie in the control but outside the area and must stay red.
      w.host().compositor().recompose(rectF(40, 30, 10, 10));
      EXPECT_COLOUR(kBlue, w.framePixel(45, 35));
      EXPECT_COLOUR(kRed, w.framePixel(60, 35));
      EXPECT_COLOUR(kRed, w.framePixel(45, 50));
    }
  }
}

TEST(ControlPainting, ChildrenAreClippedToTheirParent) {
  EventLog log;
  TestWindow w;
  RecordingControl panel(log, solid(kBlue)), child(log, solid(kRed));
  panel.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain);
  // The child spans x 100..160, but its parent ends at x 120. (110, 50) is in both; (130, 50) is
  // in the child only and must show the background.
  child.create(&panel, rectF(100, 40, 60, 20), kKindPlain);
  w.ui().pump();
  EXPECT_COLOUR(kRed, w.framePixel(110, 50));
  EXPECT_COLOUR(kBackground, w.framePixel(130, 50));
}

// --- Transitions -----------------------------------------------------------------------------

ControlOptions withTransition(int direction, int frames = 4) {
  ControlOptions o;
  // Frames advance every 15 ms, so a four-frame transition takes about 60 ms.
  o.transitionFrames = frames;
  o.transitionInterval = 15;
  o.transitionDirection = direction;
  return o;
}

TEST(ControlTransition, ACrossFadeDrawsIntermediateFramesThenTheFinalPicture) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain, withTransition(kCrossFade));
  // The paint made at create may itself run a transition, so the test waits for that to end before
  // starting its own.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
  w.ui().pump();
  EXPECT_COLOUR(kRed, w.framePixel(40, 40));
  log.clear();

  a.setPalette(solid(kGreen));
  // The transition-started event is sent synchronously from setPalette, before any pump.
  EXPECT_EQ(log.of(&a), (std::vector<int>{kEventTransitionStarted}));
  std::vector<ColourWord> frames;
  int seen = 0;
  // Waits up to 3000 ms. The callback runs while pumping and samples the frame pixel once each
  // time the frame number changes.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }, 3000, [&] {
    if (a.transitionFrame() != seen) {
      seen = a.transitionFrame();
      frames.push_back(w.framePixel(40, 40));
    }
  }));
  // One sample per frame number: four samples for a four-frame transition, the last being the
  // final picture.
  ASSERT_EQ(frames.size(), 4u);
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    SCOPED_TRACE(i);
    // From each frame to the next, red strictly falls and green strictly rises.
    EXPECT_LT(redOf(frames[i + 1]), redOf(frames[i]));
    EXPECT_GT(greenOf(frames[i + 1]), greenOf(frames[i]));
  }
  // frames[1] is frame 2 of 4, which the test expects to equal green over red blended at 128.
  EXPECT_COLOUR(blend(kGreen, kRed, 128), frames[1]);  // half way at frame 2 of 4
  EXPECT_COLOUR(kGreen, frames.back());
  EXPECT_EQ(log.count(&a, kEventTransitionFinished), 1);
  // The old picture's surface is released once the transition finishes.
  EXPECT_EQ(a.previousSurface(), nullptr);
}

TEST(ControlTransition, ASlideMovesTheOldPictureOutAndTheNewOneIn) {
  struct Case {
    const char* name;
    int direction;
    POINT newProbe, oldProbe;  // control-relative, at frame 1 of 4 on an 80 x 40 control
  };
  // On 80 x 40 at frame 1 of 4, a vertical slide moves by 10 rows and a horizontal one by 20
  // columns. Sliding down, the new picture fills rows 0..10 and the old one rows 10..50, so row 5
  // is new and row 20 is old. Sliding left, the old picture spans x -20..60 and the new one
  // 60..80.
  const Case cases[] = {
      {"down", kSlideDown, {40, 5}, {40, 20}},
      {"up", kSlideUp, {40, 35}, {40, 5}},
      {"right", kSlideRight, {10, 20}, {40, 20}},
      {"left", kSlideLeft, {70, 20}, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    TestWindow w;
    RecordingControl a(log, solid(kRed));
    a.create(w.hwnd(), rectF(100, 100, 80, 40), kKindPlain, withTransition(c.direction));
    ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
    a.setPalette(solid(kGreen));
    // Each probe position is computed for frame 1.
    ASSERT_TRUE(w.ui().pumpUntil([&] { return a.transitionFrame() >= 1; }));
    EXPECT_COLOUR(kGreen, w.framePixel(100 + c.newProbe.x, 100 + c.newProbe.y));
    EXPECT_COLOUR(kRed, w.framePixel(100 + c.oldProbe.x, 100 + c.oldProbe.y));
    // Window x 90 lies left of the control, which starts at 100.
    EXPECT_COLOUR(kBackground, w.framePixel(90, 120));  // nothing slides outside the control
    ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
    // Once the slide ends, the old picture's probe point shows the new picture.
    EXPECT_COLOUR(kGreen, w.framePixel(100 + c.oldProbe.x, 100 + c.oldProbe.y));
  }
}

// A surface of scattered premultiplied pixels, different for each seed: of every alpha, all
// opaque, or opaque but for one translucent pixel in the middle.
enum class Speckles { kEveryAlpha, kOpaque, kOpaqueButOne };

// Fills its whole surface with pseudo-random premultiplied pixels generated from seed. Changing
// seed or kind and repainting gives a new picture, and with a transition set that repaint starts
// the transition.
class Speckled : public Control {
 public:
  std::uint32_t seed = 1;
  Speckles kind = Speckles::kEveryAlpha;
  LRESULT handleEvent(int event, WPARAM, LPARAM) override {
    if (event == kEventPaint) paint();
    return kDefaultHandling;
  }

 private:
  void paint() {
    PaintScope scope(this);
    // If the scope is false the control cannot paint, so nothing is written.
    if (!scope) return;
    const int w = static_cast<int>(width()), h = static_cast<int>(height());
    // Locks the entire surface for writing; row(y) gives the pixels of row y.
    const LockedPixels pixels(surface(), 0, 0, w, h, Gdiplus::ImageLockModeWrite);
    std::uint32_t r = seed;
    // A linear congruential step on r, with the low 8 bits shifted away. The same seed therefore
    // always yields the same picture.
    const auto next = [&r] { return (r = r * 1103515245u + 12345u) >> 8; };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t a = kind == Speckles::kEveryAlpha ? next() % 256 : 255;
        // For an 80 x 40 control the single translucent pixel is at (40, 20).
        if (kind == Speckles::kOpaqueButOne && x == w / 2 && y == h / 2) a = 128;
        // Each colour channel is drawn from 0..a, so it never exceeds the pixel's alpha. With a =
        // 0 every channel is 0.
        const auto channel = [&] { return next() % (a + 1); };
        pixels.row(y)[x] = a << 24 | channel() << 16 | channel() << 8 | channel();
      }
    }
  }
};

// An 80 x 40 speckled control with a transition of four frames over an opaque one, in a plain
// window, or in the top-left corner of a rounded one.
struct TransitionScene {
  // Members are initialised in declaration order: log before under, which takes it, and w before
  // rect and both controls.
  EventLog log;
  TestWindow w;
  RectF rect;
  // An opaque control starting at the speckled control's corner and larger than it, so translucent
  // speckles always blend over the same known colour.
  RecordingControl under{log, solid(0xFF4080C0)};
  Speckled a;
  TransitionScene(bool rounded, Speckles kind, int direction)
      : w(hostFor(rounded)), rect(rounded ? rectF(0, 0, 80, 40) : rectF(100, 90, 80, 40)) {
    under.create(w.hwnd(), rectF(rect.x, rect.y, 200, 120), kKindPlain);
    a.kind = kind;
    a.create(w.hwnd(), rect, kKindPlain, withTransition(direction, 4));
  }
  // Static so the constructor's initialiser list can call it before the scene exists.
  static HostOptions hostFor(bool rounded) {
    HostOptions options = TestWindow::plainHost(rgb(24, 28, 40));
    if (rounded) options.cornerStyle = kCornerRounded;
    return options;
  }
};

// The frame's pixels of an 80 x 40 rectangle, row by row.
std::vector<ColourWord> frameLook(TestWindow& w, const RectF& rect) {
  // Returns 80 * 40 = 3200 pixels; the pixel at (x, y) is at index y * 80 + x.
  std::vector<ColourWord> pixels;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) pixels.push_back(w.framePixel(static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y));
  return pixels;
}

TEST(ControlTransition, ASlideFrameIsPiecesOfTheTwoStillLooks) {
  // Each slide frame shows the old and the new picture at their offsets, clipped to the
  // control (and to a rounded window's outline), over what lies below, each pixel exactly as the
  // window shows it with that picture still.
  struct Case {
    const char* name;
    Speckles before, after;
    bool rounded;  // the control in the rounded window's top-left corner
  };
  const Case cases[] = {
      {"every alpha", Speckles::kEveryAlpha, Speckles::kEveryAlpha, false},
      {"opaque", Speckles::kOpaque, Speckles::kOpaque, false},
      {"opaque to every alpha", Speckles::kOpaque, Speckles::kEveryAlpha, false},
      {"one translucent pixel", Speckles::kOpaqueButOne, Speckles::kOpaque, false},
      {"opaque in a rounded corner", Speckles::kOpaque, Speckles::kOpaque, true},
      {"every alpha in a rounded corner", Speckles::kEveryAlpha, Speckles::kEveryAlpha, true},
  };
  for (const Case& c : cases) {
    // Every case is run with all four slide directions.
    for (const int direction : {kSlideDown, kSlideUp, kSlideRight, kSlideLeft}) {
      SCOPED_TRACE(std::string(c.name) + ", direction " + std::to_string(direction));
      TransitionScene scene(c.rounded, c.before, direction);
      TestWindow& w = scene.w;
      const RectF rect = scene.rect;
      Speckled& a = scene.a;
      // Waits out the transition started by the paint at create, so the still look is taken from a
      // settled frame.
      ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
      const auto look = [&] { return frameLook(w, rect); };
      const std::vector<ColourWord> before = look();
      // A new seed and kind change the picture; repaint starts the slide from the still look held
      // in before.
      a.seed = 2;
      a.kind = c.after;
      a.repaint();
      ASSERT_TRUE(a.inTransition());
      std::vector<std::pair<int, std::vector<ColourWord>>> frames;
      for (int frame = 1; frame <= 3; ++frame) {
        // Also stops when the transition has ended, so a frame skipped by a slow tick cannot leave
        // the wait hanging.
        ASSERT_TRUE(w.ui().pumpUntil([&] { return a.transitionFrame() >= frame || !a.inTransition(); }));
        if (a.transitionFrame() == frame) frames.emplace_back(frame, look());  // a slow tick may skip one
      }
      ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
      const std::vector<ColourWord> after = look();
      EXPECT_FALSE(frames.empty());
      // Tests a control-relative point against the compositor's clip outline in window
      // coordinates. With no clip region every point counts as shown.
      const auto shown = [&](int x, int y) {
        BOOL inside = TRUE;
        if (GpRegion* outline = w.host().compositor().clipRegion()) {
          Gdiplus::DllExports::GdipIsVisibleRegionPointI(outline, static_cast<int>(rect.x) + x,
                                                         static_cast<int>(rect.y) + y, nullptr, &inside);
        }
        return inside != FALSE;
      };
      for (const auto& [frame, seen] : frames) {
        SCOPED_TRACE(frame);
        // For 80 x 40 over four frames: frame 2 gives dy = 20 and dx = 40.
        const int dy = frame * 40 / 4, dx = frame * 80 / 4;
        int oldX = 0, oldY = 0, newX = 0, newY = 0;
        // Offsets of the old and new picture; together they always span the control exactly once.
        // Sliding down at frame 1, old is +10 and new is -30, so window row 5 shows new row 35.
        switch (direction) {
          case kSlideDown: oldY += dy; newY += dy - 40; break;
          case kSlideUp: oldY -= dy; newY += 40 - dy; break;
          case kSlideRight: oldX += dx; newX += dx - 80; break;
          // The default branch covers kSlideLeft.
          default: oldX -= dx; newX += 80 - dx; break;
        }
        int differing = 0, outside = 0, compared = 0;
        for (int y = 0; y < 40; ++y) {
          for (int x = 0; x < 80; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 80 + x);
            // A frame pixel outside the outline must equal the still look from before the slide.
            if (!shown(x, y)) {  // outside the outline the frame keeps what it had
              ++outside;
              differing += seen[i] != before[i];
              continue;
            }
            // A pixel comes from the old picture when its shifted position lands inside the old
            // rectangle; otherwise it comes from the new one.
            const bool fromOld = x - oldX >= 0 && x - oldX < 80 && y - oldY >= 0 && y - oldY < 40;
            const int sx = fromOld ? x - oldX : x - newX, sy = fromOld ? y - oldY : y - newY;
            // The source position falls outside the outline, so the still look has no picture
            // pixel there to compare with.
            if (!shown(sx, sy)) continue;  // that pixel never showed still
            ++compared;
            const std::vector<ColourWord>& still = fromOld ? before : after;
            differing += seen[i] != still[static_cast<std::size_t>(sy * 80 + sx)];
          }
        }
        EXPECT_EQ(differing, 0);
        // Clipped pixels must occur exactly in the rounded cases.
        EXPECT_EQ(outside > 0, c.rounded);
        // More than 2000 of the 3200 pixels compared shows the check was not made empty by
        // clipping.
        EXPECT_GT(compared, 2000);
      }
    }
  }
}

TEST(ControlTransition, ACrossFadeFrameMixesTheTwoStillLooksByTheFramesShare) {
  // Each frame is the window's look with the old picture still and its look with the new one
  // still, mixed as a blend of constant alpha of the frame's share mixes them: the first frame
  // and the last differ from the still looks by nothing but that share.
  struct Case {
    const char* name;
    Speckles kind;
    int alpha;
    bool rounded;
  };
  const Case cases[] = {
      {"every alpha", Speckles::kEveryAlpha, 255, false},
      {"opaque", Speckles::kOpaque, 255, false},
      {"every alpha, the control at alpha 180", Speckles::kEveryAlpha, 180, false},
      {"every alpha in a rounded corner", Speckles::kEveryAlpha, 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransitionScene scene(c.rounded, c.kind, kCrossFade);
    TestWindow& w = scene.w;
    const RectF rect = scene.rect;
    Speckled& a = scene.a;
    // Applied before the settle wait, so both still looks already include the control's alpha.
    a.alpha(c.alpha);
    ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
    const auto look = [&] { return frameLook(w, rect); };
    const std::vector<ColourWord> still = look();
    a.seed = 2;
    a.repaint();
    ASSERT_TRUE(a.inTransition());
    std::vector<std::pair<int, std::vector<ColourWord>>> frames;
    for (int frame = 1; frame <= 3; ++frame) {
      ASSERT_TRUE(w.ui().pumpUntil([&] { return a.transitionFrame() >= frame || !a.inTransition(); }));
      if (a.transitionFrame() == frame) frames.emplace_back(frame, look());  // a slow tick may skip one
    }
    ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
    const std::vector<ColourWord> after = look();
    // The two still looks must differ, otherwise any blend of them would pass trivially.
    EXPECT_NE(after, still);
    EXPECT_FALSE(frames.empty());
    for (const auto& [frame, shown] : frames) {
      SCOPED_TRACE(frame);
      // expected starts as the still look and next holds the final look; blending next onto
      // expected gives the predicted frame.
      DibSurface expected(80, 40), next(80, 40);
      std::copy(still.begin(), still.end(), expected.pixels());
      std::copy(after.begin(), after.end(), next.pixels());
      // The constant alpha is the control's alpha times the frame's share. For example, 180 at
      // frame 3 gives 135, and 255 at frame 1 gives 63. AlphaFormat 0 makes GDI ignore the source
      // pixels' own alpha.
      const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(c.alpha * frame / 4), 0};
      GdiAlphaBlend(expected.dc(), 0, 0, 80, 40, next.dc(), 0, 0, 80, 40, blend);
      // Flushes GDI's batched drawing so the blend has finished before the DIB's memory is read.
      GdiFlush();
      int differing = 0;
      // Every pixel must match exactly, with no tolerance.
      for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected.pixels()[i];
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST(ControlTransition, PartOfASlideRedrawnLeavesWhatLiesOverTheRestAlone) {
  // An area redrawn during a slide takes the slide's pixels there only: a control lying over
  // the slide elsewhere keeps its own.
  EventLog log;
  TestWindow w;
  Speckled a;
  a.kind = Speckles::kOpaque;
  a.create(w.hwnd(), rectF(100, 90, 80, 40), kKindPlain, withTransition(kSlideLeft, 4));
  RecordingControl cover(log, solid(kGreen));
  // The cover spans 150..170 by 100..120, lying on top of the sliding control's 100..180 by
  // 90..130.
  cover.create(w.hwnd(), rectF(150, 100, 20, 20), kKindPlain);
  ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
  a.seed = 2;
  a.repaint();
  ASSERT_TRUE(w.ui().pumpUntil([&] { return a.transitionFrame() >= 1; }));
  ASSERT_TRUE(a.inTransition());
  // Recomposes only the sliding control's top-left 10 x 10 area, which does not touch the cover.
  w.host().compositor().recompose(rectF(100, 90, 10, 10));
  EXPECT_COLOUR(kGreen, w.framePixel(160, 110));
  EXPECT_COLOUR(kGreen, w.framePixel(150, 100));
}

TEST(ControlTransition, ANewPaintDuringATransitionFinishesItAndStartsTheNext) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain, withTransition(kCrossFade, 8));
  ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
  a.setPalette(solid(kGreen));
  // Waits until frame 2 of 8 before painting again.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return a.transitionFrame() >= 2; }));
  log.clear();

  a.setPalette(solid(kBlue));
  // The new paint sets the frame count back to 0 straight away. After the clear, the only logged
  // event is a new start.
  EXPECT_EQ(a.transitionFrame(), 0);
  EXPECT_EQ(log.of(&a), (std::vector<int>{kEventTransitionStarted}));
  ASSERT_TRUE(w.ui().pumpUntil([&] { return !a.inTransition(); }));
  EXPECT_COLOUR(kBlue, w.framePixel(40, 40));
  // One finish is logged for the whole sequence, at the end of the blue transition.
  EXPECT_EQ(log.count(&a, kEventTransitionFinished), 1);
}

TEST(ControlTransition, GivingAnIdleControlATransitionKeepsItsPicture) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log, solid(kRed));
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  w.ui().pump();
  // Transitions are switched on after the control has already painted. The following invalidate
  // repaints the same picture without starting a transition.
  a.transitionFrames(4, 15);
  a.invalidate();
  w.ui().pump();
  EXPECT_FALSE(a.inTransition());
  EXPECT_COLOUR(kRed, w.framePixel(40, 40));
}

// --- Destroy ---------------------------------------------------------------------------------

TEST(ControlDestroy, DestroyTakesDescendantsFirstAndLeavesNothingBehind) {
  EventLog log;
  TestWindow w;
  RecordingControl panel(log, solid(kBlue)), child(log), grandchild(log), sibling(log);
  panel.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain);
  child.create(&panel, rectF(30, 30, 50, 30), kKindPlain);
  grandchild.create(&child, rectF(35, 35, 10, 10), kKindPlain);
  sibling.create(w.hwnd(), rectF(150, 20, 50, 50), kKindPlain);
  w.ui().pump();
  log.clear();

  // Destroying the panel also destroys its descendants; the top-level sibling stays.
  panel.destroy();
  w.ui().pump();
  std::vector<Control*> destroyed;
  for (const auto& r : log.records()) {
    if (r.event == kEventDestroying) destroyed.push_back(r.control);
  }
  // Destroying events arrive deepest first: grandchild, then child, then panel.
  EXPECT_EQ(destroyed, (std::vector<Control*>{&grandchild, &child, &panel}));
  EXPECT_EQ(siblings(w.host().firstControl()), (std::vector<Control*>{&sibling}));
  EXPECT_FALSE(child.created());
  // (25, 25) was inside the panel, so it now shows the background.
  EXPECT_COLOUR(kBackground, w.framePixel(25, 25));

  // A destroyed control can be created again.
  EXPECT_EQ(panel.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain), &panel);
  // After re-creation the panel paints its blue again at the same place.
  w.ui().pump();
  EXPECT_COLOUR(kBlue, w.framePixel(25, 25));
}

TEST(ControlDestroy, DestroyingTheHoveredOrFocusedControlClearsTheHost) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log), b(log);
  a.create(w.hwnd(), rectF(20, 20, 60, 40), kKindPlain);
  b.create(w.hwnd(), rectF(120, 20, 60, 40), kKindPlain);
  // Moving the pointer over a makes it hovered; focus with true also gives it keyboard focus, as
  // the asserts check.
  w.ui().moveTo(30, 30);
  w.host().input().focus(&a, true);
  w.host().input().setMnemonic(&a, 'A');
  ASSERT_EQ(w.host().input().hovered(), &a);
  ASSERT_EQ(w.host().input().keyboardFocus(), &a);

  // Destroy clears hovered, focused and keyboard focus at once, without a pump.
  a.destroy();
  EXPECT_EQ(w.host().input().hovered(), nullptr);
  EXPECT_EQ(w.host().input().focused(), nullptr);
  EXPECT_EQ(w.host().input().keyboardFocus(), nullptr);
  w.ui().sysChar(L'a');  // its mnemonic went with it
  EXPECT_EQ(log.count(&a, kEventClick), 0);
  // Hover tracking carries on after the destroy and picks up b under the pointer.
  w.ui().moveTo(130, 30);
  EXPECT_EQ(w.host().input().hovered(), &b);
}

}  // namespace
}  // namespace xh
