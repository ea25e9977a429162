xh_win_test(ui_core image_box_test.cpp ../../support/ui_driver.cpp ../../support/recording_control.cpp)
