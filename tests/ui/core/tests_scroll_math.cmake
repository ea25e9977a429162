xh_neutral_test(scroll_math_test.cpp)
