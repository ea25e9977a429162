// Creating, filling, scrolling and destroying the scrolling views many times leaves the
// process's GDI objects and windows where they were, and its private memory about where it
// was. GetGuiResources does not answer under Wine, so the counts come from gui_counts: every
// GDI handle-table slot is asked whether it holds a live object of this process, and every
// window tree is walked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/gui_counts.h"
#include "support/pictures.h"
#include "support/ui_driver.h"
#include "ui/controls/cell_list.h"
#include "ui/core/tile_grid.h"

namespace xh {
namespace {

using test::TestWindow;

constexpr int kRounds = 100;
// Room for allocator caches; one leaked decoded card picture per item would be 3.6 MB a round.
constexpr std::size_t kMemorySlack = 24u << 20;

struct Pictures {
  std::string card = test::solidPicture(130, 70, rgb(200, 60, 140));
  std::string tag = test::solidPicture(23, 14, rgb(230, 80, 60));
  std::string thumb = test::solidPicture(38, 38, rgb(60, 160, 220));
  std::string rowSkin = test::solidPicture(9, 90, rgb(30, 34, 70));
  std::string buttonSkin = test::solidPicture(12, 84, rgb(90, 90, 90));
};

// One round: a 100-card grid and a 200-row list, filled, hovered, scrolled both ways with the
// wheel and the bars, then destroyed.
void oneRound(TestWindow& w, const Pictures& p) {
  auto grid = std::make_unique<TileGrid>();
  TileGridOptions go;
  go.tileWidth = 138;
  go.tileHeight = 96;
  go.gap = 8;
  go.tileLayout = 2;
  grid->create(w.hwnd(), 10, 10, 597, 470, go);
  grid->textEffect(kEffectOutline);
  std::vector<TileItem> cards;
  for (int n = 1; n <= 100; ++n) cards.push_back({p.card, L"主播 " + std::to_wstring(n), n});
  grid->items(std::move(cards));

  auto list = std::make_unique<CellList>();
  CellListOptions lo;
  lo.rowHeight = 55;
  lo.rowSkinPicture = p.rowSkin;
  lo.buttonSkinPicture = p.buttonSkin;
  list->create(w.hwnd(), 620, 10, 300, 470, lo);
  for (int n = 1; n <= 200; ++n) {
    const int row = list->addRow(n);
    list->addImageCell(row, p.tag, 4, 9, 23, 14);
    list->addTextCell(row, L"活动 " + std::to_wstring(n), argb(0xFFFFFF), 30, 10, 180, 20);
    list->addButtonCell(row, L"领取", argb(0xFFFFFF), 220, 15, 50, 22);
    for (int k = 0; k < 5; ++k) list->addImageCell(row, p.thumb, 30 + 41 * k, 30, 38, 20, k);
  }
  list->repaint();

  // Queued and then dispatched together: the round is about resources, not timing.
  const HWND window = w.hwnd();
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 60));
  w.host().input().focus(grid.get(), false);
  for (int delta : {-120, -120, -360, 240}) SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
  grid->scrollBar().value(grid->scrollBar().maximum());
  grid->scrollTo(grid->scrollBar().value());
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(700, 60));
  w.host().input().focus(list.get(), false);
  for (int delta : {-120, -120, -1200, 360}) SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
  list->scrollBar().value(500);
  list->setScroll(500);
  w.ui().pump(5);

  list->destroy();
  grid->destroy();
  w.ui().pump(5);
}

TEST(ScrollResources, CreateFillScrollDestroyLeavesCountsWhereTheyStarted) {
  TestWindow w(TestWindow::plainHost(rgb(24, 28, 40)), {40, 40, 940, 500});
  const Pictures pictures;
  oneRound(w, pictures);  // first use of fonts, formats and the thread's caches
  const test::GuiCounts before = test::gui_counts();
  for (int round = 0; round < kRounds; ++round) oneRound(w, pictures);
  const test::GuiCounts after = test::gui_counts();
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_LT(after.privateBytes, before.privateBytes + kMemorySlack)
      << "grew by " << (after.privateBytes - before.privateBytes) / 1024 << " KiB over " << kRounds << " rounds";
}

}  // namespace
}  // namespace xh
