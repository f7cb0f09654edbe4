/* Hello world with one write: the smallest program whose cost is almost all start-up and exit. */
#include <unistd.h>

int main(void) {
  write(1, "Hello, world!\n", 14);
  return 0;
}
