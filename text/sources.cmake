# Text conversions both the UI and content use: a neutral header, one implementation per platform.
xh_win_only(utf16_win.cpp)
xh_native_only(utf16_posix.cpp)
