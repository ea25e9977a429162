# A tenth of the soak: the real program driven from outside must end with flat resource counts.
if(WIN32)
  add_test(NAME soak_tenth COMMAND bash ${CMAKE_SOURCE_DIR}/bench/soak/run.sh --tenth --check)
  set_tests_properties(soak_tenth PROPERTIES
    ENVIRONMENT "XH_SOAK_PROGRAM=$<TARGET_FILE:xinghe>;XH_SOAK_DRIVER=$<TARGET_FILE:bench_soak>"
    TIMEOUT 600)
endif()
