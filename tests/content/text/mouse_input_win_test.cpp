#include "content/text/mouse_input_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace xh {
namespace {

struct Posted {
  UINT message;
  WPARAM w;
  LPARAM l;
  bool operator==(const Posted&) const = default;
};

void PrintTo(const Posted& p, std::ostream* os) {
  *os << "{0x" << std::hex << p.message << ", 0x" << p.w << ", 0x" << p.l << std::dec << "}";
}

// A plain top-level window whose posted messages the test reads straight off the queue.
class MouseInputTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"xh_mouse_input_test";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 300, 200, 100, 100, nullptr, nullptr,
                              wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    drain();
  }
  void TearDown() override { DestroyWindow(window_); }

  std::vector<Posted> drain() {
    std::vector<Posted> posted;
    MSG msg;
    while (PeekMessageW(&msg, window_, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      posted.push_back({msg.message, msg.wParam, msg.lParam});
    }
    while (PeekMessageW(&msg, window_, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE)) {
      posted.push_back({msg.message, msg.wParam, msg.lParam});
    }
    return posted;
  }

  LPARAM screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(window_, &p);
    return MAKELPARAM(p.x, p.y);
  }

  HWND window_ = nullptr;
};

TEST_F(MouseInputTest, ButtonSequences) {
  const LPARAM p = MAKELPARAM(7, 9);
  const Posted move{WM_MOUSEMOVE, 2, p};
  const WPARAM self = reinterpret_cast<WPARAM>(window_);
  struct Case {
    int kind, action;
    std::vector<Posted> expected;
  } cases[] = {
      {1, 1, {move, {WM_LBUTTONDOWN, 1, p}, {WM_LBUTTONUP, 0, p}}},
      {0, 0, {move, {WM_LBUTTONDOWN, 1, p}, {WM_LBUTTONUP, 0, p}}},
      {1, 2, {move, {WM_LBUTTONDOWN, 1, p}, {WM_LBUTTONUP, 0, p}, {WM_LBUTTONDBLCLK, 0, p}}},
      {1, 3, {move, {WM_LBUTTONDOWN, 1, p}}},
      {1, 4, {move, {WM_LBUTTONUP, 0, p}}},
      {2, 1, {move, {WM_RBUTTONDOWN, 2, p}, {WM_RBUTTONUP, 2, p}, {WM_CONTEXTMENU, self, screen(7, 9)}}},
      {2, 4, {move, {WM_RBUTTONUP, 2, p}, {WM_CONTEXTMENU, self, screen(7, 9)}}},
      {3, 2, {move, {WM_MBUTTONDOWN, 0x10, p}, {WM_MBUTTONUP, 0, p}, {WM_MBUTTONDBLCLK, 0, p}}},
  };
  for (const Case& c : cases) {
    post_mouse_input(window_, 7, 9, c.kind, c.action);
    EXPECT_EQ(drain(), c.expected) << "kind " << c.kind << " action " << c.action;
  }
}

TEST_F(MouseInputTest, WheelNotchesCarryScreenCoordinates) {
  post_mouse_input(window_, 20, 30, kWheelDown);
  post_mouse_input(window_, 20, 30, kWheelUp);
  const std::vector<Posted> expected = {{WM_MOUSEWHEEL, 0xFF880010, screen(20, 30)},
                                        {WM_MOUSEWHEEL, 0x00780010, screen(20, 30)}};
  EXPECT_EQ(drain(), expected);
  EXPECT_EQ(screen(20, 30), MAKELPARAM(320, 230));
}

TEST_F(MouseInputTest, DefaultPointIsTwoTwo) {
  post_mouse_input(window_);
  const std::vector<Posted> posted = drain();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.front().l, MAKELPARAM(2, 2));
}

}  // namespace
}  // namespace xh
