xh_app(main.cpp)
xh_win(shell.cpp main_window.cpp cache.cpp engine_start.cpp content_on_screen.cpp ui_thread.cpp
       shell_open.cpp live_page.cpp activity_page.cpp home_content.cpp navigation.cpp
       skins_about.cpp crash_report.cpp content_pictures.cpp worker_thread.cpp reader_names.cpp)
xh_neutral(size_text.cpp link_check.cpp page_rules.cpp)
