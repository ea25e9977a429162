xh_bench(drawing drawing_bench.cpp)
