/*
 * Tests encode_feed, decode_feed and feed_tag. An encoded feed is a hex body, two digits per plain
 * byte, followed by a tag of nine upper-case digits taken from the MD5 digest of the key; each
 * rejected feed decodes to an empty string. The digest function can be replaced, which lets the
 * tests make tagging and decoding run without a digest.
 */
#include "content/feed_cipher.h"

#include <gtest/gtest.h>

#include "content/endpoints.h"

namespace xh {
namespace {

// Lowers only ASCII A to Z and leaves every other byte as it is.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// Always returns an empty digest, whatever it is given.
std::string no_digest(std::string_view, bool, bool) { return {}; }

TEST(FeedCipher, RoundTrip) {
  const std::string plain = "活动1丨副标题丨http://a.example/1\r\n活动2丨丨提示文字";
  const std::string feed = encode_feed(plain, FEED_KEY);
  // Each plain byte becomes two hex digits, so a 3-byte text gives 6 digits plus the tag.
  EXPECT_EQ(feed.size(), plain.size() * 2 + FEED_TAG_LENGTH);
  EXPECT_EQ(decode_feed(feed, FEED_KEY), plain);
}

TEST(FeedCipher, TagIsNineUpperCaseDigitsOfTheKeyDigest) {
  const std::string digest = md5_hex_portable(FEED_KEY, true);
  // FEED_TAG_POSITION counts from 1, hence the minus one.
  EXPECT_EQ(feed_tag(FEED_KEY), digest.substr(FEED_TAG_POSITION - 1, 9));
  EXPECT_EQ(feed_tag(FEED_KEY, no_digest), "");
}

TEST(FeedCipher, RejectedFeedsGiveNoText) {
  const std::string good = encode_feed("abc", FEED_KEY);
  const std::string tag = feed_tag(FEED_KEY);
  struct Case {
    const char* what;
    std::string feed;
  } cases[] = {
      {"made with another key", encode_feed("abc", "zz")},
      {"tag in lower case", good.substr(0, good.size() - 9) + lower(tag)},
      {"shorter than a tag", tag.substr(1)},
      {"empty", ""},
      {"body not hex", "0G" + tag},
      {"body with a space", "41 42" + tag},
  };
  // Each case must decode to an empty string; the lower-case tag is rejected, while a lower-case
  // body is accepted in the test below.
  for (const Case& c : cases) EXPECT_EQ(decode_feed(c.feed, FEED_KEY), "") << c.what;
  // With no digest available, even a good feed decodes to nothing.
  EXPECT_EQ(decode_feed(good, FEED_KEY, no_digest), "") << "crypto provider unavailable";
}

// What an editor leaves at the end of a saved feed; the feed tool ignores it too.
TEST(FeedCipher, WhiteSpaceAfterTheTagIsIgnored) {
  const std::string good = encode_feed("abc", FEED_KEY);
  for (const char* tail : {"\r\n", "\n", "  ", "\t", " \r\n\r\n"}) {
    EXPECT_EQ(decode_feed(good + tail, FEED_KEY), "abc") << testing::PrintToString(std::string(tail));
  }
  // Only white space may follow the tag; any other character rejects the whole feed.
  EXPECT_EQ(decode_feed(good + "x", FEED_KEY), "") << "anything else after the tag";
}

TEST(FeedCipher, TagAloneIsAnEmptyFeed) {
  // An empty body decodes to the same empty string as a rejected feed.
  EXPECT_EQ(decode_feed(feed_tag(FEED_KEY), FEED_KEY), "");
}

TEST(FeedCipher, LowerCaseDigitsDecodeLikeUpperCase) {
  const std::string feed = encode_feed("星河 Helper", FEED_KEY);
  const std::string body = feed.substr(0, feed.size() - 9);
  EXPECT_EQ(decode_feed(lower(body) + feed_tag(FEED_KEY), FEED_KEY), "星河 Helper");
}

TEST(HexToBytes, PairsAndAnOddLastDigit) {
  struct Case {
    const char* hex;
    std::string bytes;
  } cases[] = {
      {"", ""},
      {"41", "A"},
      {"4a4A", "JJ"},
      {"414", std::string("A\x04")},
      {"F", "\x0F"},
      {"00ff", std::string("\x00\xFF", 2)},
      {"4G", ""},
      {"-1", ""},
  };
  // Pairs become bytes and an odd last digit becomes a byte of its own, so "414" gives 0x41 then
  // 0x04; any character that is not a hex digit makes the whole result empty.
  for (const Case& c : cases) EXPECT_EQ(hex_to_bytes(c.hex), c.bytes) << c.hex;
  EXPECT_TRUE(is_strict_hex("00aF"));
  // Strict hex needs an even length and only hex digits, so "00a" fails on length and "0x" on the
  // x.
  EXPECT_FALSE(is_strict_hex("00a"));
  EXPECT_FALSE(is_strict_hex("0x"));
}

TEST(FeedCipher, OddLengthBodyKeepsItsLastDigitAsAByte) {
  const std::string feed = encode_feed("AB", FEED_KEY);
  const std::string body = feed.substr(0, feed.size() - 9);
  // The first two digits encode 'A'; the third is the high digit of the encoded 'B'.
  const std::string odd = body.substr(0, 3);  // "A" and the high digit of "B"
  const std::string plain = decode_feed(odd + feed_tag(FEED_KEY), FEED_KEY);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0], 'A');
  // The lone digit is read as a byte worth that digit, and the mask is then XORed onto it, like
  // every other byte of the body.
  EXPECT_EQ(static_cast<unsigned char>(plain[1]),
            static_cast<unsigned char>((('B' ^ FEED_XOR_MASK) >> 4) ^ FEED_XOR_MASK));
}

}  // namespace
}  // namespace xh
