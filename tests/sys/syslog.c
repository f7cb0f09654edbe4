/* The system log client against a real receiver: the test binds its own datagram socket at
 * /dev/log (syslog.sh gives it a private /dev) and reads what syslog sends: the message format,
 * every facility and level, LOG_PID, the mask, LOG_NDELAY, cut and terminated long messages,
 * reconnection after the receiver restarts, the console and standard-error fallbacks, threads
 * (whole datagrams, none lost) and a forked child. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include "ktest.h"

static int receiver = -1;

static void start_receiver(void) {
  struct sockaddr_un a = {AF_UNIX, "/dev/log"};
  int size = 1 << 20;
  unlink("/dev/log");
  receiver = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  KT_CHECK(receiver >= 0);
  KT_CHECK(bind(receiver, (struct sockaddr *)&a, sizeof a) == 0);
  setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

static void stop_receiver(void) {
  close(receiver);
  unlink("/dev/log");
  receiver = -1;
}

/* One datagram (NUL-terminated), or -1 after two seconds without one. */
static long receive(char *buf, long cap) {
  struct pollfd p = {receiver, POLLIN, 0};
  if (poll(&p, 1, 2000) != 1) return -1;
  long n = recv(receiver, buf, cap - 1, 0);
  if (n >= 0) buf[n] = 0;
  return n;
}

/* The message after "<pri>" and the timestamp: checks the priority and the timestamp's shape. */
static const char *after_header(const char *m, int priority) {
  char want[16];
  int n = snprintf(want, sizeof want, "<%d>", priority);
  if (strncmp(m, want, n) != 0) {
    kt_fail_at(__FILE__, __LINE__, "priority");
    kt_write(2, m);
    return "";
  }
  m += n;
  /* "Mmm dd hh:mm:ss " in UTC, the day padded with a blank */
  static const char *const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  char month[4] = {m[0], m[1], m[2], 0};
  int shape = strstr(months, month) && m[3] == ' ' && (m[4] == ' ' || (m[4] >= '1' && m[4] <= '3')) &&
              m[5] >= '0' && m[5] <= '9' && m[6] == ' ' && m[9] == ':' && m[12] == ':' && m[15] == ' ';
  if (!shape) kt_fail_at(__FILE__, __LINE__, "timestamp shape");
  {
    time_t now = time(0);
    struct tm tm;
    char day[8];
    gmtime_r(&now, &tm);
    strftime(day, sizeof day, "%b %e", &tm);
    KT_CHECK(strncmp(m, day, 6) == 0);
  }
  return m + 16;
}

static int open_descriptors(void) {
  int n = 0;
  for (int fd = 0; fd < 256; fd++) n += fcntl(fd, F_GETFD) >= 0;
  return n;
}

static void check_format_and_priorities(void) {
  char m[2048], want[128];
  errno = 0;
  syslog(LOG_INFO, "plain");
  KT_CHECK(receive(m, sizeof m) > 0);
  KT_CHECK_STR(after_header(m, LOG_USER | LOG_INFO), ": plain\n");

  openlog("app", LOG_PID, LOG_USER);
  syslog(LOG_ERR, "hi");
  KT_CHECK(receive(m, sizeof m) > 0);
  snprintf(want, sizeof want, "app[%d]: hi\n", (int)getpid());
  KT_CHECK_STR(after_header(m, 11), want);

  /* Every facility and level; facility 0 (kernel) takes the default facility. */
  openlog("fac", 0, LOG_LOCAL3);
  for (int facility = 0; facility < 24; facility++)
    for (int level = 0; level < 8; level++) {
      syslog((facility << 3) | level, "f%d l%d", facility, level);
      KT_CHECK(receive(m, sizeof m) > 0);
      snprintf(want, sizeof want, "fac: f%d l%d\n", facility, level);
      KT_CHECK_STR(after_header(m, ((facility ? facility : 19) << 3) | level), want);
    }

  /* %m is the caller's errno; the text keeps one newline of its own; errno survives. */
  errno = ENOENT;
  syslog(LOG_NOTICE, "gone: %m\n");
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK(receive(m, sizeof m) > 0);
  snprintf(want, sizeof want, "fac: gone: %s\n", strerror(ENOENT));
  KT_CHECK_STR(after_header(m, LOG_LOCAL3 | LOG_NOTICE), want);

  /* A long tag is cut to 31 bytes, a long message so that the datagram is 1024 bytes. */
  openlog("0123456789012345678901234567890123456789", 0, LOG_USER);
  {
    static char text[2000];
    memset(text, 'x', sizeof text - 1);
    syslog(LOG_INFO, "%s", text);
    long n = receive(m, sizeof m);
    KT_CHECK_EQ(n, 1024);
    KT_CHECK(m[1023] == '\n' && m[1022] == 'x');
    KT_CHECK(strstr(m, " 0123456789012345678901234567890: xxx") != 0);
  }
  /* A format error sends nothing; a priority above the facility bits is ignored. */
  syslog(LOG_INFO | 1024, "ignored");
  syslog(LOG_INFO, "after");
  KT_CHECK(receive(m, sizeof m) > 0);
  KT_CHECK(strstr(m, ": after\n") != 0);
}

