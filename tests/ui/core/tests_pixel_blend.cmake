xh_neutral_test(pixel_blend_test.cpp)
