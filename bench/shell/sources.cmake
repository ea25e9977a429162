xh_bench(shell shell_bench.cpp)
