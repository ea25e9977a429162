xh_bench(live_page live_page_bench.cpp ../../tests/support/content_server_process.cpp)
if(WIN32)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL target_link_libraries bench_live_page PRIVATE xh_test_support)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL target_compile_definitions bench_live_page PRIVATE
                 XH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" XH_PROGRAM_PATH="${CMAKE_BINARY_DIR}/xinghe.exe")
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL add_dependencies bench_live_page xinghe xh_open_recorder)
endif()
