// The resource counters must see an object that nobody holds a handle to any more: a leak is
// exactly such an object.
#include "support/gui_counts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace xh::test {
namespace {

TEST(GuiCounts, SeesEveryKindOfGdiObjectComeAndGo) {
  HDC screen = GetDC(nullptr);  // the first screen DC of a process stays cached
  const int before = count_gdi_objects();
  std::vector<HGDIOBJ> made = {
      CreateSolidBrush(RGB(1, 2, 3)), CreatePen(PS_SOLID, 1, RGB(4, 5, 6)),
      CreateCompatibleBitmap(screen, 8, 8), CreateRectRgn(0, 0, 4, 4),
      CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"),
      CreateCompatibleDC(screen)};
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(count_gdi_objects(), before + static_cast<int>(made.size()));
  for (HGDIOBJ object : made) {
    if (GetObjectType(object) == OBJ_MEMDC) DeleteDC(static_cast<HDC>(object));
    else DeleteObject(object);
  }
  EXPECT_EQ(count_gdi_objects(), before);
}

TEST(GuiCounts, SeesHiddenChildAndMessageOnlyWindows) {
  auto popup = [](HWND parent, DWORD style) {
    return CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  };
  // While a thread has a top-level window Wine keeps an input-method window beside it: keep one
  // open so the starting count already includes it.
  HWND anchor = popup(nullptr, WS_POPUP);
  const int before = count_process_windows();
  HWND hidden = popup(nullptr, WS_POPUP);
  HWND child = popup(hidden, WS_CHILD);
  HWND messageOnly = popup(HWND_MESSAGE, 0);
  ASSERT_TRUE(anchor && hidden && child && messageOnly);
  EXPECT_EQ(count_process_windows(), before + 3);
  DestroyWindow(messageOnly);
  DestroyWindow(hidden);  // takes its child with it
  EXPECT_EQ(count_process_windows(), before);
  DestroyWindow(anchor);
}

TEST(GuiCounts, PrivateBytesFollowCommittedMemory) {
  constexpr std::size_t kSize = 8 << 20;
  const std::size_t before = private_bytes();
  void* block = VirtualAlloc(nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(private_bytes(), before + kSize);
  VirtualFree(block, 0, MEM_RELEASE);
  EXPECT_LT(private_bytes(), before + kSize);
}

}  // namespace
}  // namespace xh::test
