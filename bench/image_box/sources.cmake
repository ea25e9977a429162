xh_bench(image_box image_box_bench.cpp)
