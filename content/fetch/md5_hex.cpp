/*
 * Hashes bytes with MD5 on the CryptoAPI's RSA provider and writes the 16-byte digest as
 * hexadecimal. Any failure of the provider gives an empty digest, and md5_hex passes that on as
 * empty text.
 */
#include "content/fetch/md5_hex.h"

#include <windows.h>
#include <wincrypt.h>

namespace xh {
namespace {

constexpr DWORD kDigestSize = 16;

std::string digest_bytes(std::string_view bytes) {
  HCRYPTPROV provider = 0;
  // CRYPT_VERIFYCONTEXT gives a context without a key container, which hashing does not need.
  if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return {};
  std::string digest;
  HCRYPTHASH hash = 0;
  if (CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
    BYTE value[kDigestSize];
    DWORD size = kDigestSize;
    // The digest is kept only when hashing, reading and the size check all succeed. Otherwise it
    // stays empty, and the handles are still released.
    if (CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0) &&
        CryptGetHashParam(hash, HP_HASHVAL, value, &size, 0) && size == kDigestSize) {
      digest.assign(reinterpret_cast<const char*>(value), size);
    }
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return digest;
}

}  // namespace

std::string md5_hex(std::string_view bytes, bool upper_case, bool short_form) {
  const std::string digest = digest_bytes(bytes);
  if (digest.empty()) return {};
  const char* digits = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  for (char c : digest) {
    const auto b = static_cast<unsigned char>(c);
    // The high nibble comes first: byte 0xA7 gives "a7".
    hex += digits[b >> 4];
    hex += digits[b & 0x0F];
  }
  // substr(8, 16) is the middle half of the text, which spells digest bytes 4 to 11.
  return short_form ? hex.substr(8, 16) : hex;
}

}  // namespace xh
