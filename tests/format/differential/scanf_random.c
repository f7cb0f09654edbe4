/* Random scanf cases, printed one per line: built with kest and with the peer C library from this
 * one source, the two outputs are compared. The cases cover integers of every size with bases,
 * signs and prefixes, floats in decimal and hexadecimal (subnormals, overflow, inf, nan), strings,
 * characters and sets, with widths, suppression and %n. */
#include <stdio.h>
#include <string.h>

/* Prints 20000 generated sscanf cases, one per line. Each case builds a format and a text, scans
   into a prefilled destination, and prints both strings, the result, the %n count and the
   destination. All random choices draw on this one state, so adding, removing or moving a draw
   changes the cases that follow it. */
static unsigned long long state = 0x9e3779b97f4a7c15ull;
/* The multiplication wraps modulo 2^64. The low bits of such a generator repeat with short
   periods, so the result comes from the top 31; n must not be 0. */
static unsigned rnd(unsigned n) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return (unsigned)((state >> 33) % n);
}
/* n must not exceed the list's length. An entry listed twice is drawn twice as often, which is how
   the lists below favour the empty string. */
static const char *pick(const char *const *list, unsigned n) { return list[rnd(n)]; }

/* Neither append helper checks for room, so the caller's buffer must fit the longest text and
   start out terminated. */
static void add(char *s, const char *t) { strcat(s, t); }
static void addc(char *s, char c) {
  size_t n = strlen(s);
  s[n] = c;
  s[n + 1] = 0;
}

/* Adds 0 to max characters; adding none leaves prefixes such as "0x" bare. */
static void digits(char *s, const char *alphabet, unsigned max) {
  unsigned n = rnd(max + 1), k = (unsigned)strlen(alphabet);
  for (unsigned i = 0; i < n; i++) addc(s, alphabet[rnd(k)]);
}

static void integer_text(char *s) {
  static const char *const pre[] = {"", "", " ", "  \t", "\n"};
  static const char *const sign[] = {"", "", "-", "+"};
  static const char *const radix[] = {"", "", "0", "0x", "0X"};
  static const char *const tail[] = {"", " rest", "x", "9", "z", ".5"};
  add(s, pick(pre, 5));
  add(s, pick(sign, 4));
  add(s, pick(radix, 5));
  /* Up to 25 digits can overflow 64 bits, and hexadecimal letters may meet a decimal conversion,
     which must stop at them. */
  digits(s, rnd(2) ? "0123456789" : "0123456789abcdefABCDEF", rnd(3) ? 6 : 25);
  add(s, pick(tail, 6));
}

static void float_text(char *s) {
  static const char *const special[] = {"inf", "INFINITY", "nan", "nan(abc)", "-inf", "infinit", "nan(", "1e999",
                                        "1e-999", "4.9e-324", "2.2250738585072011e-308", "0x1p-1074",
                                        "0x1.fffffffffffffp1023", "1e", "1e+", ".e1", "0x.8p1", "0x", "-0"};
  add(s, rnd(3) ? "" : " ");
  /* A quarter of the texts are special, a quarter hexadecimal and half decimal. */
  if (rnd(4) == 0) {
    add(s, pick(special, sizeof special / sizeof *special));
  } else if (rnd(3) == 0) {
    add(s, rnd(2) ? "0x" : "-0X");
    digits(s, "0123456789abcdef", 12);
    if (rnd(2)) add(s, ".");
    digits(s, "0123456789abcdef", 12);
    if (rnd(2)) {
      add(s, rnd(2) ? "p" : "P");
      add(s, rnd(2) ? "-" : "");
      digits(s, "0123456789", 4);
    }
  } else {
    add(s, rnd(3) ? "" : "-");
    digits(s, "0123456789", rnd(4) ? 8 : 30);
    if (rnd(2)) add(s, ".");
    digits(s, "0123456789", rnd(4) ? 8 : 30);
    if (rnd(2)) {
      add(s, rnd(2) ? "e" : "E");
      add(s, rnd(2) ? "-" : "+");
      /* With no digits drawn the exponent stays incomplete, as in "1.5e-". */
      digits(s, "0123456789", 3);
    }
  }
  add(s, rnd(3) ? "" : "x");
}

