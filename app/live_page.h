#pragma once
// The live page: the search's overlay and state on the UI thread, the cards drawn on a pool
// thread and handed to `live_canvas` in one call, the card details in the status line and the
// double click that opens a channel.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/content_on_screen.h"
#include "content/live_search.h"
#include "ui/core/tile_grid.h"

namespace xh {

struct MainWindow;

inline constexpr int kCardWidth = 130, kCardHeight = 70;
inline constexpr char kStatusTimerName[] = "xhzl";
inline constexpr UINT kStatusShownMs = 3000;

// Draws one card per result on the calling thread (a pool thread in the program) with the
// given font family: picture or a neutral placeholder, the dark strips, audience, anchor and
// the platform's tag and icon. pictures[k] belongs to result k + 1. With `tiles` (the live
// grid's drawer, made on the UI thread), each card's tile is drawn too, so that the grid only
// copies it when the list arrives.
std::vector<TileItem> draw_live_cards(const LiveResults& results, const std::vector<std::string>& pictures,
                                      std::string_view font_family, const TileDrawer* tiles = nullptr);

// For tests: the link the last card click chose.
const std::string& hovered_live_link();

}  // namespace xh
