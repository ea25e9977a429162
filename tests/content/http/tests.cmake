xh_neutral_test(url_parts_test.cpp http_headers_test.cpp)
xh_win_test(content_http http_client_test.cpp)
