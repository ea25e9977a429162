xh_win_test(ui_controls label_control_test.cpp ../../support/ui_driver.cpp ../../support/recording_control.cpp)
