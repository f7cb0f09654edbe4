/* Runs iconv over the records on standard input and writes each result to standard output.
 * Input record: direction (0: set -> UTF-32LE, 1: UTF-32LE -> set), set name index into argv,
 * 32-bit little-endian length, the bytes. Output record: status (0, or the errno), the return
 * value (low byte), 32-bit consumed count, 32-bit output length, the output. */
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned get32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | (unsigned)p[3] << 24; }
static void put32(unsigned char *p, unsigned v) {
  p[0] = (unsigned char)v, p[1] = (unsigned char)(v >> 8), p[2] = (unsigned char)(v >> 16), p[3] = (unsigned char)(v >> 24);
}

int main(int argc, char **argv) {
  iconv_t dec[64], enc[64];
  for (int i = 1; i < argc && i < 64; ++i) {
    dec[i] = iconv_open("UTF-32LE", argv[i]);
    enc[i] = iconv_open(argv[i], "UTF-32LE");
    if (dec[i] == (iconv_t)-1) return 2;
  }
  size_t cap = 1 << 16, outcap = 1 << 16;
  unsigned char *in = malloc(cap), *out = malloc(outcap + 10);
  unsigned char head[6];
  while (fread(head, 1, 6, stdin) == 6) {
    unsigned len = get32(head + 2);
    if (len > cap) {
      cap = len;
      in = realloc(in, cap);
    }
    if (4 * (size_t)len + 64 > outcap) {
      outcap = 4 * (size_t)len + 64;
      out = realloc(out, outcap + 10);
    }
    if (fread(in, 1, len, stdin) != len) return 3;
    iconv_t cd = head[0] ? enc[head[1]] : dec[head[1]];
    iconv(cd, NULL, NULL, NULL, NULL);
    char *ip = (char *)in, *op = (char *)out + 10;
    size_t il = len, ol = outcap;
    errno = 0;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    out[0] = r == (size_t)-1 ? (unsigned char)errno : 0;
    out[1] = (unsigned char)r;
    put32(out + 2, (unsigned)(ip - (char *)in));
    put32(out + 6, (unsigned)(op - (char *)out - 10));
    fwrite(out, 1, 10 + (size_t)(op - (char *)out - 10), stdout);
  }
  return 0;
}
