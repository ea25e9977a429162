#pragma once
// The activity page: the feed's rows put into `activity_list` on the UI thread, the row
// background, and the double click on a text cell that opens the activity's link or shows its
// notice in a message box.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/content_on_screen.h"
#include "app/content_pictures.h"
#include "ui/controls/cell_list.h"

namespace xh {

inline constexpr char kActivityClickTimerName[] = "列表框";
inline constexpr wchar_t kNoticeCaption[] = L"zu";

// Puts the records into the list (UI thread): tag picture and two texts per row, the click
// handler, the overlay hidden if the activity page shows.
void show_activity_rows(std::vector<std::string> records);
// Adds item picture `picture` (1..5) to row `row` (UI thread), decoded at the cell's size by
// the feed's thread.
void add_activity_picture(int row, int picture, ReadyPicture ready);

int paint_activity_row_background(CellList& list, int row, int scroll_offset, GpGraphics* g);
void on_activity_cell_clicked(CellList& list, int row, int kind, std::intptr_t data);

const std::vector<std::string>& activity_rows();
// Whether the feed's rows, or the word that none came, reached the list.
bool activity_rows_arrived();

}  // namespace xh
