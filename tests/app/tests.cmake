xh_win_test(app shell_test.cpp single_instance_test.cpp)
