xh_bench(button button_bench.cpp)
