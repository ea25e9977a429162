#pragma once
// Where an icon and a line of text go inside a content rectangle: the button places its icon
// and caption this way, and so do the tile grid and the list for their tiles. Platform-neutral.
//
// Placements (W x H is the content rectangle; g is the gap; the offsets move the pair):
//   0 icon, text      one line, the pair centred       4 icon at the left, text after it
//   1 text, icon      one line, the pair centred       5 text at the left, icon at the right
//   2 icon over text  the pair centred vertically      6 icon at the top, text below it
//   3 icon and text centred on the same point
// Any other value places as 0. The text's rectangle is two pixels wider than measured, so the
// measured text never wraps in it; placements 4 and 5 give the text the rest of the width.
#include "ui/primitives/geometry.h"

namespace xh {

struct IconTextLayout {
  int placement = 0;
  float offsetX = 0, offsetY = 0;
  float gap = 0;
};

struct IconTextPlaces {
  RectF icon, text;
};

// iconWidth x iconHeight is the icon's size, textWidth x textHeight the measured text's.
constexpr IconTextPlaces placeIconAndText(const IconTextLayout& layout, const RectF& content, float iconWidth,
                                          float iconHeight, float textWidth, float textHeight) {
  const float W = content.width, H = content.height;
  const float iw = iconWidth, ih = iconHeight, tw = textWidth, th = textHeight;
  const float ox = layout.offsetX, oy = layout.offsetY, gap = layout.gap;
  float ix = 0, iy = oy + (H - ih) / 2, tx = 0, ty = oy + (H - th) / 2, textRoom = tw + 2;
  switch (layout.placement) {
    case 1:
      tx = ox + (W - (tw + gap + iw)) / 2;
      ix = tx + tw + gap;
      break;
    case 2:
      ix = ox + (W - iw) / 2;
      tx = ox + (W - tw) / 2;
      iy = oy + (H - ih - gap - th) / 2;
      ty = iy + ih + gap;
      break;
    case 3:
      ix = ox + (W - iw) / 2;
      tx = ox + (W - tw) / 2;
      break;
    case 4:
      ix = ox;
      tx = ix + iw + gap;
      textRoom = W - tx;
      break;
    case 5:
      tx = 0;
      textRoom = W - iw - gap - ox;
      ix = textRoom + gap;
      break;
    case 6:
      ix = ox + (W - iw) / 2;
      tx = ox + (W - tw) / 2;
      iy = oy;
      ty = iy + ih + gap;
      break;
    default:
      ix = ox + (W - (iw + gap + tw)) / 2;
      tx = ix + iw + gap;
      break;
  }
  return {{content.x + ix, content.y + iy, iw, ih}, {content.x + tx, content.y + ty, textRoom, th}};
}

}  // namespace xh
