# The real xinghe.exe started against the content server and driven from outside (about two
# minutes under Wine). -DXH_PROGRAM_TESTS=OFF leaves them out of a quick local run.
option(XH_PROGRAM_TESTS "end-to-end tests of the real program" ON)
if(WIN32)
  # The browser stand-in records what the shell is asked to open (also used by bench/live_page).
  add_executable(xh_open_recorder WIN32 ${CMAKE_CURRENT_LIST_DIR}/open_recorder.cpp)
  target_link_options(xh_open_recorder PRIVATE -municode)
endif()
if(XH_PROGRAM_TESTS)
  xh_win_test(program program_end_to_end_test.cpp program_hostile_sources_test.cpp)
  # The hostile modes of the content server, about seven minutes: a program of their own.
  xh_win_test(program_hostile program_hostile_test.cpp)
  # The program driven by keys alone.
  xh_win_test(program_keys program_keys_test.cpp)
  if(WIN32)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL add_dependencies xh_program_tests xh_open_recorder)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL add_dependencies xh_program_keys_tests xh_open_recorder)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL add_dependencies xh_program_hostile_tests xh_open_recorder)
  endif()
endif()
# A tenth of the soak: the real program driven through every page, dialog, menu and skin; its GDI
# objects, windows and private memory must not grow over a round (bench/soak/run.sh runs it all).
if(WIN32 AND XH_PROGRAM_TESTS AND XH_DIAGNOSTICS)
  add_test(NAME xh_soak_tenth COMMAND bash ${CMAKE_SOURCE_DIR}/bench/soak/run.sh --tenth --check)
  set_tests_properties(xh_soak_tenth PROPERTIES TIMEOUT 600 ENVIRONMENT
    "XH_SOAK_PROGRAM=$<TARGET_FILE:xinghe>;XH_SOAK_DRIVER=$<TARGET_FILE:bench_soak>")
endif()
