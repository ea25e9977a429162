xh_win(drawing.cpp gdi_handles.cpp control_font.cpp)
xh_win(control.cpp host_window.cpp redraw_queue.cpp)
