xh_win_test(ui_controls caption_button_test.cpp ../../support/ui_driver.cpp)
