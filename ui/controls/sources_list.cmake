xh_neutral(list_model.cpp menu_layout.cpp)
xh_win(list_control.cpp menu_item_control.cpp popup_menu.cpp)
