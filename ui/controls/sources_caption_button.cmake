xh_win(caption_button.cpp)
