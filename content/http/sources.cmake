xh_neutral(url_parts.cpp http_headers.cpp)
xh_win(http_client.cpp)
