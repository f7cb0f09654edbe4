/* Built without position independence: shared_counter, shared_table and shared_text are copied
 * into the program, and &lib_function is the program's PLT entry. */
#include "say.h"
/* Compares what the program sees directly with what library functions report about the same
   objects and function. Writes go in both directions, so a second, separate copy of an object
   would show up as a stale value or a different address. Failures are counted rather than ending
   the run, and the count becomes the exit status. */
extern int shared_counter;
extern int shared_table[4];
extern const char shared_text[];
int bump(void);
int *counter_address(void);
int table_sum(void);
int lib_function(void);
int (*lib_function_address(void))(void);
int (*other_function_address(void))(void);

static int failures;
static void check(int ok, const char *what) {
  if (!ok) {
    say("failed: ");
    say(what);
    say("\n");
    failures++;
  }
}

int main(void) {
  int i, n = 0;
  check(shared_counter == 41, "copy holds the library's initial value");
  check(table_sum() == 10 && shared_table[3] == 4, "copied array");
  /* Stops at the first mismatch or at the terminator, so n reaches 12 only if the whole text
     matches. */
  for (i = 0; shared_text[i] == "initial text"[i] && shared_text[i]; i++) n++;
  check(n == 12, "copied constant text");
  shared_counter = 100;
  /* The library must increment the 100 just stored here; its own untouched 41 would give 42. */
  check(bump() == 101 && shared_counter == 101, "the library uses the program's copy");
  check(counter_address() == &shared_counter, "one address for the object");
  shared_table[0] = 11;
  /* 11 + 2 + 3 + 4 = 20, whereas the initial array would still sum to 10. */
  check(table_sum() == 20, "the library reads the program's copy of the array");
  check(lib_function_address() == &lib_function, "canonical address in the defining library");
  check(other_function_address() == &lib_function, "canonical address in another library");
  check(lib_function() == 7 && (*lib_function_address())() == 7, "calls still reach the library");
  say(failures ? "bad\n" : "ok\n");
  return failures;
}
