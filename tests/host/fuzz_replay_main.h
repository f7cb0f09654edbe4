// The main of a fuzz target built as a plain program: replays the files named on the command line
// through LLVMFuzzerTestOneInput (under the host tests' sanitizers). Included by a fuzz target when
// it is not built for libFuzzer itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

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
