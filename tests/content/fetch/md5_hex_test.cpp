/*
 * Checks md5_hex against known digests of "" and "abc", in lower and upper case and in the short
 * form. It then compares md5_hex with md5_hex_portable on assorted inputs, and uses it as the
 * digest function that decode_feed takes.
 */
#include "content/fetch/md5_hex.h"

#include <gtest/gtest.h>

#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/text/md5.h"

namespace xh {
namespace {

TEST(Md5Hex, KnownDigestsInBothCasesAndShortForm) {
  EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(md5_hex("", true), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The short form is the middle 16 hex characters of the full digest: characters 9 to 24 of
  // 900150983cd24fb0d6963f7d28e17f72.
  EXPECT_EQ(md5_hex("abc", false, true), "3cd24fb0d6963f7d");
}

TEST(Md5Hex, AgreesWithThePortableDigest) {
  std::string large;
  // Since 31 is odd, i * 31 % 256 walks through all 256 byte values, and 300000 bytes span many
  // 64-byte blocks.
  for (int i = 0; i < 300000; ++i) large += static_cast<char>(i * 31 % 256);
  const std::string inputs[] = {FEED_KEY, "星河助手", std::string("\0\xFF\x80", 3), large};
  for (const std::string& in : inputs) {
    EXPECT_EQ(md5_hex(in, true), md5_hex_portable(in, true));
    EXPECT_EQ(md5_hex(in, false, true), md5_hex_portable(in, false, true));
  }
}

TEST(Md5Hex, DecodesFeedsTaggedWithTheProgramsKey) {
  const std::string plain = "标题丨副标题丨http://a.example/";
  EXPECT_EQ(decode_feed(encode_feed(plain, FEED_KEY), FEED_KEY, md5_hex), plain);
  // A feed encoded with a different key decodes to an empty string.
  EXPECT_EQ(decode_feed(encode_feed(plain, "zz"), FEED_KEY, md5_hex), "");
}

}  // namespace
}  // namespace xh
