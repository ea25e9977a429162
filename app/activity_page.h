#pragma once
// The activity page: the feed's rows put into `activity_list` on the UI thread, the row
// background, and the double click on a text cell that opens the activity's link or shows its
// notice in a message box.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/content_pictures.h"
#include "app/page_rules.h"
#include "app/ui_thread.h"
#include "app/worker_thread.h"
#include "ui/controls/cell_list.h"

namespace xh {

inline constexpr char kActivityClickTimerName[] = "列表框";
inline constexpr wchar_t kNoticeCaption[] = L"zu";

class MainWindow;

int paint_activity_row_background(CellList& list, int row, int scroll_offset, GpGraphics* g);

// The activity page: the feed's thread, started on the first visit, and the rows it brought.
class ActivityPage {
 public:
  explicit ActivityPage(MainWindow& window) : w_(window) {}
  // The feed's thread is waited for as the page ends.
  ActivityPage(const ActivityPage&) = delete;
  ActivityPage& operator=(const ActivityPage&) = delete;

  // Empties the list and starts the feed's thread, once: later calls do nothing.
  void load_feed_once();

  // Puts the records into the list (UI thread): tag picture and two texts per row, the click
  // handler, the overlay hidden if the activity page shows.
  void show_activity_rows(std::vector<std::string> records);
  // Adds item picture `picture` (1..5) to row `row` (UI thread), decoded at the cell's size by
  // the feed's thread.
  void add_activity_picture(int row, int picture, ReadyPicture ready);

  void on_activity_cell_clicked(CellList& list, int row, int kind, std::intptr_t data);

  const std::vector<std::string>& activity_rows() const { return rows_; }
  // Whether the feed's rows, or the word that none came, reached the list.
  bool activity_rows_arrived() const { return arrived_; }

 private:
  // The feed's thread body.
  void load_activity_feed(const UiPoster& poster);
  void finish_activity_feed();

  MainWindow& w_;
  std::vector<std::string> rows_;
  int row_count_ = 0;
  bool arrived_ = false;
  ClickWindow clicks_;
  bool feed_loaded_ = false;
  WorkerThread feed_thread_;
};

}  // namespace xh
