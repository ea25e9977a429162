xh_win_test(support gui_counts_test.cpp)
