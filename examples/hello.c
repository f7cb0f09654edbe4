#include <unistd.h>

int main(void) {
  static const char message[] = "Hello from kest!\n";
  return write(STDOUT_FILENO, message, sizeof message - 1) == (long)(sizeof message - 1) ? 0 : 1;
}