static void check_mask(void) {
  char m[256];
  KT_CHECK_EQ(setlogmask(0), 0xff);
  KT_CHECK_EQ(setlogmask(LOG_UPTO(LOG_INFO)), 0xff);
  KT_CHECK_EQ(setlogmask(0), LOG_UPTO(LOG_INFO));
  syslog(LOG_DEBUG, "hidden");
  syslog(LOG_INFO, "shown");
  KT_CHECK(receive(m, sizeof m) > 0);
  KT_CHECK(strstr(m, ": shown\n") != 0);
  KT_CHECK_EQ(setlogmask(LOG_MASK(LOG_ERR)), LOG_UPTO(LOG_INFO));
  syslog(LOG_INFO, "hidden");
  syslog(LOG_ERR, "error");
  KT_CHECK(receive(m, sizeof m) > 0);
  KT_CHECK(strstr(m, ": error\n") != 0);
  setlogmask(0xff);
}

static void check_ndelay(void) {
  closelog();
  int before = open_descriptors();
  openlog("lazy", 0, LOG_USER);
  KT_CHECK_EQ(open_descriptors(), before);
  openlog("eager", LOG_NDELAY, LOG_USER);
  KT_CHECK_EQ(open_descriptors(), before + 1);
  closelog();
  KT_CHECK_EQ(open_descriptors(), before);
}

/* The receiver restarts (a new socket at the same path) between messages. */
static void check_reconnect_and_fallbacks(void) {
  char m[256], want[128];
  int err_pipe[2], saved_err, master = -1, slave = -1, console = 0;
  openlog("re", LOG_NDELAY | LOG_CONS, LOG_DAEMON);
  syslog(LOG_INFO, "one");
  KT_CHECK(receive(m, sizeof m) > 0);
  stop_receiver();
  start_receiver();
  syslog(LOG_INFO, "two");
  KT_CHECK(receive(m, sizeof m) > 0);
  KT_CHECK_STR(after_header(m, LOG_DAEMON | LOG_INFO), "re: two\n");

  /* No receiver: the text goes to the console, without priority and timestamp. */
  if (openpty(&master, &slave, 0, 0, 0) == 0) {
    console = mount(ptsname(master), "/dev/console", 0, MS_BIND, 0) == 0;
    if (!console) perror("mount");
  }
  if (!console) printf("syslog: the console is a plain file here (%s)\n", strerror(errno)), fflush(stdout);
  stop_receiver();
  syslog(LOG_WARNING, "to the console %d", 3);
  if (console) {
    struct pollfd p = {master, POLLIN, 0};
    long n = 0;
    KT_CHECK(poll(&p, 1, 2000) == 1);
    n = read(master, m, sizeof m - 1);
    m[n > 0 ? n : 0] = 0;
    KT_CHECK_STR(m, "re: to the console 3\r\n");
    umount2("/dev/console", MNT_DETACH);
  } else {
    int fd = open("/dev/console", O_RDONLY);
    long n = read(fd, m, sizeof m - 1);
    m[n > 0 ? n : 0] = 0;
    close(fd);
    KT_CHECK_STR(m, "re: to the console 3\n");
  }
  if (master >= 0) close(master), close(slave);

  /* The receiver is back: the next message reaches it. */
  start_receiver();
  syslog(LOG_INFO, "three");
  KT_CHECK(receive(m, sizeof m) > 0);
  KT_CHECK_STR(after_header(m, LOG_DAEMON | LOG_INFO), "re: three\n");

  /* LOG_PERROR copies the text to standard error, delivered or not. */
  KT_CHECK(pipe(err_pipe) == 0);
  saved_err = dup(2);
  dup2(err_pipe[1], 2);
  openlog("pe", LOG_PERROR | LOG_PID, LOG_USER);
  syslog(LOG_ERR, "both");
  KT_CHECK(receive(m, sizeof m) > 0);
  KT_CHECK(strstr(m, "pe[") && strstr(m, "]: both\n"));
  stop_receiver();
  openlog("pe", LOG_PERROR, LOG_USER);
  syslog(LOG_ERR, "only here");
  dup2(saved_err, 2);
  close(saved_err);
  close(err_pipe[1]);
  {
    long n = read(err_pipe[0], m, sizeof m - 1);
    m[n > 0 ? n : 0] = 0;
    snprintf(want, sizeof want, "pe[%d]: both\npe: only here\n", (int)getpid());
    KT_CHECK_STR(m, want);
  }
  close(err_pipe[0]);
  start_receiver();
  closelog();
}

