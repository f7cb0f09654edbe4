// The system log client: openlog, closelog, setlogmask, syslog and vsyslog. Each message is one
// datagram "<priority>Mmm dd hh:mm:ss tag[pid]: text\n" to the local log socket /dev/log.
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include "locale/locale_object.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace kest {
// Guards the log state below; fork takes it with the other subsystem locks.
constinit internal_lock syslog_lock = 0;
}  // namespace kest

namespace {

constexpr usize message_size = 1024;

char log_ident[32];
int log_options;
int log_facility = LOG_USER;
// One bit for each of the eight severities, all let through at first.
int log_mask = 0xff;
int log_fd = -1;

// The family and "/dev/log" with its terminator.
constexpr socklen_t log_address_length = 12;
const struct sockaddr_un log_address = {AF_UNIX, "/dev/log"};

// Opens the socket and connects it; a failed connect leaves it open, unconnected.
void open_log_socket() {
  long fd = raw_syscall(SYS_socket, AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  log_fd = (int)fd;
  raw_syscall(SYS_connect, log_fd, &log_address, log_address_length);
}

// Resetting the descriptor to -1 makes the next message open a new socket, and makes a second
// close harmless.
void close_log_socket() {
  if (log_fd >= 0) raw_syscall(SYS_close, log_fd);
  log_fd = -1;
}

// A missing socket is reported as -ENOTCONN, so log_message handles it like a lost connection.
// MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE in the program.
long send_message(const char *text, usize length) {
  if (log_fd < 0) return -ENOTCONN;
  return raw_syscall(SYS_sendto, log_fd, text, length, MSG_NOSIGNAL, 0, 0);
}

bool is_disconnection(long r) { return r == -EPIPE || r == -ECONNRESET || r == -ENOTCONN || r == -ECONNREFUSED; }

// Declared before the lock guard in each function that uses both, so it is destroyed after it: the
// thread becomes cancellable again only once syslog_lock is released.
class cancellation_off {
 public:
  cancellation_off() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state_); }
  ~cancellation_off() { pthread_setcancelstate(state_, nullptr); }

 private:
  int state_;
};

// Runs with syslog_lock held, since it uses the shared socket and settings.
void log_message(int priority, const char *format, va_list ap) {
  int saved_errno = errno;
  if (log_fd < 0) open_log_socket();
  // A priority without facility bits takes the default: LOG_ERR (3) with LOG_USER (8) is sent as
  // "<11>".
  if (!(priority & LOG_FACMASK)) priority |= log_facility;

  char stamp[16];
  time_t now = time(nullptr);
  struct tm tm;
  gmtime_r(&now, &tm);
  // The C locale keeps the month names fixed whatever the program has set. "Jan  1 00:00:00" is 15
  // characters, which with the terminator fills the buffer exactly.
  strftime_l(stamp, sizeof stamp, "%b %e %T", &tm, &c_locale_object);

  char message[message_size];
  int header_end = 0;
  int pid = (log_options & LOG_PID) ? getpid() : 0;
  // The %n stores the offset just past the timestamp, so the console and stderr copies can start
  // at the tag. A pid of 0 prints nothing, because of the zero precision.
  int header = snprintf(message, sizeof message, "<%d>%s %n%s%s%.0d%s: ", priority, stamp, &header_end, log_ident,
                        pid ? "[" : "", pid, pid ? "]" : "");
  if (header < 0) return;
  // The calls above may have changed errno, and a %m in the caller's format must see the original
  // value.
  errno = saved_errno;
  int body = vsnprintf(message + header, sizeof message - (usize)header, format, ap);
  if (body < 0) return;
  usize length = (usize)header + (usize)body;
  // vsnprintf returns the length it wanted, not what it stored, so a long message is cut to 1023
  // bytes. An added newline may then replace the terminator, which is why the text is printed
  // below with an explicit length.
  if (length >= message_size) length = message_size - 1;
  if (message[length - 1] != '\n') message[length++] = '\n';

  long r = send_message(message, length);
  // Reconnects and resends just once; other errors leave the socket as it is.
  if (r < 0 && is_disconnection(r)) {
    close_log_socket();
    open_log_socket();
    r = send_message(message, length);
  }
  int text_length = (int)length - header_end;
  const char *text = message + header_end;
  if (r < 0 && (log_options & LOG_CONS)) {
    long fd = raw_syscall(SYS_openat, AT_FDCWD, "/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      dprintf((int)fd, "%.*s", text_length, text);
      raw_syscall(SYS_close, fd);
    }
  }
  if (log_options & LOG_PERROR) dprintf(2, "%.*s", text_length, text);
  errno = saved_errno;
}

}  // namespace

extern "C" {

// The tag is copied, cut to 31 characters, so the caller's string need not outlive the call; a
// null ident clears it. Without LOG_NDELAY the socket is opened by the first message.
KEST_EXPORT void openlog(const char *ident, int option, int facility) {
  cancellation_off c;
  lock_guard g(syslog_lock);
  usize n = 0;
  if (ident)
    while (n < sizeof log_ident - 1 && ident[n]) ++n;
  if (ident) memcpy(log_ident, ident, n);
  log_ident[n] = 0;
  log_options = option;
  log_facility = facility;
  if ((option & LOG_NDELAY) && log_fd < 0) open_log_socket();
}

KEST_EXPORT void closelog(void) {
  cancellation_off c;
  lock_guard g(syslog_lock);
  close_log_socket();
}

// A mask of 0 changes nothing and just reads the current one.
KEST_EXPORT int setlogmask(int mask) {
  lock_guard g(syslog_lock);
  int previous = log_mask;
  if (mask) log_mask = mask;
  return previous;
}

KEST_EXPORT void vsyslog(int priority, const char *format, va_list ap) {
  if (priority & ~0x3ff) return;
  // Tested before the lock is taken, so a filtered message neither waits nor opens the socket.
  if (!(__atomic_load_n(&log_mask, __ATOMIC_RELAXED) & LOG_MASK(priority & 7))) return;
  cancellation_off c;
  lock_guard g(syslog_lock);
  log_message(priority, format, ap);
}

KEST_EXPORT void syslog(int priority, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vsyslog(priority, format, ap);
  va_end(ap);
}

}
