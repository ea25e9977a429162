xh_neutral_test(text_test.cpp encoding_test.cpp regex_matcher_test.cpp md5_test.cpp)
xh_win_test(content_text image_reencode_win_test.cpp mouse_input_win_test.cpp)
