/* TLS in the program and in four libraries: initial values, distinct blocks per module, the same
 * address whichever module asks, alignment of the block and of the thread pointer. */
#include "say.h"
extern __thread int ie_var;
extern __thread long desc_var;
extern __thread int trad_var;
extern __thread char aligned_block[64];
__thread int prog_var = 44;
__thread int prog_zero;
int *ie_address(void);
int ie_get(void);
long *desc_address(void);
int *desc_sees_ie(void);
char *desc_text_address(void);
int *trad_address(void);
int *trad_local_address(void);
char *aligned_address(void);
long *big_address(void);

static int failures;
/* A failed check is counted and the run goes on, so one run names every check that fails. */
static void check(int ok, const char *what) {
  if (!ok) {
    say("failed: ");
    say(what);
    say("\n");
    failures++;
  }
}
/* Stops at the first difference or at the end of a; the texts match only if both end there. */
static int same_text(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

int main(void) {
  char *tp;
  /* On AArch64 this register holds the thread pointer, the base for the placement checks below. */
  __asm__("mrs %0, tpidr_el0" : "=r"(tp));
  check(prog_var == 44 && prog_zero == 0, "program block initial values");
  check(ie_var == 11 && ie_get() == 11, "initial-exec library value");
  check(desc_var == 22 && *desc_address() == 22, "descriptor library value");
  check(same_text(desc_text_address(), "descriptor"), "descriptor library text");
  check(trad_var == 33 && *trad_address() == 33 && *trad_local_address() == 34, "traditional dialect values");
  check(same_text(aligned_block, "sixty-four"), "aligned block value");
  /* Only the first two elements have initialisers, so element 299 shows that the tail of the block
     was zeroed. */
  check(big_address()[0] == 5 && big_address()[1] == 6 && big_address()[299] == 0, "large block values");

  /* The program, the defining library and the descriptor library must all compute the same address
     for this thread. */
  check(ie_address() == &ie_var && desc_sees_ie() == &ie_var, "one address for ie_var in every module");
  check(desc_address() == &desc_var && trad_address() == &trad_var, "one address for the others");
  check(aligned_address() == aligned_block, "one address for the aligned block");
  check((unsigned long)aligned_block % 64 == 0, "64-byte aligned block");
  check((unsigned long)tp % 64 == 0, "thread pointer aligned to the largest block alignment");
  /* AArch64 places the static TLS blocks after the thread pointer, so offsets to them are
     positive. */
  check((char *)&prog_var > tp && (char *)&ie_var > tp && (char *)&desc_var > tp, "blocks above the thread pointer");

  /* The program writes directly and reads back through the libraries' own accessors, which fails
     if the two sides use different storage. The new values differ from the initial ones, so a
     stale read shows up. */
  ie_var = 1;
  desc_var = 2;
  trad_var = 3;
  prog_var = 4;
  check(ie_get() == 1 && *desc_address() == 2 && *trad_address() == 3 && prog_var == 4, "writes stay in their blocks");
  /* trad_local lies in the same module as the trad_var just written, so a wrong offset there could
     change it. */
  check(*trad_local_address() == 34 && big_address()[0] == 5, "other blocks untouched");
  say(failures ? "bad\n" : "ok\n");
  return failures;
}
