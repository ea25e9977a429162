xh_win_test(ui_core window_look_test.cpp)
xh_win_demo(window_look window_look_demo.cpp)
