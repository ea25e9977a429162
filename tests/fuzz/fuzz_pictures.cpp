// Pictures from the web read without GDI+: the plain bitmap reader.
#include "fuzz/fuzz_input.h"
#include "ui/core/plain_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  if (const auto read = readPlainBmp(fuzz::whole(data, size))) {
    XH_FUZZ_CHECK(read->width > 0 && read->height > 0);
    XH_FUZZ_CHECK(read->pixels.size() == static_cast<std::size_t>(read->width) * static_cast<std::size_t>(read->height));
  }
  return 0;
}
