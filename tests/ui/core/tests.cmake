xh_neutral_test(geometry_test.cpp)
xh_win_test(ui_core drawing_test.cpp drawing_gallery_test.cpp)
xh_win_test(ui_core control_test.cpp host_window_test.cpp ../../support/ui_driver.cpp ../../support/recording_control.cpp
            ../../support/gui_counts.cpp)
