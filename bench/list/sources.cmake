xh_bench(list list_bench.cpp)
