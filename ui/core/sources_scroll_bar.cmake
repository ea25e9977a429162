xh_win(scroll_bar.cpp)
