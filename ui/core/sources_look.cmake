xh_win(window_look.cpp)
