#pragma once
// The live page's tile grid as the main window sets it up (597 x 470 at 144, 42 in a 742 x 547
// window; 138 x 96 tiles, 100 cards of 130 x 70 pictures, white captions outlined in black),
// for the scroll gallery, the tile-grid tests and the scroll benchmark alike.
#include <string>
#include <vector>

#include "app/live_page.h"
#include "tests/support/pictures.h"
#include "ui/core/tile_grid.h"

namespace xh::test {

// A 130 x 70 card picture: a diagonal blend of two hues that differ from card to card.
inline std::string cardPicture(int n) {
  const int r = 60 + (n * 37) % 160, g = 50 + (n * 71) % 150, b = 90 + (n * 53) % 140;
  return encodedBmp(130, 70, [=](int x, int y) {
    const int t = (x + y * 2) * 255 / (130 + 140);
    return rgb(r + (255 - r) * t / 510, g * (255 - t) / 255 + 20, b + (60 * t) / 255);
  });
}

inline std::vector<TileItem> liveCards(int count = 100) {
  static const wchar_t* const platforms[] = {L"斗鱼", L"虎牙", L"战旗", L"熊猫",
                                             L"龙珠", L"全民", L"触手", L"哔哩哔哩"};
  std::vector<TileItem> cards;
  for (int n = 1; n <= count; ++n) {
    cards.push_back({cardPicture(n), std::wstring(platforms[n % 8]) + L" · 主播" + std::to_wstring(n), n});
  }
  return cards;
}

inline void configureLiveGrid(TileGrid& grid, HWND window, int cards = 100) {
  create_live_grid(grid, window);
  grid.items(liveCards(cards));
}

}  // namespace xh::test
