xh_neutral(plain_bmp.cpp)
