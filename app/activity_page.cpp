#include "app/activity_page.h"

#include "app/main_window.h"
#include "app/navigation.h"
#include "app/page_rules.h"
#include "app/shell.h"
#include "app/shell_open.h"
#include "app/ui_thread.h"
#include "assets/picture_ids.h"
#include "content/activity_feed.h"
#include "content/fetch/feed_fetch.h"
#include "content/text/text.h"
#include "ui/core/drawing.h"

namespace xh {
namespace {

constexpr int kActivityRowHeight = 55;
// The 280-pixel title cell holds 23 characters of the 12-pixel font on one line; a longer
// title would wrap onto the second line under it.
constexpr int kActivityTitleChars = 23;
constexpr float kFirstPictureX = 370, kPictureStep = 41, kPictureY = 8, kPictureSide = 38;
static_assert(kActivityPicture.shown_width == kPictureSide && kActivityPicture.shown_height == kPictureSide);

struct ActivityState {
  std::vector<std::string> rows;
  int row_count = 0;
  bool arrived = false;
  ClickWindow clicks;
};

ActivityState& activity() {
  static ActivityState s;
  return s;
}

void end_activity_click_window(HWND, UINT, UINT_PTR, DWORD) {
  activity().clicks.expire();
  stop_named_timer(main_window().window, kActivityClickTimerName);
}

void finish_activity_feed() {
  CellList& list = main_window().activity_list;
  list.setRowBackgroundPainter(paint_activity_row_background);
  list.setRowPainter([](CellList&, int, int, GpGraphics*) {});
  list.repaint();
}

}  // namespace

const std::vector<std::string>& activity_rows() { return activity().rows; }
bool activity_rows_arrived() { return activity().arrived; }

void show_activity_rows(std::vector<std::string> records) {
  MainWindow& w = main_window();
  CellList& list = w.activity_list;
  ActivityState& s = activity();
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
  s.rows = std::move(records);
  s.row_count = static_cast<int>(s.rows.size());
  list.setClickHandler(on_activity_cell_clicked);
  s.arrived = true;
  show_page_loading_state();
}

void add_activity_picture(int row, int picture, ReadyPicture ready) {
  CellList& list = main_window().activity_list;
  if (!list.validRow(row) || picture < 1 || picture > ACTIVITY_PICTURE_COUNT) return;
  Cell cell;
  cell.rect = {kFirstPictureX + kPictureStep * static_cast<float>(picture - 1), kPictureY, kPictureSide, kPictureSide};
  cell.kind = kCellImage;
  cell.image = std::move(ready.bytes);
  if (ready.decoded) cell.decoded = std::move(*ready.decoded);
  cell.decodeTried = true;
  list.addCell(row, std::move(cell));
  if (picture == ACTIVITY_PICTURE_COUNT) list.repaint();
}

DWORD WINAPI load_activity_feed(void*) {
  ActivityFeedSink sink;
  bool rows_handed = false;
  sink.rows = [&rows_handed](std::vector<std::string> records) {
    rows_handed = true;
    post_to_ui([records = std::move(records)]() mutable { show_activity_rows(std::move(records)); });
  };
  sink.picture = [](int row, int picture, std::string bytes) {
    ReadyPicture ready = ready_for_cell(std::move(bytes), kActivityPicture);
    post_to_ui([row, picture, ready = std::move(ready)]() mutable { add_activity_picture(row, picture, std::move(ready)); });
  };
  fetch_activity_feed(sink);
  // Also without a feed the list gets its handlers and the overlay goes.
  if (!rows_handed) post_to_ui([] { show_activity_rows({}); });
  post_to_ui(finish_activity_feed);
  return 0;
}

int paint_activity_row_background(CellList& list, int row, int, GpGraphics* g) {
  const RectF rect = list.rowRect(row);
  const RgbValue colour = list.rowState(row) == 4 ? rgb(73, 128, 202) : rgb(239, 244, 250);
  fillRectInSurface(g, list.surface(), rect, argb(colour, 255));
  return -1;
}

void on_activity_cell_clicked(CellList&, int row, int kind, std::intptr_t) {
  if (kind != kCellText) return;
  ActivityState& s = activity();
  HWND window = main_window().window;
  start_named_timer(window, kActivityClickTimerName, ACTIVITY_CLICK_WINDOW_MS, end_activity_click_window);
  if (!s.clicks.click()) return;
  if (s.row_count == 0 || row < 1 || row > static_cast<int>(s.rows.size())) return;
  const std::string action = activity_row(s.rows[static_cast<std::size_t>(row - 1)]).action;
  if (looks_like_chinese_text(action)) {
    MessageBoxW(window, widen(message_box_text(action)).c_str(), kNoticeCaption, MB_ICONINFORMATION | MB_OK);
  } else {
    shell_open(action);
  }
}

}  // namespace xh
