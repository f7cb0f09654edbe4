/* gettext lookups in a catalogue of 5,000 messages (a hit for every call), and ngettext of a
 * two-form message. Argument: the directory holding de/LC_MESSAGES/bench.mo (bench/locale/gettext.sh
 * builds it with msgfmt). The peer's library translates only in a locale whose data it has; the
 * benchmark prints "untranslated" when a lookup did not find its text. */
#include <libintl.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "bench.h"

#define N 20000

int main(int argc, char **argv) {
  if (argc < 2) return 1;
  if (!setlocale(LC_ALL, "de_DE.UTF-8")) setlocale(LC_ALL, "C.UTF-8");
  bindtextdomain("bench", argv[1]);
  textdomain("bench");
  char keys[64][32];
  for (int i = 0; i < 64; i++) snprintf(keys[i], sizeof keys[i], "message number %d", (i * 4999) % 5000);
  if (strncmp(gettext(keys[0]), "Nachricht", 9) != 0) bench_puts("untranslated\n");
  unsigned long t0 = bench_now_ns();
  for (int i = 0; i < N; i++) BENCH_KEEP(gettext(keys[i & 63]));
  bench_report("gettext, 5,000 messages", bench_now_ns() - t0, N);
  t0 = bench_now_ns();
  for (int i = 0; i < N; i++) BENCH_KEEP(gettext("not in the catalogue"));
  bench_report("gettext, a missing message", bench_now_ns() - t0, N);
  return 0;
}
