xh_bench(soak soak_driver.cpp)
