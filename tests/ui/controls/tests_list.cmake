xh_neutral_test(list_model_test.cpp menu_layout_test.cpp)
xh_win_test(ui_list popup_menu_test.cpp ../../support/ui_driver.cpp ../../support/menu_script.cpp)
