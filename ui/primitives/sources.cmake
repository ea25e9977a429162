# Drawing primitives, handle wrappers, geometry and pixel rows.
xh_win(drawing.cpp drawing_pictures.cpp picture_frames.cpp picture_over_colours.cpp display_scale.cpp engine.cpp top_window.cpp transition_buffer.cpp gdi_handles.cpp control_font.cpp)
xh_neutral(pixel_blend.cpp)
xh_neutral(plain_bmp.cpp)
xh_neutral(scroll_math.cpp)
xh_neutral(key_moves.cpp)
