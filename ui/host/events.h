#pragma once
// The engine's event numbers. Raw input reuses the Windows message numbers; the engine's own
// events start at 10240. The values are fixed: handlers and classes are written against them.

namespace xh {

enum Event : int {
  kEventCreated = 1,     // wparam surface, lparam surface graphics
  kEventDestroying = 2,  // class procedure only
  kEventPaint = 15,      // wparam/lparam: new width/height after a resize, else 0

  // Keyboard and similar input, given to the focused control.
  kEventKeyDown = 256,
  kEventKeyUp = 257,
  kEventChar = 258,
  kEventSysKeyDown = 260,
  kEventSysKeyUp = 261,
  kEventSysChar = 262,
  kEventImeComposition = 271,
  kEventCommand = 273,
  kEventTimer = 275,  // the control's own timer, identifier = its handle
  kEventMouseWheel = 522,

  // Mouse over the control (or the pressed control while it holds the capture).
  kEventMouseMove = 512,
  kEventLeftDown = 513,  // wparam kDoubleClickMark for a double click
  kEventLeftUp = 514,
  kEventDoubleClick = 515,  // a binding only: runs for kEventLeftDown with kDoubleClickMark
  kEventRightDown = 516,
  kEventRightUp = 517,

  kEventGotFocus = 10240,     // lparam previous focused control
  kEventLostFocus = 10241,    // lparam new focused control
  kEventMouseEnter = 10242,   // lparam previously hovered control
  kEventMouseLeave = 10243,   // lparam newly hovered control
  kEventClick = 10244,
  kEventResized = 10245,      // wparam width, lparam height
  kEventHidden = 10246,
  kEventShown = 10247,
  kEventTransitionFrame = 10248,  // lparam TransitionContext*; an answer below 1 draws the default
  kEventTakePress = 10250,        // anything but -1 takes the press
  kEventDrawDisabled = 10254,     // anything but -1: the class draws its disabled look itself
  kEventMoved = 10257,
  kEventHasFocus = 10260,         // 1 or 0 decides; -1 asks the host
  kEventAlphaChanged = 10261,     // lparam new alpha
  kEventRefreshState = 10262,
  kEventTransitionStarted = 10263,
  kEventTransitionFinished = 10264,
  // A list's or grid's current item changed (by keys or a click); lparam the new item, 1-based,
  // 0 none. A notification only: a screen reader can announce the item from it.
  kEventCurrentItemChanged = 10265,
};

// wparam of a left-button-down that is really the second press of a double click.
inline constexpr int kDoubleClickMark = 10086;

// The answer of an event procedure that leaves the event to the default handling.
inline constexpr long long kDefaultHandling = -1;

}  // namespace xh
