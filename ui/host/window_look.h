#pragma once
// The pieces of a host window's look that need no host: the average colour of a background
// picture, the faded edges of a picture, the window's outline with its border, region and
// shadow, and the pictures of the open and close animations.
//
// A host window keeps a margin of about 6 pixels on every side for its shadow: an ordinary
// window is cut to the outline inside that margin by a window region, a layered one draws its
// soft shadow there.
//
//   Colour ........... averageColour
//   Picture edges .... fadePictureEdges
//   Outline .......... windowOutline, windowRegion, drawWindowBorder, drawWindowShadow
//   Animations ....... AnimationPlan, openAnimationPlan, closeAnimationPlan, drawAnimationStep
//
// Animation styles (open: 10 steps over the duration; close: the steps below):
//   style    open                              close
//   0        none                              none
//   1        fades in                          fades out, 15 x 10 ms, alpha 255 - 17 x step
//   2        (wipes in from the bottom)        shrinks to half and fades, 20 x 10 ms, 255 - 12 x step
//   3        wipes in from the left edge       wiped away from the left edge, 15 x 8 ms
//   4        wipes in from the right edge      wiped away from the right edge, 15 x 8 ms
//   5        wipes in from the top edge        wiped away from the top edge, 15 x 8 ms
//   7        grows from the centre, fading in  shrinks toward the centre, 15 x 10 ms
//   other    wipes in from the bottom edge     wiped away from the bottom edge, 15 x 8 ms
// A wipe's moving edge is softened over 100 pixels.
#include "ui/primitives/drawing.h"

namespace xh {

enum CornerStyle : int {
  kCornerSquare = 0,
  kCornerNone = 1,  // no frame: the background picture is the whole look
  kCornerRounded = 7,
};

// Every style other than square and none draws a rounded frame.
constexpr bool isRoundedCorner(int style) { return style != kCornerSquare && style != kCornerNone; }

// --- Colour ----------------------------------------------------------------------------------

// The red, green and blue bytes summed over the pixels from (1, 1) to the far edges, each sum
// divided by the whole pixel count: the theme colour a background picture gives its window.
RgbValue averageColour(GpImage* image);

// --- Picture edges ---------------------------------------------------------------------------

enum PictureEdge : int { kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8 };
// Bands of 100 pixels (half the picture's width or height when that is less) along the given
// edges of the picture's rectangle, going from the opaque theme colour at the edge to
// transparent inside: the picture fades into the window's colour.
void fadePictureEdges(GpGraphics* g, const RectF& picture, RgbValue themeColour, int edges);

// --- Outline ---------------------------------------------------------------------------------

// The visible window as region edges (right and bottom exclusive): (6, 6) to (width - 5,
// height - 5), or (5, 5) to (width - 4, height - 4) for a maximised window.
RECT windowOutline(int width, int height, bool maximised);
// The outline as a window region: rounded with corner diameter 5, square for the square style.
GdiObject<HRGN> windowRegion(const RECT& outline, int cornerStyle);
// The pixels that region really covers (right and bottom exclusive): a rounded region made
// from the same edges ends a pixel short of a square one.
RECT visibleBox(const RECT& outline, int cornerStyle);
// Grey (96, 96, 96) alpha 204 on the outermost visible pixels, white alpha 102 one pixel
// further in: rounded outlines of diameter 7 and 6, or plain frames for the square style.
void drawWindowBorder(GpGraphics* g, const RECT& visible, int cornerStyle);
// The soft shadow in black just outside the visible box, with large corners unless square.
void drawWindowShadow(GpGraphics* g, const RECT& visible, int cornerStyle);

// --- Animations ------------------------------------------------------------------------------

struct AnimationPlan {
  int steps = 0;  // 0: no animation
  int intervalMs = 0;
};
AnimationPlan openAnimationPlan(int style, int durationMs);
AnimationPlan closeAnimationPlan(int style);

// Draws step `step` (1 .. steps) of an animation of the composed `frame` into `target`, a
// surface of the same size, and answers the constant alpha the step is shown with.
int drawAnimationStep(const DibSurface& frame, DibSurface& target, bool closing, int style, int step,
                      int steps);

}  // namespace xh
