// getpass: reads a line from the terminal with echo off.
#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "support/export.h"

// Prompts on the controlling terminal and reads a line of up to 127 bytes into a static buffer,
// which the next call overwrites. Echo and signal keys are off during the read, and the saved
// settings are put back afterwards.
extern "C" KEST_EXPORT char *getpass(const char *prompt) {
  static char buffer[128];
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct termios saved, quiet;
  tcgetattr(fd, &saved);
  quiet = saved;
  quiet.c_lflag &= ~(tcflag_t)(ECHO | ISIG);
  quiet.c_lflag |= ICANON;
  quiet.c_iflag &= ~(tcflag_t)(INLCR | IGNCR);
  quiet.c_iflag |= ICRNL;
  tcsetattr(fd, TCSAFLUSH, &quiet);
  tcdrain(fd);
  if (prompt) write(fd, prompt, strlen(prompt));
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n >= 0) {
    // Drops the newline, or the last byte of a full buffer, to make room for the NUL.
    if (n > 0 && (buffer[n - 1] == '\n' || (size_t)n == sizeof buffer)) --n;
    buffer[n] = 0;
  }
  tcsetattr(fd, TCSAFLUSH, &saved);
  write(fd, "\n", 1);
  close(fd);
  return n < 0 ? nullptr : buffer;
}
