// The engine's start: GDI+, the default font (宋体 where it is installed, else the caption font,
// else a generic sans-serif), the default cursor, the icon strip and the default window class.
#include "ui/primitives/engine.h"

#include "ui/primitives/display_scale.h"

namespace xh {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

EngineState& engine() {
  static EngineState state;
  return state;
}

std::string systemFontFace(int choice) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return {};
  switch (choice) {
    case 1: return narrow(metrics.lfMenuFont.lfFaceName);
    case 3: return narrow(metrics.lfMessageFont.lfFaceName);
    default: return narrow(metrics.lfCaptionFont.lfFaceName);
  }
}

namespace {

inline constexpr char kSongTi[] = "宋体";

FontPtr buildDefaultFont() {
  std::string caption = systemFontFace(2);
  if (caption == "Tahoma") caption = kSongTi;
  if (caption.empty() || !fontOf(familyByName(caption).get(), 12, 0)) caption = kSongTi;
  for (const std::string& name : {std::string(kSongTi), caption}) {
    if (auto family = familyByName(name)) return fontOf(family.get(), 12, 0);
  }
  // A machine with neither family still needs a font for every default text.
  GpFontFamily* generic = nullptr;
  if (GdipGetGenericFontFamilySansSerif(&generic) != Ok) return nullptr;
  return fontOf(generic, 12, 0);  // generic families are shared and never deleted
}

DWORD osMajorVersion() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    auto fn = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (fn && fn(&info) == 0) return info.dwMajorVersion;
  }
  return 0;
}

}  // namespace

bool startEngine(WNDPROC windowProc, HICON icon, UINT classStyle) {
  return startEngine(EngineStart{windowProc, icon, classStyle, {}});
}

bool startEngine(const EngineStart& start) {
  const auto [windowProc, icon, classStyle, iconStrip] = start;
  EngineState& s = engine();
  if (s.gdiplusToken) return true;
  becomeDpiAware();
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  if (GdiplusStartup(&s.gdiplusToken, &input, nullptr) != Ok) return false;
  s.osMajorVersion = osMajorVersion();
  s.defaultFont = buildDefaultFont();
  s.defaultCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  if (!iconStrip.empty()) {
    // The program stores its strip without the PNG signature; a whole PNG is taken as it is.
    const bool hasSignature = iconStrip.substr(0, 4) == std::string_view("\x89PNG", 4);
    s.iconStrip = imageFromBytes(iconStrip, !hasSignature);
  }
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = classStyle;
  wc.lpfnWndProc = windowProc ? windowProc : DefWindowProcW;
  wc.hInstance = module;
  wc.hIcon = icon ? icon : LoadIconW(module, MAKEINTRESOURCEW(kModuleIconId));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = s.defaultCursor;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kEngineClassName;
  RegisterClassExW(&wc);
  return true;
}

}  // namespace xh
