xh_win(button.cpp)
