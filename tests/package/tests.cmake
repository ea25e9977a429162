# The program as users get it: scripts/package run on the local build (which reads only
# 127.0.0.1), then the installer, the portable zip's program, the version resource and the crash
# reports checked in one fresh Wine prefix (package_test.sh): made once by the setup test,
# removed by the cleanup test.
if(WIN32 AND XH_PROGRAM_TESTS)
  add_executable(xh_package_check ${CMAKE_CURRENT_LIST_DIR}/package_check.cpp)
  target_link_libraries(xh_package_check PRIVATE xh_neutral gtest shell32 ole32 uuid version advapi32)
  target_include_directories(xh_package_check PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(xh_package_check PRIVATE ${XH_TEST_OPTIONS})
  add_dependencies(xh_package_check xinghe)
  set(script bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR}/package-test)
  add_test(NAME xh_package_prefix COMMAND ${script} setup $<TARGET_FILE:xinghe>)
  add_test(NAME xh_package_installer COMMAND ${script} installer $<TARGET_FILE:xh_package_check>)
  add_test(NAME xh_package_portable COMMAND ${script} portable $<TARGET_FILE:xh_package_check>)
  add_test(NAME xh_package_cleanup COMMAND ${script} cleanup)
  set_tests_properties(xh_package_prefix PROPERTIES FIXTURES_SETUP xh_package TIMEOUT 600)
  set_tests_properties(xh_package_cleanup PROPERTIES FIXTURES_CLEANUP xh_package TIMEOUT 120)
  set_tests_properties(xh_package_installer xh_package_portable PROPERTIES FIXTURES_REQUIRED xh_package
                       TIMEOUT 600)
  set_tests_properties(xh_package_prefix xh_package_installer xh_package_portable xh_package_cleanup
                       PROPERTIES RESOURCE_LOCK xh_package_prefix)
endif()