enum { threads = 4, per_thread = 250 };

static void *sender(void *arg) {
  long t = (long)arg;
  char pad[200];
  memset(pad, 'a' + (int)t, sizeof pad - 1);
  pad[sizeof pad - 1] = 0;
  for (int i = 0; i < per_thread; i++) syslog(LOG_INFO, "t%ld n%d %s", t, i, pad);
  return 0;
}

static void check_threads(void) {
  pthread_t id[threads];
  int next[threads] = {0};
  char m[512];
  openlog("thr", 0, LOG_USER);
  for (long t = 0; t < threads; t++) KT_CHECK(pthread_create(&id[t], 0, sender, (void *)t) == 0);
  for (int got = 0; got < threads * per_thread; got++) {
    long t;
    int n;
    if (receive(m, sizeof m) <= 0) {
      kt_fail_at(__FILE__, __LINE__, "message lost");
      break;
    }
    const char *text = after_header(m, LOG_USER | LOG_INFO);
    char pad[200];
    if (sscanf(text, "thr: t%ld n%d %199s", &t, &n, pad) != 3 || t < 0 || t >= threads) {
      kt_fail_at(__FILE__, __LINE__, "malformed datagram");
      continue;
    }
    /* whole and in each thread's order */
    KT_CHECK_EQ(n, next[t]);
    next[t] = n + 1;
    KT_CHECK_EQ(strlen(pad), 199);
    KT_CHECK(pad[0] == 'a' + t && pad[198] == 'a' + t);
    KT_CHECK(text[strlen(text) - 1] == '\n');
  }
  for (int t = 0; t < threads; t++) pthread_join(id[t], 0);
  closelog();
}

static int from_child(void *unused) {
  (void)unused;
  openlog("child", LOG_PID, LOG_USER);
  syslog(LOG_INFO, "from the child");
  return 0;
}

static void check_child(void) {
  static struct kt_child c;
  char m[256], want[64];
  long pid;
  openlog("parent", LOG_NDELAY, LOG_USER);
  KT_CHECK(kt_run_child(from_child, 0, &c) == 0);
  KT_CHECK(receive(m, sizeof m) > 0);
  const char *text = after_header(m, LOG_USER | LOG_INFO);
  KT_CHECK(sscanf(text, "child[%ld]:", &pid) == 1 && pid != getpid());
  snprintf(want, sizeof want, "child[%ld]: from the child\n", pid);
  KT_CHECK_STR(text, want);
  closelog();
}

int main(void) {
  start_receiver();
  check_format_and_priorities();
  check_mask();
  check_ndelay();
  check_reconnect_and_fallbacks();
  check_threads();
  check_child();
  stop_receiver();
  return kt_finish();
}
