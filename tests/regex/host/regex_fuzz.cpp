// libFuzzer target: regcomp and regexec on arbitrary input. The first byte picks the flags, the
// text up to the first newline is the pattern and the rest the subject. Built without libFuzzer
// it replays the files named on its command line.
#include <locale.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "regex/regex_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = setlocale(LC_ALL, "C.UTF-8") != nullptr;
  (void)once;
  if (size < 1 || size > 4096) return 0;
  int cflags = data[0] & 15;
  char *text = static_cast<char *>(malloc(size));
  memcpy(text, data + 1, size - 1);
  text[size - 1] = 0;
  char *nl = strchr(text, '\n');
  const char *subject = "";
  if (nl) {
    *nl = 0;
    subject = nl + 1;
  }
  kest::regex_t re;
  if (kest::regex_compile(&re, text, cflags) == 0) {
    auto *c = static_cast<kest::compiled_regex *>(re.__compiled);
    kest::regmatch_t m[10];
    // Back-references take exponential time by design; keep their subjects short.
    char shortened[17];
    if (c->have_backrefs && strlen(subject) > 16) {
      memcpy(shortened, subject, 16);
      shortened[16] = 0;
      subject = shortened;
    }
    int r = kest::regex_execute(c, subject, 10, m, (data[0] >> 4) & 3);
    if (r == 0 && !(cflags & REG_NOSUB)) {
      size_t len = strlen(subject);
      if (m[0].rm_so < 0 || m[0].rm_so > m[0].rm_eo || size_t(m[0].rm_eo) > len) abort();
    }
    kest::regex_free(&re);
  }
  free(text);
  return 0;
}

#ifndef KEST_LIBFUZZER
int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    FILE *f = fopen(argv[i], "rb");
    if (!f) return 1;
    static uint8_t buf[8192];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    LLVMFuzzerTestOneInput(buf, n);
  }
  return 0;
}
#endif
