xh_win(cell_list.cpp)
