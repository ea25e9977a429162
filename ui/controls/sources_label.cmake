xh_win(label_control.cpp)
