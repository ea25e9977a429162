xh_win(drawing.cpp gdi_handles.cpp)
