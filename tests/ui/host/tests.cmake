xh_win_test(ui_core control_test.cpp host_window_test.cpp input_router_test.cpp compositor_test.cpp)
xh_win_test(ui_core paint_scope_test.cpp control_life_test.cpp)
xh_win_test(ui_core window_look_test.cpp accessibility_test.cpp)
xh_win_demo(window_look window_look_demo.cpp)
