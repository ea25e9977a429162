xh_neutral(endpoints.cpp)
