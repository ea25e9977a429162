xh_neutral(scroll_math.cpp)
