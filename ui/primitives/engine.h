#pragma once
// The engine's process-wide state and its start: GDI+, the default font and cursor, the caption
// buttons' icon strip, the default window class. Started once per process, before any window.
#include "ui/primitives/drawing.h"
#include "ui/primitives/gdi_handles.h"

#include <string>
#include <string_view>

namespace xh {

inline constexpr wchar_t kEngineClassName[] = L"Ri_RuduroVU";
inline constexpr int kModuleIconId = 129;

struct EngineState {
  ULONG_PTR gdiplusToken = 0;
  DWORD osMajorVersion = 0;
  FontPtr defaultFont;
  HCURSOR defaultCursor = nullptr;
  OwnedImage iconStrip;  // caption-button glyphs, 729 x 20
  DibSurface scratch;    // shared by every host window for transition frames (transition_buffer.h)
};

// What the program hands the engine at start. The icon strip is the caption buttons' sprite
// picture, encoded (a PNG may come without its signature); without it they draw no glyphs.
struct EngineStart {
  WNDPROC windowProc = nullptr;
  HICON icon = nullptr;
  UINT classStyle = CS_DBLCLKS;
  std::string_view iconStrip;
};

// Once per process, before any window: GDI+, default font and cursor, the icon strip and the
// default window class. Later calls do nothing and return true.
bool startEngine(const EngineStart& start);
bool startEngine(WNDPROC windowProc = nullptr, HICON icon = nullptr, UINT classStyle = CS_DBLCLKS);
EngineState& engine();

// Face name of a system font: 1 menu, 2 caption, 3 message box.
std::string systemFontFace(int choice);

}  // namespace xh
