xh_bench(look look_bench.cpp)
