xh_win_test(ui_core window_look_test.cpp ../../support/ui_driver.cpp ../../support/recording_control.cpp)
xh_win_test(ui_core window_look_demo.cpp ../../support/ui_driver.cpp)
