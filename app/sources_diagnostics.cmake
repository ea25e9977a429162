xh_win(process_counts.cpp diagnostics.cpp)
