// The live-search result parser, the platform table and the card texts.
#include "content/live_card_text.h"
#include "content/live_search.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  const LiveResults results = parse_live_results(fuzz::whole(data, size));
  for (const std::string& link : results.links) platform_short_name(platform_of(link));
  for (const std::string& title : results.titles) card_caption(title);
  for (const std::string& anchor : results.anchors) card_anchor_name(anchor);
  return 0;
}
