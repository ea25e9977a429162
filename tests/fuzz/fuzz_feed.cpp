// The feed decoder and the rows of deciphered activity and banner feeds.
#include "content/activity_feed.h"
#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/home_feeds.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  const std::string_view input = fuzz::whole(data, size);
  // Any bytes, enciphered and checked, come back unchanged.
  XH_FUZZ_CHECK(decode_feed(encode_feed(input, FEED_KEY), FEED_KEY) == input);

  const std::string plain = decode_feed(input, FEED_KEY);
  if (!plain.empty()) XH_FUZZ_CHECK(encode_feed(plain, FEED_KEY).size() == 2 * plain.size() + FEED_TAG_LENGTH);
  hex_to_bytes(input);
  // A served feed's plain text and the input itself as plain rows.
  for (std::string_view text : {std::string_view(plain), input}) {
    activity_rows_of(text);
    for (const BannerEntry& banner : banner_entries(text)) {
      banner_caption(banner.link_record);
      banner_link(banner.link_record);
    }
  }
  return 0;
}
