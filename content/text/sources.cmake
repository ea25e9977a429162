xh_neutral(text.cpp regex_matcher.cpp md5.cpp)
xh_win(encoding_win.cpp image_reencode_win.cpp mouse_input_win.cpp)
xh_native_only(encoding_posix.cpp)
