xh_neutral(pixel_blend.cpp)
