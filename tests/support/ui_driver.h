#pragma once
// Drives real windows with real messages: posts or sends them, then pumps the thread's queue
// until it has been quiet for a moment. `TestWindow` is a shown engine window with a host
// attached; tests read pixels of the host's composed frame through it.
//
// Mouse helpers also put the real cursor where the message says it is, as a user would: the
// host arms leave tracking on the first move, and a cursor elsewhere would end the hover at
// once.
//
// Setting XH_UI_HOLD_MS keeps each test window up (and pumping) that long before it closes,
// for a person or a screenshot to look at it.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/primitives/drawing.h"
#include "ui/host/host_window.h"

namespace xh::test {

class UiDriver {
 public:
  explicit UiDriver(HWND window) : window_(window) {}

  HWND window() const { return window_; }

  // Dispatches messages until none has arrived for quietMs.
  void pump(int quietMs = 30);
  // Dispatches messages for ms, however busy the queue is (transitions, timers).
  void pumpFor(int ms);
  // Dispatches one message at a time, calling afterEach after each, until done() holds or
  // timeoutMs has passed. Answers done().
  bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000,
                 const std::function<void()>& afterEach = {});

  void post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

  void moveTo(int x, int y, WPARAM keys = 0);
  void press(int x, int y);
  void release(int x, int y);
  // Down and up are queued together: nothing in between sees the button half pressed.
  void click(int x, int y);
  // Down, up, double click, up: what Windows delivers for a double click.
  void doubleClick(int x, int y);
  void rightClick(int x, int y);
  void leave();
  void keyDown(WPARAM virtualKey);
  // A key pressed while the modifier keys (VK_SHIFT, VK_CONTROL) are held: the thread's key
  // state says they are down while the key is handled, and up again afterwards.
  void keyDownHolding(WPARAM virtualKey, const std::vector<int>& modifiers);
  void sysChar(wchar_t character);

 private:
  void placeCursor(int x, int y);
  void queue(UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_;
};

LPARAM pointParam(int x, int y);

struct TestWindowOptions {
  int x = 60, y = 60, width = 320, height = 240;
  RgbValue background = rgb(24, 28, 40);
};

// A shown engine window with a host attached: no caption items, no dragging, no borders, a
// plain background colour.
class TestWindow {
 public:
  explicit TestWindow(const TestWindowOptions& options = {});
  explicit TestWindow(const HostOptions& hostOptions, const TestWindowOptions& options = {});
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  HostWindow& host() { return host_; }
  UiDriver& ui() { return ui_; }

  // A pixel of the host's composed frame.
  ColourWord framePixel(int x, int y) const;
  // A pixel of the window as it is on the screen.
  ColourWord screenPixel(int x, int y) const;

  static HostOptions plainHost(RgbValue background);

 private:
  void open(const HostOptions& hostOptions, const TestWindowOptions& options);

  HWND hwnd_ = nullptr;
  HostWindow host_;
  UiDriver ui_{nullptr};
};

// A colour as the composed frame or the screen shows it: fully opaque.
constexpr ColourWord opaque(RgbValue colour) { return argb(colour, 255) | 0xFF000000u; }
// Colours compared channel by channel with a tolerance (surfaces are drawn with alpha 254).
bool sameColour(ColourWord a, ColourWord b, int tolerance = 3);
std::string describeColour(ColourWord c);
// A control's own surface, row by row, without what composition puts over it (its children).
std::vector<ColourWord> surfacePixels(const Control& control);
// Where two pictures `width` pixels wide first differ ("" when they are equal).
std::string firstDifference(const std::vector<ColourWord>& a, const std::vector<ColourWord>& b, int width);

// Colours equal within the default tolerance, reporting the actual colour when not.
#define EXPECT_COLOUR(expected, actual)                                                          \
  EXPECT_PRED2([](::xh::ColourWord a, ::xh::ColourWord b) { return ::xh::test::sameColour(a, b); }, \
               expected, actual)                                                                 \
      << ::xh::test::describeColour(actual)

}  // namespace xh::test
