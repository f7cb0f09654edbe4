/*
 * Writes one fixed line straight to standard output, ignoring write's result.
 */
#include <unistd.h>

void greet(void) {
  static const char text[] = "greetings from a CMake project\n";
  write(STDOUT_FILENO, text, sizeof text - 1);
}
