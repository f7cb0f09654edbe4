/* Every code point through the wide classes, case mappings and width in C.UTF-8, as 11-byte
 * records (class bits in wctype order, width, upper, lower) on standard output. Built with kest
 * and with the peer library by peer_sweep.sh. */
#include <locale.h>
#include <stdio.h>
#include <wchar.h>
#include <wctype.h>

int main(void) {
  static const char *const names[12] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                        "lower", "print", "punct", "space", "upper", "xdigit"};
  static unsigned char buf[11 * 4096];
  wctype_t types[12];
  unsigned long n = 0, c;
  int i;
  if (!setlocale(LC_ALL, "C.UTF-8")) {
    fprintf(stderr, "no C.UTF-8 locale\n");
    return 2;
  }
  for (i = 0; i < 12; i++) types[i] = wctype(names[i]);
  for (c = 0; c <= 0x10ffff; c++) {
    unsigned bits = 0;
    unsigned up = (unsigned)towupper((wint_t)c), low = (unsigned)towlower((wint_t)c);
    unsigned char *r = buf + n;
    for (i = 0; i < 12; i++) bits |= (iswctype((wint_t)c, types[i]) != 0) << i;
    r[0] = (unsigned char)bits;
    r[1] = (unsigned char)(bits >> 8);
    r[2] = (unsigned char)wcwidth((wchar_t)c);
    for (i = 0; i < 4; i++) {
      r[3 + i] = (unsigned char)(up >> (8 * i));
      r[7 + i] = (unsigned char)(low >> (8 * i));
    }
    n += 11;
    if (n == sizeof buf) {
      fwrite(buf, 1, n, stdout);
      n = 0;
    }
  }
  fwrite(buf, 1, n, stdout);
  return 0;
}
