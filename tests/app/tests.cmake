xh_neutral_test(size_text_test.cpp link_check_test.cpp page_rules_test.cpp)
xh_win_test(app shell_test.cpp single_instance_test.cpp cache_test.cpp)
xh_win_test(app main_window_test.cpp)
xh_win_demo(main_window main_window_demo.cpp)
