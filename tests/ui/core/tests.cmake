xh_neutral_test(geometry_test.cpp)
xh_win_test(ui_core drawing_test.cpp)
xh_win_test(ui_core control_test.cpp host_window_test.cpp input_router_test.cpp compositor_test.cpp)
