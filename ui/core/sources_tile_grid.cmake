xh_win(tile_grid.cpp)
