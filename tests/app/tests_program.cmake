# The real xinghe.exe started against the content server and driven from outside. Off by
# default for now: from a clean clone the run does not finish within CTest's time limit
# (it passes in a worktree that has run the program before); -DXH_PROGRAM_TESTS=ON builds it.
option(XH_PROGRAM_TESTS "end-to-end tests of the real program" OFF)
if(XH_PROGRAM_TESTS)
  xh_win_test(program program_end_to_end_test.cpp ../content/http/content_server_process.cpp)
  if(WIN32)
    add_executable(xh_open_recorder WIN32 ${CMAKE_CURRENT_LIST_DIR}/open_recorder.cpp)
    target_link_options(xh_open_recorder PRIVATE -municode)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL add_dependencies xh_program_tests xh_open_recorder)
  endif()
endif()
