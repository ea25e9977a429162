xh_bench(menu menu_bench.cpp)
