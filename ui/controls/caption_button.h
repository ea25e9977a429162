#pragma once
// CaptionButton: a small button of an engine window's caption: close, maximise/restore,
// minimise, and four further kinds whose action the owner binds to the click itself. Its
// face is a sprite of the engine's icon strip chosen by kind and state; it cross-fades on
// hover (3 frames) and leave (4 frames) and shows the pressed sprite at once. The three
// standard kinds perform their window command themselves. Never reached by Tab nor focused on
// request (kFocusClickOnly); it takes the mouse capture although it is not focusable.
//
// Sprites: the strip part (x, 2, width, 19), width 39 for close and 28 for the others.
//   kind              normal  hover  pressed
//   4 close                0     40       80
//   8 maximise           120    149      178
//   8 restore            207    236      265   (while the window is maximised)
//   16 minimise          294    323      352
//   32, 64, 128, 256     381, 468, 555, 642 for normal; hover + 29, pressed + 58
#include "ui/host/control.h"

namespace xh {

enum CaptionButtonKind : int {
  kCaptionClose = 4,
  kCaptionMaximise = 8,  // shows the restore glyph while the window is maximised
  kCaptionMinimise = 16,
  kCaptionMenu = 32,
  kCaptionSkin = 64,
  kCaptionSettings = 128,
  kCaptionHelp = 256,
};

// States 3 and -1 are drawn as normal.
enum CaptionButtonState : int { kCaptionNormal = 0, kCaptionHover = 1, kCaptionPressed = 2 };

class CaptionButton : public Control {
 public:
  CaptionButton() = default;

  // Not focusable, with a transition interval of 60 ms. Returns the handle or nullptr.
  Control* create(ControlParent parent, float x, float y, float width, float height, int kind,
                  bool visible = true);

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;

  // Paints the sprite of `state` over `frames` transition frames, unless that state is the
  // one last painted and the paint is not forced.
  void paintButton(int state, bool force, int frames);
  int buttonKind() const { return buttonKind_; }
  int paintedState() const { return paintedState_; }

  // The strip part for a kind and state; empty for a kind or state without a sprite.
  static RectF spriteRect(int kind, int state, bool maximised);

 private:
  void runCommand();

  int buttonKind_ = 0;
  int paintedState_ = kCaptionNormal;
};

}  // namespace xh
