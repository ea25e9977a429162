xh_win_test(ui_scroll tile_grid_test.cpp)
