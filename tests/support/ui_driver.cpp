/*
 * Runs a test's UI thread by hand. The pump variants dispatch the queue until it has been quiet,
 * until a time has passed, or until a condition holds. The input helpers post or send messages to
 * one window and then pump, and for mouse input they first place the real cursor. TestWindow
 * creates a borderless popup, attaches a HostWindow and shows it without activation; its pixel
 * readers flush pending drawing before reading the composed frame. The free functions compare and
 * describe colours and pictures for assertions.
 */
#include "support/ui_driver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/primitives/top_window.h"

namespace xh::test {

LPARAM pointParam(int x, int y) { return MAKELPARAM(x, y); }

// The quiet timer restarts whenever a pass dispatched anything. With quietMs 30 and messages at 0
// and 10 ms, it returns no sooner than 40 ms. Between passes it sleeps only for the quiet time
// still missing, and wakes early on any input.
void UiDriver::pump(int quietMs) {
  DWORD quietSince = GetTickCount();
  for (;;) {
    MSG msg;
    bool any = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      any = true;
    }
    if (any) quietSince = GetTickCount();
    const DWORD quiet = GetTickCount() - quietSince;
    if (quiet >= static_cast<DWORD>(quietMs)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(quietMs) - quiet, QS_ALLINPUT);
  }
}

// Unlike pump, a steady stream of timer or transition messages cannot extend the time spent here.
void UiDriver::pumpFor(int ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(ms)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
  }
}

// done() is checked before every message, so the call returns true as soon as the condition holds.
// It returns false at the deadline even if the condition would hold a moment later. Dispatching
// one message per pass lets afterEach observe the state after each dispatch.
bool UiDriver::pumpUntil(const std::function<bool()>& done, int timeoutMs,
                         const std::function<void()>& afterEach) {
  const DWORD start = GetTickCount();
  while (!done()) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(timeoutMs)) return false;
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // After a wake with no message, the loop checks done() and the deadline again before
      // dispatching anything.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs) - spent, QS_ALLINPUT);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (afterEach) afterEach();
  }
  return true;
}

void UiDriver::queue(UINT message, WPARAM wparam, LPARAM lparam) {
  PostMessageW(window_, message, wparam, lparam);
}

void UiDriver::post(UINT message, WPARAM wparam, LPARAM lparam) {
  queue(message, wparam, lparam);
  pump();
}

// SendMessageW runs the handler at once, and the pump afterwards drains whatever the handler
// posted; the handler's own answer is returned.
LRESULT UiDriver::send(UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT answer = SendMessageW(window_, message, wparam, lparam);
  pump();
  return answer;
}

// Messages carry client coordinates, while SetCursorPos needs screen coordinates.
void UiDriver::placeCursor(int x, int y) {
  POINT p{x, y};
  ClientToScreen(window_, &p);
  SetCursorPos(p.x, p.y);
}

void UiDriver::moveTo(int x, int y, WPARAM keys) {
  placeCursor(x, y);
  post(WM_MOUSEMOVE, keys, pointParam(x, y));
}

void UiDriver::press(int x, int y) {
  placeCursor(x, y);
  post(WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, y));
}

void UiDriver::release(int x, int y) {
  placeCursor(x, y);
  post(WM_LBUTTONUP, 0, pointParam(x, y));
}

void UiDriver::click(int x, int y) {
  placeCursor(x, y);
  queue(WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, y));
  queue(WM_LBUTTONUP, 0, pointParam(x, y));
  pump();
}

void UiDriver::doubleClick(int x, int y) {
  placeCursor(x, y);
  queue(WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, y));
  queue(WM_LBUTTONUP, 0, pointParam(x, y));
  queue(WM_LBUTTONDBLCLK, MK_LBUTTON, pointParam(x, y));
  queue(WM_LBUTTONUP, 0, pointParam(x, y));
  pump();
}

void UiDriver::rightClick(int x, int y) {
  placeCursor(x, y);
  queue(WM_RBUTTONDOWN, MK_RBUTTON, pointParam(x, y));
  queue(WM_RBUTTONUP, 0, pointParam(x, y));
  pump();
}

void UiDriver::leave() {
  // Off the window, so no real move brings the hover back.
  RECT r{};
  GetWindowRect(window_, &r);
  SetCursorPos(r.right + 40, r.bottom + 40);
  post(WM_MOUSELEAVE);
}

void UiDriver::keyDown(WPARAM virtualKey) { post(WM_KEYDOWN, virtualKey, 1); }

// Writes 0x80, the down bit, for each modifier into the thread's keyboard state around the key, so
// key-state queries see the modifiers held while WM_KEYDOWN is handled. It then writes 0 back.
void UiDriver::keyDownHolding(WPARAM virtualKey, const std::vector<int>& modifiers) {
  BYTE state[256]{};
  GetKeyboardState(state);
  const auto held = [&](BYTE down) {
    for (int key : modifiers) state[key] = down;
    SetKeyboardState(state);
  };
  held(0x80);
  post(WM_KEYDOWN, virtualKey, 1);
  held(0);
}

