#include "app/main_window.h"

#include "app/shell.h"
#include "ui/core/drawing.h"

#if __has_include("assets/picture_ids.h")
#include "assets/picture_ids.h"
#endif

namespace xh {

MainWindow& main_window() {
  // Never destroyed: the process ends without unwinding the engine.
  static MainWindow* w = new MainWindow;
  return *w;
}

namespace {

inline constexpr wchar_t kMainClassName[] = L"XingheMainWindow";
// The margins rectangle {44, 69, 62, 92} read as left, top, right - left, bottom - top.
inline constexpr Margins kFrameMargins{44, 69, 18, 23};

// The window's face until the engine's host takes it over: the frame picture, the first skin
// and the logo, drawn once into a buffer.
struct Face {
  DibSurface surface;
};

Face& face() {
  static Face f;
  return f;
}

void paintFace(HWND window) {
  Face& f = face();
  if (!f.surface.valid()) {
    f.surface = DibSurface(kMainWindowWidth, kMainWindowHeight);
    GpGraphics* g = f.surface.graphics();
    if (!g) return;
#ifdef IDR_MAIN_FRAME
    OwnedImage frame = pictureFromResource(IDR_MAIN_FRAME);
    drawNineGrid(g, frame.get(), rectF(0, 0, kMainWindowWidth, kMainWindowHeight), kFrameMargins);
    OwnedImage skin = pictureFromResource(IDR_SKIN_1);
    drawImage(g, skin.get(), rectF(1, 1, kMainWindowWidth, kMainWindowHeight));
    OwnedImage nav = pictureFromResource(IDR_NAV_STRIP);
    drawImage(g, nav.get(), rectF(1, 41, 142, 471));
    OwnedImage logo = pictureFromResource(IDR_LOGO);
    drawImageNatural(g, logo.get(), rectF(2, 5, 149, 32), true);
#else
    fillGradient(g, rectF(0, 0, kMainWindowWidth, kMainWindowHeight), argb(rgb(24, 28, 72)),
                 argb(rgb(70, 40, 120)));
#endif
  }
  Gdiplus::DllExports::GdipFlush(f.surface.graphics(), Gdiplus::FlushIntentionSync);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  BitBlt(dc, 0, 0, kMainWindowWidth, kMainWindowHeight, f.surface.dc(), 0, 0, SRCCOPY);
  EndPaint(window, &ps);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paintFace(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProcW(window, message, wParam, lParam);
      return hit == HTCLIENT ? HTCAPTION : hit;  // drag anywhere
    }
    case WM_DESTROY:
      terminate_self();
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND create_main_window() {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = mainWindowProc;
  wc.hInstance = module;
  wc.hIcon = LoadIconW(module, MAKEINTRESOURCEW(kModuleIconId));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = engine().defaultCursor;
  wc.lpszClassName = kMainClassName;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, kMainClassName, widen(kMainWindowTitle).c_str(),
                         WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, kMainWindowX,
                         kMainWindowY, kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, module,
                         nullptr);
}

void compose_main_window(HWND window) {
  ensure_single_instance(kSingleInstanceName);
  start_memory_trimming(window, 10000);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
}

}  // namespace xh
