xh_win(window_caption_items.cpp)
