xh_neutral_test(plain_bmp_test.cpp)
