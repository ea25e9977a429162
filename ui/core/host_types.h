#pragma once
// The vocabulary shared by the host window and its parts: the host's own messages and the
// blocks they carry, the style flags and options of attach, the application hooks, and the
// composition tally.
#include "ui/core/drawing.h"
#include "ui/core/geometry.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string_view>

namespace xh {

class Control;

// Messages the host understands besides the Windows ones.
enum HostMessage : UINT {
  kMsgFocusControl = 10240,   // lparam control
  kMsgSetMnemonic = 10251,    // wparam control, lparam character code (0 removes)
  kMsgPresent = 10253,        // present the whole frame
  kMsgRedrawRequest = 10256,  // wparam mode, lparam RedrawRequest*
  kMsgControlMoved = 10257,   // wparam control, lparam 1 = recompose old and new rectangle
  kMsgDeliverEvent = 10258,   // wparam control, lparam EventBlock*
};

// The blocks carried by kMsgRedrawRequest and kMsgDeliverEvent. A posted block is owned by
// the message (`owned`) and freed by the host; a sent one lives on the sender's stack.
struct RedrawRequest {
  RectF rect;
  bool owned = false;
};
struct EventBlock {
  int event = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  bool owned = false;
};

enum HostStyleFlags : int {
  kStyleCaptionIcon = 1,
  kStyleTitle = 2,
  kStyleClose = 4,
  kStyleMaximise = 8,
  kStyleMinimise = 16,
  kStyleExtraButton1 = 32,
  kStyleExtraButton2 = 64,
  kStyleExtraButton3 = 128,
  kStyleExtraButton4 = 256,
  kStyleAlways = 512,
  kStyleDefaults = 1024,  // asks for the defaults together with the other flags given
};

inline constexpr wchar_t kHostProperty[] = L"Ex_Wnd_Control";

struct HostOptions {
  std::string_view backgroundPicture;   // encoded picture bytes; empty = none
  std::optional<RgbValue> themeColour;  // else the picture's average colour
  std::optional<int> styleFlags;        // none = icon, title, close (+ maximise, minimise)
  int layered = -1;                     // -1 ordinary window, else per-pixel-alpha layered
  int backgroundMode = 0;               // 0 natural size or nine-grid, 1 stretched, 2 centred
  int cornerStyle = 7;                  // 0 square, 1 no frame, other values rounded
  std::optional<bool> resizable;        // none = whether the window has a sizing border
  bool dragAnywhere = true;
  bool fadeEdges = true;
  std::optional<bool> blurBehind;
  bool presentOnAttach = true;
  RECT nineGridMargins{};  // left, top, right, bottom
  HWND backgroundSource = nullptr;  // a window whose host lends its picture and colour
};

// Application hooks. Control hooks get (window, control, wparam, lparam, control kind).
using ControlHook = std::function<void(HWND, Control*, WPARAM, LPARAM, int kind)>;
using SizeHook = std::function<void(HWND, int width, int height)>;
// Answers first for every message; -1 lets the host handle it.
using MessageHook = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using BackgroundHook = std::function<void(HWND, GpGraphics*, int width, int height)>;

// One step of an open or close animation, as it has just been shown: its picture (the size of
// the window) is put on the screen with `alpha` as the constant alpha.
struct AnimationStep {
  bool closing = false;
  int style = 0;
  int step = 0;  // 1 .. steps
  int steps = 0;
  int alpha = 255;
  const DibSurface* picture = nullptr;
};
using AnimationStepHook = std::function<void(HWND, const AnimationStep&)>;

struct HostHooks {
  BackgroundHook background;
  MessageHook message;
  SizeHook size;
  ControlHook press, release, click, doubleClick, rightDown, rightUp, leave, enter, focus, blur;
  AnimationStepHook animationStep;
};

// How much composition work was done: tests count recomposed rectangles with it, benchmarks
// take the time it took.
struct ComposeTally {
  int areas = 0;
  double pixels = 0;
  RectF lastArea;
  double microseconds = 0;  // composing and presenting, nested areas counted once
};

}  // namespace xh
