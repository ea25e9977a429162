xh_neutral_test(utf16_test.cpp)
