xh_neutral(text.cpp gbk_regex.cpp regex_matcher.cpp md5.cpp encoding.cpp)
xh_win(image_reencode_win.cpp mouse_input_win.cpp)
