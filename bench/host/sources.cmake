xh_bench(host host_bench.cpp)
