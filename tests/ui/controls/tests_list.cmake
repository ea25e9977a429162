xh_neutral_test(list_model_test.cpp menu_layout_test.cpp)
xh_win_test(ui_list list_control_test.cpp popup_menu_test.cpp list_menu_gallery.cpp)
# Its own program: a hundred menu cascades take minutes under Wine.
xh_win_test(ui_list_resources list_menu_resources_test.cpp)