/* Fields are separated by '|'; a text is printed with that byte, backslashes and control bytes
 * escaped, so that every case is one line. */
static void put_text(const char *s) {
  /* A tab prints as \x09 and '|' as \x7c; the unsigned copy keeps high bytes at two hex digits. */
  for (; *s; s++) {
    unsigned char c = (unsigned char)*s;
    if (c < 0x20 || c == '|' || c == '\\' || c >= 0x7f)
      printf("\\x%02x", c);
    else
      putchar(c);
  }
}

static void head(const char *fmt, const char *text, int r, int n) {
  put_text(fmt);
  printf("|");
  put_text(text);
  printf("|%d|%d|", r, n);
}

static void dump(const void *p, size_t n) {
  const unsigned char *b = p;
  for (size_t i = 0; i < n; i++) printf("%02x", b[i]);
}

static void run_integer(void) {
  static const char *const size[] = {"hh", "h", "", "l", "ll", "j", "z", "t"};
  static const char *const conv[] = {"d", "i", "u", "o", "x", "X"};
  char fmt[64] = "%", text[128] = "";
  int suppress = rnd(6) == 0;
  if (suppress) add(fmt, "*");
  if (rnd(3) == 0) sprintf(fmt + strlen(fmt), "%u", 1 + rnd(20));
  add(fmt, pick(size, 8));
  add(fmt, pick(conv, 6));
  add(fmt, "%n");
  integer_text(text);
  unsigned char dest[8];
  /* n stays -1 when scanning stops before %n. */
  int n = -1, r;
  /* The fill shows how many bytes were stored: a successful %hhd leaves seven of the eight at aa. */
  memset(dest, 0xaa, sizeof dest);
  /* A suppressed conversion takes no argument, so &n must come first. */
  if (suppress)
    r = sscanf(text, fmt, &n);
  else
    r = sscanf(text, fmt, (void *)dest, &n);
  head(fmt, text, r, n);
  dump(dest, sizeof dest);
  printf("\n");
}

static void run_float(void) {
  static const char *const size[] = {"", "l", "L"};
  static const char *const conv[] = {"f", "e", "g", "a", "E", "G"};
  /* The longest decimal text is 69 characters, well within 160. */
  char fmt[64] = "%", text[160] = "";
  if (rnd(3) == 0) sprintf(fmt + strlen(fmt), "%u", 1 + rnd(30));
  add(fmt, pick(size, 3));
  add(fmt, pick(conv, 6));
  add(fmt, "%n");
  float_text(text);
  unsigned char dest[16];
  int n = -1;
  memset(dest, 0xaa, sizeof dest);
  int r = sscanf(text, fmt, (void *)dest, &n);
  head(fmt, text, r, n);
  /* The format holds only a width, a size and a conversion, so an 'l' or 'L' found here is the
     size. */
  dump(dest, strchr(fmt, 'L') ? 16 : strchr(fmt, 'l') ? 8 : 4);
  printf("\n");
}

static void run_string(void) {
  static const char *const conv[] = {"s", "c", "[a-f]", "[^ x]", "[]a]", "[-0-9]", "[^]]"};
  static const char *const words[] = {"abc", "  def", "x y", "]]a", "-12-", "\tq", "", "ffffff", "a b c"};
  char fmt[64] = "%", text[64] = "";
  if (rnd(2)) sprintf(fmt + strlen(fmt), "%u", 1 + rnd(6));
  add(fmt, pick(conv, 7));
  add(fmt, "%n");
  add(text, pick(words, 9));
  if (rnd(2)) add(text, pick(words, 9));
  char dest[64];
  int n = -1;
  /* %c stores no terminator, so the '#' filler shows where its output ends and the zero at 63
     bounds it. */
  memset(dest, '#', sizeof dest);
  dest[63] = 0;
  int r = sscanf(text, fmt, dest, &n);
  /* Two words give at most 12 characters, so this cuts only filler. */
  dest[20] = 0;
  head(fmt, text, r, n);
  put_text(dest);
  printf("\n");
}

int main(void) {
  for (int i = 0; i < 20000; i++) {
    switch (rnd(3)) {
      case 0: run_integer(); break;
      case 1: run_float(); break;
      default: run_string(); break;
    }
  }
  return 0;
}
