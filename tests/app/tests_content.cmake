xh_win_test(app_content ui_thread_test.cpp live_cards_test.cpp live_page_test.cpp)
