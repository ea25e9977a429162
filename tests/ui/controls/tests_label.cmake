xh_win_test(ui_controls label_control_test.cpp)
