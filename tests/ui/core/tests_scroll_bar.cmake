xh_win_test(ui_scroll scroll_bar_test.cpp)
