
xh_win_test(ui_core stretched_picture_test.cpp)

