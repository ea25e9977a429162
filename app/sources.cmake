xh_app(main.cpp)
xh_win(shell.cpp main_window.cpp cache.cpp engine_start.cpp content_on_screen.cpp)
xh_neutral(size_text.cpp)
