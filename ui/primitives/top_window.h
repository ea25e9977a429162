#pragma once
// Top-level windows of the engine's class (or another), centred on the work area unless placed,
// with the class's icons set on the window.
#include "ui/primitives/engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace xh {

struct TopWindowOptions {
  std::optional<int> x, y;
  int width = 380, height = 250;
  std::wstring className = kEngineClassName;
  std::optional<DWORD> style, exStyle;
  bool show = false;
};
HWND createTopWindow(HWND owner, std::string_view title, const TopWindowOptions& options = {});

}  // namespace xh
