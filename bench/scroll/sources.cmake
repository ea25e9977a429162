xh_bench(scroll scroll_bench.cpp)
