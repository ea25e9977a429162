xh_win(drawing.cpp gdi_handles.cpp)
xh_win(control.cpp host_window.cpp input_router.cpp compositor.cpp window_chrome.cpp redraw_queue.cpp)
