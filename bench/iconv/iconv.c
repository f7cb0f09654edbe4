/* iconv over a few MB of text, kest against the peer.
 *   iconv [CASE [REPEATS]]   one case REPEATS times untimed (for instruction counts); "none" only
 *                            builds the data; "sizes" prints the three input sizes. Without
 *                            arguments every case is timed.
 * Cases: utf8-utf16le (mixed text), utf8-latin1 (ASCII and Latin-1 letters), sjis-utf8 (Japanese
 * text with ASCII). A case whose conversion the library cannot open is reported as missing. */
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench.h"

enum { text_bytes = 4 << 20 };
static char mixed[text_bytes + 16], latin[text_bytes + 16], sjis[text_bytes + 16];
static size_t mixed_len, latin_len, sjis_len;
static char out[4 * text_bytes + 64];

static size_t fill(char *dst, const char *const *pieces, unsigned count) {
  unsigned long seed = 12345, n = 0;
  while (n < text_bytes - 16) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    const char *p = pieces[(seed >> 33) % count];
    size_t k = strlen(p);
    memcpy(dst + n, p, k);
    n += k;
  }
  return n;
}

static void make_text(void) {
  static const char *const m[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "\xc3\xa9t\xc3\xa9 ",
                                  "gr\xc3\xbc\xc3\x9f ", "\xce\xb1\xce\xb2\xce\xb3 ", "\xe4\xb8\xad\xe6\x96\x87 ",
                                  "\xe6\x97\xa5\xe6\x9c\xac ", "\xf0\x9f\x98\x80 ", "over ", "lazy ", "dog. ",
                                  "\xd0\xbc\xd0\xb8\xd1\x80 ", "caf\xc3\xa9 "};
  static const char *const l[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "\xc3\xa9t\xc3\xa9 ",
                                  "gr\xc3\xbc\xc3\x9f ", "na\xc3\xafve ", "se\xc3\xb1or ", "over ", "lazy ",
                                  "dog. ", "\xc3\x85ngstr\xc3\xb6m ", "caf\xc3\xa9 "};
  /* Shift_JIS: Japanese words in kanji, hiragana and katakana, half-width katakana and ASCII. */
  static const char *const s[] = {"\x93\xfa\x96\x7b\x8c\xea", "\x83\x65\x83\x4c\x83\x58\x83\x67",
                                  "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd", "\x95\xb6\x8e\x9a",
                                  "\xb1\xb2\xb3", " ", "ascii ", "\x81\x42", "2026 ", "\x8a\xbf\x8e\x9a"};
  mixed_len = fill(mixed, m, sizeof m / sizeof *m);
  latin_len = fill(latin, l, sizeof l / sizeof *l);
  sjis_len = fill(sjis, s, sizeof s / sizeof *s);
}

static const struct {
  const char *name, *to, *from;
  char *text;
  size_t *len;
} cases[] = {{"utf8-utf16le", "UTF-16LE", "UTF-8", mixed, &mixed_len},
             {"utf8-latin1", "ISO-8859-1", "UTF-8", latin, &latin_len},
             {"sjis-utf8", "UTF-8", "SHIFT_JIS", sjis, &sjis_len}};

/* Converts the case's text once; returns the output length, 0 when the conversion fails. */
static size_t convert(unsigned c) {
  iconv_t cd = iconv_open(cases[c].to, cases[c].from);
  if (cd == (iconv_t)-1) return 0;
  char *ip = cases[c].text, *op = out;
  size_t il = *cases[c].len, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return r == (size_t)-1 || il ? 0 : (size_t)(op - out);
}

int main(int argc, char **argv) {
  make_text();
  if (argc > 1 && !strcmp(argv[1], "sizes")) {
    printf("%zu %zu %zu\n", mixed_len, latin_len, sjis_len);
    return 0;
  }
  if (argc > 1) {
    unsigned long repeats = argc > 2 ? strtoul(argv[2], 0, 10) : 1, sum = 0;
    for (unsigned c = 0; c < sizeof cases / sizeof *cases; c++)
      if (!strcmp(argv[1], cases[c].name))
        for (unsigned long r = 0; r < repeats; r++) sum += convert(c);
    BENCH_KEEP(sum);
    return 0;
  }
  for (unsigned c = 0; c < sizeof cases / sizeof *cases; c++) {
    unsigned long best = ~0UL;
    size_t n = 0;
    for (int round = 0; round < 2; round++) {
      unsigned long t = bench_now_ns();
      n = convert(c);
      t = bench_now_ns() - t;
      if (t < best) best = t;
    }
    if (n) bench_report(cases[c].name, best, *cases[c].len);
    else fprintf(stderr, "%s: the conversion could not be opened or failed\n", cases[c].name);
  }
  return 0;
}
