/* Hello world through stdio: start-up, one buffered line, and the flush at exit. */
#include <stdio.h>

int main(void) {
  puts("Hello, world!");
  return 0;
}