void UiDriver::sysChar(wchar_t character) {
  // Bit 29 of lParam is the context code, which marks Alt as held, as it would be for a real
  // Alt+key.
  post(WM_SYSCHAR, static_cast<WPARAM>(character), static_cast<LPARAM>(1) << 29);
}

// --- TestWindow ------------------------------------------------------------------------------

HostOptions TestWindow::plainHost(RgbValue background) {
  HostOptions o;
  o.themeColour = background;
  o.styleFlags = 0;
  o.cornerStyle = 1;  // no frame, no region: the colour reaches every edge
  o.dragAnywhere = false;
  o.resizable = false;
  o.blurBehind = false;
  return o;
}

TestWindow::TestWindow(const TestWindowOptions& options) { open(plainHost(options.background), options); }

TestWindow::TestWindow(const HostOptions& hostOptions, const TestWindowOptions& options) {
  open(hostOptions, options);
}

void TestWindow::open(const HostOptions& hostOptions, const TestWindowOptions& options) {
  TopWindowOptions w;
  w.x = options.x;
  w.y = options.y;
  w.width = options.width;
  w.height = options.height;
  // Shown without activation and without a system menu: Wine then leaves the window to
  // itself instead of the (absent) window manager, and closing it does not wait for one.
  w.style = WS_POPUP | WS_CLIPCHILDREN;
  // The window is created with no owner and the caption "ui test" at the requested position and
  // size.
  hwnd_ = createTopWindow(nullptr, "ui test", w);
  host_.attach(hwnd_, hostOptions);
  // The driver is rebuilt here because the handle exists only now; until this point ui_ holds a
  // null window.
  ui_ = UiDriver(hwnd_);
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd_);
  ui_.pump();
}

TestWindow::~TestWindow() {
  // The hold happens before destruction, so the window stays up and keeps painting while it is
  // looked at.
  if (const char* hold = std::getenv("XH_UI_HOLD_MS")) ui_.pumpFor(std::atoi(hold));
  // Checked because a test may already have destroyed or closed the window.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  // A short pump lets the messages caused by the destruction be handled before the next test
  // starts.
  ui_.pump(10);
}

ColourWord TestWindow::framePixel(int x, int y) const {
  const DibSurface& frame = host_.compositor().frame();
  // Coordinates outside the frame, or a frame that is not valid, read as 0.
  if (!frame.valid() || x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) return 0;
  // Both flushes run first so drawing still queued in GDI+ or GDI reaches the frame's pixels. Rows
  // are read as `width` words each, starting from the top.
  Gdiplus::DllExports::GdipFlush(host_.compositor().frameGraphics(), Gdiplus::FlushIntentionSync);
  GdiFlush();
  return frame.pixels()[static_cast<std::size_t>(y) * frame.width() + x];
}

ColourWord TestWindow::screenPixel(int x, int y) const {
  HDC dc = GetDC(hwnd_);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd_, dc);
  // GetPixel gives a COLORREF without alpha; opaque() turns it into a fully opaque ColourWord,
  // comparable with framePixel.
  return opaque(c);
}

// Alpha is ignored. With tolerance 3, rgb(100,50,20) matches rgb(102,50,23), but rgb(104,50,20)
// does not.
bool sameColour(ColourWord a, ColourWord b, int tolerance) {
  return std::abs(redOf(a) - redOf(b)) <= tolerance && std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
         std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

std::string describeColour(ColourWord c) {
  char text[32];
  std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", redOf(c), greenOf(c), blueOf(c));
  return text;
}

std::vector<ColourWord> surfacePixels(const Control& control) {
  GpBitmap* surface = control.surface();
  if (!surface) return {};
  const int w = imageWidth(surface), h = imageHeight(surface);
  const LockedPixels pixels(surface, 0, 0, w, h, Gdiplus::ImageLockModeRead);
  std::vector<ColourWord> out;
  if (!pixels) return out;
  out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Copied through row(y) one row at a time, so the result holds exactly w values per row with no
  // padding.
  for (int y = 0; y < h; ++y) out.insert(out.end(), pixels.row(y), pixels.row(y) + w);
  return out;
}

std::string firstDifference(const std::vector<ColourWord>& a, const std::vector<ColourWord>& b, int width) {
  if (a.size() != b.size()) return "sizes differ";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      // The flat index is turned back into a position: with width 10, index 23 is reported at (3,
      // 2).
      return "at (" + std::to_string(i % width) + ", " + std::to_string(i / width) + ") " + describeColour(a[i]) +
             " instead of " + describeColour(b[i]);
    }
  }
  return "";
}

}  // namespace xh::test
