xh_win_test(ui_scroll cell_list_test.cpp)
xh_win_test(ui_scroll scroll_gallery_test.cpp)
xh_win_test(ui_scroll scroll_resources_test.cpp)
