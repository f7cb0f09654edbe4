// Fuzz target for the message catalogues' pure pieces: the input's first line is evaluated as a
// plural rule for several n, and the whole input is looked up as an X/Open catalogue. For fuzzing
// runs it is built with clang's libFuzzer:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DKEST_HOST_TEST -DKEST_LIBFUZZER
//       -I. tests/locale/host/catalog_fuzz.cpp locale/plural.cpp locale/catalog_file.cpp -o catalog_fuzz
// and in the test suite as a plain program (with sanitizers) that replays the committed corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "locale/message_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string rule(reinterpret_cast<const char *>(data), size);
  rule = rule.substr(0, rule.find('\n'));
  volatile unsigned long sink = 0;
  for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 22ul, 101ul, ~0ul})
    sink = sink + kest::evaluate_plural(rule.c_str(), n);
  unsigned long forms;
  const char *r;
  kest::read_plural_forms(rule.c_str(), &forms, &r);
  std::vector<uint8_t> copy(data, data + size);
  if (kest::is_message_catalog(copy.data(), copy.size())) {
    for (int set = 0; set < 4; ++set)
      for (int msg = 0; msg < 4; ++msg)
        if (const char *t = kest::find_catalog_message(copy.data(), copy.size(), set, msg)) sink = sink + std::strlen(t);
  }
  return 0;
}

#ifndef KEST_LIBFUZZER
#include "tests/host/fuzz_replay_main.h"
#endif
