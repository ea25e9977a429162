xh_neutral_test(
  endpoints_test.cpp
  feed_cipher_test.cpp
  feed_check_test.cpp
  activity_feed_test.cpp
  home_feeds_test.cpp
  news_test.cpp
  live_search_test.cpp
  live_card_text_test.cpp
  latency_test.cpp
  fixture_files_test.cpp
  robustness_test.cpp
  picture_check_test.cpp
)

# The feed tool, as a shell would use it (native build only).
if(NOT WIN32)
  add_test(NAME xhfeed_tool COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/xhfeed_test.sh $<TARGET_FILE:xhfeed>)
  add_test(NAME xhprobe_tool COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/xhprobe_test.sh $<TARGET_FILE:xhprobe>
           $<TARGET_FILE:xhfeed>)
  set_tests_properties(xhprobe_tool PROPERTIES TIMEOUT 300)
endif()
