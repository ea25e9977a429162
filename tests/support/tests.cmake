# The support every Windows test program shares: the message driver (ui_driver), the recording
# control, the counts of live GUI objects, the menu script, the content server's process, a
# screen reader's view of a window (accessible_walk), the screenshots and the picture, fixture
# and program-session helpers (header-only). One library, linked into every test program by
# xh_win_test, so registrations list only their own test files.
if(WIN32)
  add_library(xh_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/ui_driver.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/recording_control.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/gui_counts.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/menu_script.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/content_server_process.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/accessible_walk.cpp)
  target_include_directories(xh_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(xh_test_support PUBLIC xh_win gtest)
  target_compile_definitions(xh_test_support PRIVATE XH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
