/*
 * Creates a top-level window whose logical size is scaled to its monitor's factor. It is centred
 * unless a position is given and uses a popup style by default. The window's icons are copied onto
 * it, and it is shown only when asked.
 */
#include "ui/primitives/top_window.h"

#include "ui/primitives/display_scale.h"
#include "ui/primitives/drawing.h"

namespace xh {

HWND createTopWindow(HWND owner, std::string_view title, const TopWindowOptions& o) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The size is logical: the window gets it at the factor of the monitor it opens on (where it
  // is placed, else its owner's, else the work area's).
  const POINT centre{(work.left + work.right) / 2, (work.top + work.bottom) / 2};
  // The scale comes from the given point when both x and y are set, else from the owner's DPI,
  // else from the centre of the work area.
  const float scale = scaleOfDpi(o.x && o.y ? dpiAtPoint({*o.x, *o.y}) : owner ? windowDpi(owner) : dpiAtPoint(centre));
  const int width = toDevicePixels(static_cast<float>(o.width), scale);
  const int height = toDevicePixels(static_cast<float>(o.height), scale);
  const int x = o.x ? *o.x : (work.right - work.left - width) / 2;
  const int y = o.y ? *o.y : (work.bottom - work.top - height) / 2;
  const DWORD style = o.style ? *o.style
                              : (WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
  HWND hwnd = CreateWindowExW(o.exStyle.value_or(0), o.className.c_str(), widen(title).c_str(), style,
                              x, y, width, height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return nullptr;
  // For each size, the window's own icon is used first and the class's otherwise, and the result
  // is then set on the window with WM_SETICON.
  auto small = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  if (!small) small = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM));
  auto big = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  if (!big) big = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (o.show) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // UpdateWindow paints at once rather than waiting for a queued WM_PAINT.
    UpdateWindow(hwnd);
  }
  return hwnd;
}

}  // namespace xh
