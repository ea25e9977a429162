# The control base and the host window with its parts.
xh_win(control.cpp host_window.cpp input_router.cpp compositor.cpp window_chrome.cpp redraw_queue.cpp)
xh_win(window_look.cpp accessibility.cpp)
