xh_win(image_box.cpp)
