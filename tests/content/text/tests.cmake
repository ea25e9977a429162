xh_neutral_test(text_test.cpp encoding_test.cpp regex_matcher_test.cpp md5_test.cpp)
