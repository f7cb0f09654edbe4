/* Multibyte conversion, classification and collation, kest against the peer, in C.UTF-8.
 *   locale [CASE [REPEATS]]   one case REPEATS times untimed (for instruction counts); "none"
 *                             only builds the data. Without arguments every case is timed. */
#include <ctype.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
int wcwidth(wchar_t); /* X/Open; declared here for builds without _XOPEN_SOURCE */
#include <wctype.h>

#include "bench.h"

enum { text_bytes = 10 << 20 };
static char text[text_bytes + 8];
/* UTF-8 yields at most one wide character per byte, so this holds the whole text and its
   terminator. */
static wchar_t wide[text_bytes + 1];
static char back[text_bytes + 8];
static size_t wide_count;
static char words[4096][16];

/* About 10 MB of mixed text: ASCII words, accented Latin, Greek, CJK and emoji, as prose of
 * several languages mixes them. */
static void make_text(void) {
  static const char *const pieces[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "\xc3\xa9t\xc3\xa9 ",
                                       "gr\xc3\xbc\xc3\x9f ", "\xce\xb1\xce\xb2\xce\xb3 ", "\xe4\xb8\xad\xe6\x96\x87 ",
                                       "\xe6\x97\xa5\xe6\x9c\xac ", "\xf0\x9f\x98\x80 ", "over ", "lazy ", "dog. ",
                                       "\xd0\xbc\xd0\xb8\xd1\x80 ", "caf\xc3\xa9 "};
  unsigned long seed = 12345, n = 0;
  /* The longest piece is 7 bytes, so n ends at or below text_bytes - 10 and the terminator fits. */
  while (n < text_bytes - 16) {
    /* The multiplication wraps modulo 2^64, and the fixed seed gives both builds the same text.
       The piece is picked from high bits because the low bits of such a generator repeat after
       short periods. */
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    const char *p = pieces[(seed >> 33) % 16];
    size_t k = strlen(p);
    memcpy(text + n, p, k);
    n += k;
  }
  text[n] = 0;
  for (int i = 0; i < 4096; i++) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    /* Takes the low two bits of each of 15 successive nibbles, shifts 0 to 56, giving letters a to
       d: nibble 0xe gives 14 % 4 = 2, a 'c'. */
    for (int j = 0; j < 15; j++) words[i][j] = (char)('a' + (seed >> (j * 4 % 60)) % 4);
    words[i][15] = 0;
  }
}

/* A name that matches no branch, such as "none", does no conversion work, leaving just the cost of
   building the data. */
static unsigned long run_case(const char *name, unsigned long repeats) {
  unsigned long sum = 0, r, i;
  for (r = 0; r < repeats; r++) {
    if (!strcmp(name, "mbrtowc")) {
      mbstate_t st;
      memset(&st, 0, sizeof st);
      const char *p = text;
      size_t left = strlen(text), k;
      wchar_t wc;
      /* Errors and incomplete sequences come back as (size_t)-1 and (size_t)-2, which are huge and
         fail the <= 4 test. The terminator is outside left, so k is not 0. */
      while (left && (k = mbrtowc(&wc, p, left, &st)) <= 4) {
        sum += (unsigned long)wc;
        p += k;
        left -= k;
      }
    } else if (!strcmp(name, "mbstowcs")) {
      wide_count = mbstowcs(wide, text, text_bytes + 1);
      sum += wide_count;
    } else if (!strcmp(name, "wcrtomb")) {
      char *q = back;
      /* Relies on wide and wide_count, which main fills before any case runs. */
      for (i = 0; i < wide_count; i++) q += wcrtomb(q, wide[i], 0);
      sum += (unsigned long)(q - back);
    } else if (!strcmp(name, "iswalpha")) {
      /* The standard promises only a nonzero result, so it is reduced to 0 or 1 before summing. */
      for (i = 0; i <= 0x10ffff; i++) sum += iswalpha((wint_t)i) != 0;
    } else if (!strcmp(name, "towupper")) {
      for (i = 0; i <= 0x10ffff; i++) sum += towupper((wint_t)i);
    } else if (!strcmp(name, "wcwidth")) {
      /* wcwidth gives -1 for non-printable characters; the cast makes that a well-defined unsigned
         wrap. */
      for (i = 0; i <= 0x10ffff; i++) sum += (unsigned long)wcwidth((wchar_t)i);
    } else if (!strcmp(name, "isalpha")) {
      /* The mask keeps the argument within unsigned char range, as the ctype functions require. */
      for (i = 0; i < 1 << 20; i++) sum += isalpha((int)(i & 255)) != 0;
    } else if (!strcmp(name, "toupper")) {
      for (i = 0; i < 1 << 20; i++) sum += (unsigned long)toupper((int)(i & 255));
    } else if (!strcmp(name, "strcoll")) {
      /* Pairs word i with word 7i + 1: 0 with 1, 1 with 8. The two indices never coincide, since
         6i + 1 is odd and so no multiple of 4096. */
      for (i = 0; i < 1 << 18; i++) sum += (unsigned long)(strcoll(words[i & 4095], words[(i * 7 + 1) & 4095]) > 0);
    }
    BENCH_KEEP(sum);
  }
  return sum;
}

static const struct {
  const char *name;
  /* Zero stands for wide_count, which is known only once the text is converted. */
  unsigned long ops; /* operations per run, for the per-op time */
} cases[] = {{"mbrtowc", 0}, {"mbstowcs", 0}, {"wcrtomb", 0}, {"iswalpha", 0x110000}, {"towupper", 0x110000},
             {"wcwidth", 0x110000}, {"isalpha", 1 << 20}, {"toupper", 1 << 20}, {"strcoll", 1 << 18}};

int main(int argc, char **argv) {
  /* Must come before mbstowcs, which decodes by the current locale. */
  if (!setlocale(LC_ALL, "C.UTF-8")) return 2;
  make_text();
  wide_count = mbstowcs(wide, text, text_bytes + 1);
  if (argc > 1) {
    BENCH_KEEP(run_case(argv[1], argc > 2 ? strtoul(argv[2], 0, 10) : 1));
    return 0;
  }
  for (unsigned c = 0; c < sizeof cases / sizeof *cases; c++) {
    unsigned long ops = cases[c].ops ? cases[c].ops : wide_count, best = ~0UL;
    /* The faster of two rounds is kept, so one-time costs such as the first touch of back's pages
       in wcrtomb can drop out. */
    for (int round = 0; round < 2; round++) {
      unsigned long t = bench_now_ns();
      BENCH_KEEP(run_case(cases[c].name, 1));
      t = bench_now_ns() - t;
      if (t < best) best = t;
    }
    bench_report(cases[c].name, best, ops);
  }
  return 0;
}
