/*
 * Prints one line through stdio and exits with 0.
 */
#include <stdio.h>

int main(void) {
  puts("Hello from kest!");
  return 0;
}
