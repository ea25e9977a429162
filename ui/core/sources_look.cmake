xh_layer(host window_look.cpp)
