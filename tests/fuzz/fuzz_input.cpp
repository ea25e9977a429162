/*
 * Prints the broken condition's text to standard error, then aborts so the fuzzer keeps the input.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace xh::fuzz {

void invariant_broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace xh::fuzz
