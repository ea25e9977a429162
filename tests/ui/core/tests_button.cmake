xh_win_test(ui_core button_test.cpp)
