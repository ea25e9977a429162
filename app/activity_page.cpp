/*
 * Fills the activity list from a feed fetched on a worker thread. load_feed_once empties the list
 * and starts that thread. The thread posts the rows, and then each picture, to the UI thread,
 * where show_activity_rows and add_activity_picture place them. It posts finish_activity_feed
 * last, which sets the row painters. A click on a text cell goes to on_activity_cell_clicked,
 * which uses the stored records to open the row's action.
 */
#include "app/activity_page.h"

#include "app/main_window.h"
#include "app/navigation.h"
#include "app/shell.h"
#include "app/shell_open.h"
#include "app/ui_thread.h"
#include "assets/picture_ids.h"
#include "content/activity_feed.h"
#include "content/fetch/feed_fetch.h"
#include "content/text/text.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

constexpr int kActivityRowHeight = 55;
// The 280-pixel title cell holds 23 characters of the 12-pixel font on one line; a longer
// title would wrap onto the second line under it.
constexpr int kActivityTitleChars = 23;
// Pictures sit side by side; a step of 41 with a side of 38 leaves a 3-pixel gap between them.
constexpr float kFirstPictureX = 370, kPictureStep = 41, kPictureY = 8, kPictureSide = 38;
// The picture is scaled to kActivityPicture's size on the feed thread, so that size must equal the
// cell's side.
static_assert(kActivityPicture.shown_width == kPictureSide && kActivityPicture.shown_height == kPictureSide);

}  // namespace

void ActivityPage::finish_activity_feed() {
  CellList& list = w_.activity_list;
  list.setRowBackgroundPainter(paint_activity_row_background);
  list.setRowPainter([](CellList&, int, int, GpGraphics*) {});
  list.repaint();
}

void ActivityPage::load_feed_once() {
  if (feed_loaded_) return;
  feed_loaded_ = true;
  CellList& list = w_.activity_list;
  while (list.rowCount() > 0) list.deleteRow(1);
  list.repaint();
  // A feed that cannot start leaves the overlay up.
  feed_thread_ = WorkerThread([this, poster = w_.poster()] { load_activity_feed(poster); });
}

// Records are matched to rows by position: record i becomes row i+1, which the click handler
// relies on.
void ActivityPage::show_activity_rows(std::vector<std::string> records) {
  MainWindow& w = w_;
  CellList& list = w.activity_list;
  list.setRowHeight(kActivityRowHeight);
  const std::string tag(resourceBytes(IDR_ACTIVITY_TAG));
  const ColourWord white = argb(rgb(255, 255, 255));
  for (const std::string& record : records) {
    const ActivityRow fields = activity_row(record);
    const int row = list.addRow(0);
    list.addImageCell(row, tag, 4, 9, 23, 14);
    list.addTextCell(row, widen(cut_chars(fields.title, kActivityTitleChars, ELLIPSIS)), white, 30, 10, 280, 20);
    list.addTextCell(row, widen(fields.subtitle), white, 60, 30, 100, 20);
  }
  list.repaint();
  // The records are kept so a click can read a row's action later; an empty vector also counts as
  // arrived.
  rows_ = std::move(records);
  row_count_ = static_cast<int>(rows_.size());
  list.setClickHandler([this](CellList& l, int row, int kind, std::intptr_t data) {
    on_activity_cell_clicked(l, row, kind, data);
  });
  arrived_ = true;
  show_page_loading_state(w);
}

// Example: picture 3 lands at x = 370 + 41 × 2 = 452. Rows or picture numbers out of range are
// dropped.
void ActivityPage::add_activity_picture(int row, int picture, ReadyPicture ready) {
  CellList& list = w_.activity_list;
  if (!list.validRow(row) || picture < 1 || picture > ACTIVITY_PICTURE_COUNT) return;
  Cell cell;
  cell.rect = {kFirstPictureX + kPictureStep * static_cast<float>(picture - 1), kPictureY, kPictureSide, kPictureSide};
  cell.kind = kCellImage;
  cell.image = std::move(ready.bytes);
  if (ready.decoded) cell.decoded = std::move(*ready.decoded);
  cell.decodeTried = true;
  list.addCell(row, std::move(cell));
  // The list repaints only when the last picture is added, not once per picture.
  if (picture == ACTIVITY_PICTURE_COUNT) list.repaint();
}

void ActivityPage::load_activity_feed(const UiPoster& poster) {
  ActivityFeedSink sink;
  bool rows_handed = false;
  // The sink captures poster and rows_handed by reference, and these live only for this call, so
  // the sink must not outlive fetch_activity_feed.
  sink.rows = [this, &poster, &rows_handed](std::vector<std::string> records) {
    rows_handed = true;
    poster.post([this, records = std::move(records)]() mutable { show_activity_rows(std::move(records)); });
  };
  sink.picture = [this, &poster](int row, int picture, std::string bytes) {
    // Decoding and scaling happen here on the feed thread, so the UI thread only adds the cell.
    ReadyPicture ready = ready_for_cell(std::move(bytes), kActivityPicture);
    poster.post([this, row, picture, ready = std::move(ready)]() mutable {
      add_activity_picture(row, picture, std::move(ready));
    });
  };
  fetch_activity_feed(sink);
  // Also without a feed the list gets its handlers and the overlay goes.
  if (!rows_handed) poster.post([this] { show_activity_rows({}); });
  poster.post([this] { finish_activity_feed(); });
}

int paint_activity_row_background(CellList& list, int row, int, GpGraphics* g) {
  const RectF rect = list.rowRect(row);
  // Rows in state 4 get the blue background; every other state gets the pale one.
  const RgbValue colour = list.rowState(row) == 4 ? rgb(73, 128, 202) : rgb(239, 244, 250);
  fillRectInSurface(g, list.surface(), rect, argb(colour, 255));
  return -1;
}

void ActivityPage::on_activity_cell_clicked(CellList&, int row, int kind, std::intptr_t) {
  if (kind != kCellText) return;
  HWND window = w_.window;
  // Each text click restarts a timer that stops itself and expires the click state after
  // ACTIVITY_CLICK_WINDOW_MS.
  start_named_timer(window, kActivityClickTimerName, ACTIVITY_CLICK_WINDOW_MS, [](HWND window, UINT, UINT_PTR, DWORD) {
    stop_named_timer(window, kActivityClickTimerName);
    if (MainWindow* w = MainWindow::of(window)) w->activity.clicks_.expire();
  });
  if (!clicks_.click()) return;
  // Guards against clicks arriving before records or outside them; row is 1-based, so it indexes
  // rows_ at row − 1.
  if (row_count_ == 0 || row < 1 || row > static_cast<int>(rows_.size())) return;
  const std::string action = activity_row(rows_[static_cast<std::size_t>(row - 1)]).action;
  // An action in Chinese text is shown as a notice; any other action is handed to the shell to
  // open.
  if (looks_like_chinese_text(action)) {
    MessageBoxW(window, widen(message_box_text(action)).c_str(), kNoticeCaption, MB_ICONINFORMATION | MB_OK);
  } else {
    shell_open(action);
  }
}

}  // namespace xh
