// Fuzz target for find_mo_translation: the input is the catalogue, looked up with fixed keys and
// with keys taken from the input itself. For fuzzing runs it is built with clang's libFuzzer:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DKEST_HOST_TEST -DKEST_LIBFUZZER
//       -I. tests/locale/host/find_mo_fuzz.cpp locale/find_mo_translation.cpp -o find_mo_fuzz
// and in the test suite as a plain program (with sanitizers) that replays the committed corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "locale/locale_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A copy of exactly `size` bytes, so that any read past the end is caught.
  std::vector<uint8_t> copy(data, data + size);
  static const char *const keys[] = {"", "a", "Interrupt", "No such file or directory", "zzzz"};
  volatile size_t sink = 0;
  for (const char *k : keys) {
    const char *t = kest::find_mo_translation(copy.data(), copy.size(), k);
    if (t) sink = sink + std::strlen(t);
  }
  // Keys made of the input's own bytes find its strings when the tables are sane.
  for (size_t at = 20; at + 1 < size && at < 200; at += 37) {
    char key[32];
    size_t n = 0;
    while (n < sizeof key - 1 && at + n < size && data[at + n]) key[n] = char(data[at + n]), ++n;
    key[n] = 0;
    const char *t = kest::find_mo_translation(copy.data(), copy.size(), key);
    if (t) sink = sink + std::strlen(t);
  }
  return 0;
}

#ifndef KEST_LIBFUZZER
#include "tests/host/fuzz_replay_main.h"
#endif
