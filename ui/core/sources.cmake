# The lower layers living in this folder; files registered with xh_win here are core controls.
xh_layer(primitives drawing.cpp drawing_pictures.cpp engine.cpp top_window.cpp transition_buffer.cpp gdi_handles.cpp
         control_font.cpp geometry.h)
xh_layer(host control.cpp events.h host_types.h host_window.cpp input_router.cpp compositor.cpp
         window_chrome.cpp redraw_queue.cpp)
