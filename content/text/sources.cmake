xh_neutral(text.cpp gbk_regex.cpp regex_matcher.cpp md5.cpp)
# encoding.cpp is platform-neutral but sits on to_utf16, so it goes beside each platform's twin.
xh_win(encoding_win.cpp encoding.cpp image_reencode_win.cpp mouse_input_win.cpp)
xh_native_only(encoding_posix.cpp encoding.cpp)
