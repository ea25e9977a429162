xh_win_test(ui_core image_box_test.cpp)
