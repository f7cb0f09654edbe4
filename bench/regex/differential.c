/* Differential run: random well-formed EREs over {a, b} matched on random subjects, printed one
 * line per case (pattern, subject, result and groups), so that the same source built against
 * another C library can be compared line by line. Run with a count argument. */
#include <regex.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long state = 12345;
static unsigned next(unsigned n) {
  state = state * 6364136223846793005ul + 1442695040888963407ul;
  return (unsigned)(state >> 33) % n;
}

static void gen(char *out, size_t *len, int depth) {
  int k = depth > 3 ? next(2) : next(7);
  switch (k) {
    case 0: out[(*len)++] = "ab"[next(2)]; break;
    case 1: out[(*len)++] = '.'; break;
    case 2: gen(out, len, depth + 1); gen(out, len, depth + 1); break;
    case 3: out[(*len)++] = '('; gen(out, len, depth + 1); out[(*len)++] = ')'; break;
    case 4:
      out[(*len)++] = '(';
      gen(out, len, depth + 1);
      out[(*len)++] = '|';
      gen(out, len, depth + 1);
      out[(*len)++] = ')';
      break;
    default:
      out[(*len)++] = '(';
      gen(out, len, depth + 1);
      out[(*len)++] = ')';
      out[(*len)++] = "*+?"[next(3)];
      break;
  }
}

int main(int argc, char **argv) {
  int count = argc > 1 ? atoi(argv[1]) : 1000;
  for (int i = 0; i < count; i++) {
    char pat[512], subj[16];
    size_t len = 0;
    gen(pat, &len, 0);
    pat[len] = 0;
    size_t sl = next(9);
    for (size_t j = 0; j < sl; j++) subj[j] = "abc"[next(3)];
    subj[sl] = 0;
    regex_t re;
    regmatch_t m[20];
    if (regcomp(&re, pat, REG_EXTENDED)) {
      printf("%s\t%s\tcompile error\n", pat, subj);
      continue;
    }
    int r = regexec(&re, subj, 20, m, 0);
    printf("%s\t%s\t", pat, subj);
    if (r)
      printf("nomatch");
    else
      for (size_t g = 0; g <= re.re_nsub && g < 20; g++) printf("%s%ld,%ld", g ? " " : "", (long)m[g].rm_so, (long)m[g].rm_eo);
    printf("\n");
    regfree(&re);
  }
  return 0;
}
