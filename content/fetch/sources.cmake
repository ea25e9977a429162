xh_win(md5_hex.cpp echo_time.cpp task_pool.cpp live_fetch.cpp news_fetch.cpp feed_fetch.cpp home_fetch.cpp picture_fetch.cpp)
