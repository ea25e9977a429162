#pragma once
// The vocabulary shared by the host window and its parts: the host's own messages and the
// blocks they carry, the style flags and options of attach, the application hooks, and the
// composition tally.
#include "ui/primitives/drawing.h"
#include "ui/primitives/geometry.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace xh {

class Control;

// Messages the host understands besides the Windows ones.
enum HostMessage : UINT {
  kMsgFocusControl = 10240,   // lparam control
  kMsgSetMnemonic = 10251,    // wparam control, lparam character code (0 removes)
  kMsgPresent = 10253,        // present the whole frame
  kMsgRedrawRequest = 10256,  // wparam mode, lparam MessageBlock<RedrawArea>*
  kMsgControlMoved = 10257,   // wparam control, lparam 1 = recompose old and new rectangle
  kMsgDeliverEvent = 10258,   // wparam control, lparam MessageBlock<EventBlock>*
};

// What kMsgRedrawRequest carries: the area, and the compositor's stamp when a control asked for
// it; a composition of the whole area made after that stamp has answered it.
inline constexpr std::uint64_t kNoRedrawStamp = ~std::uint64_t{0};
struct RedrawArea {
  RectF rect;
  std::uint64_t stamp = kNoRedrawStamp;
};

// What kMsgDeliverEvent carries.
struct EventBlock {
  int event = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// The block a host message points at. Who frees it lies in its type: a SentBlock lives on the
// sender's stack and is only lent for the call; a PostedBlock is made for the message, which
// owns it, and frees itself when the host takes it.
template <class T>
class MessageBlock {
 public:
  const T& value() const { return value_; }
  // The receiver is done with the block.
  virtual void release() = 0;

 protected:
  explicit MessageBlock(const T& value) : value_(value) {}
  ~MessageBlock() = default;

 private:
  T value_;
};

template <class T>
class SentBlock final : public MessageBlock<T> {
 public:
  explicit SentBlock(const T& value) : MessageBlock<T>(value) {}
  void release() override {}
};

template <class T>
class PostedBlock final : public MessageBlock<T> {
 public:
  explicit PostedBlock(const T& value) : MessageBlock<T>(value) {}
  void release() override { delete this; }
};

template <class T>
LRESULT sendBlock(HWND window, UINT message, WPARAM wparam, const T& value) {
  SentBlock<T> block(value);
  return SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(static_cast<MessageBlock<T>*>(&block)));
}

// Any thread may post one: the message takes a copy of the value.
template <class T>
bool postBlock(HWND window, UINT message, WPARAM wparam, const T& value) {
  auto block = std::make_unique<PostedBlock<T>>(value);
  if (!PostMessageW(window, message, wparam, reinterpret_cast<LPARAM>(static_cast<MessageBlock<T>*>(block.get())))) {
    return false;
  }
  block.release();  // the message owns it now
  return true;
}

// The value a message's block carries (none without a block); a posted block is freed here.
template <class T>
std::optional<T> takeBlock(LPARAM lparam) {
  auto* block = reinterpret_cast<MessageBlock<T>*>(lparam);
  if (!block) return std::nullopt;
  T value = block->value();
  block->release();
  return value;
}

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
