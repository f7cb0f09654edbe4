// Fuzz target for the character-set conversion engine: byte 0 picks the source set, byte 1 the
// target, bytes 2 and 3 the input cut and the first output size; the rest is the input. For
// fuzzing runs it is built with clang's libFuzzer:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DKEST_HOST_TEST -DKEST_LIBFUZZER
//       -I. tests/locale/host/charset_fuzz.cpp locale/charset_convert.cpp -o charset_fuzz
// and in the test suite as a plain program (with sanitizers) that replays the committed corpus.
#include <cstdio>
#include <vector>

#include "tests/locale/host/charset_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  unsigned from = data[0] % charset_check::name_count, to = data[1] % charset_check::target_count;
  size_t n = size - 4;
  charset_check::check(from, to, data + 4, n, n ? data[2] % (n + 1) : 0, data[3]);
  return 0;
}

#ifndef KEST_LIBFUZZER
// Replays the files named on the command line.
int main(int argc, char **argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    FILE *f = std::fopen(argv[i], "rb");
    if (!f) {
      std::fprintf(stderr, "cannot open %s\n", argv[i]);
      return 1;
    }
    std::vector<uint8_t> buf;
    int c;
    while ((c = std::fgetc(f)) != EOF) buf.push_back(uint8_t(c));
    std::fclose(f);
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
    ++replayed;
  }
  std::printf("%d inputs replayed\n", replayed);
  return 0;
}
#endif
