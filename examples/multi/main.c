/*
 * Advances the counter to 3, prints the next value as "count 4", then "bye" at exit.
 */
#include <stdlib.h>

#include "counter.h"
#include "text.h"

static void bye(void) { text_out("bye\n"); }

int main(void) {
  char line[] = "count 0\n";
  atexit(bye);
  while (counter_next() < 3) {}
  line[6] = (char)('0' + counter_next());
  text_out(line);
  return EXIT_SUCCESS;
}
