xh_neutral_test(geometry_test.cpp)
xh_win_test(ui_core drawing_test.cpp drawing_gallery_test.cpp)
