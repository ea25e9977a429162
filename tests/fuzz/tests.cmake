# The short fuzz pass: every target of scripts/fuzz for a few seconds each, in the native
# build. The fuzz targets need clang++ (libFuzzer); without it the pass is not registered.
if(NOT WIN32)
  find_program(XH_CLANGXX clang++)
  if(XH_CLANGXX)
    add_test(NAME fuzz_short COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz 3)
    set_tests_properties(fuzz_short PROPERTIES TIMEOUT 1200)
  else()
    message(STATUS "clang++ not found: the short fuzz pass is left out")
  endif()
endif()
