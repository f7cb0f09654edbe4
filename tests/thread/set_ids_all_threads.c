// test: vm-only
/* The identity changers act on every thread: with 8 threads running (spinning, asleep on a
 * condition variable, blocked in read), calls made from a thread other than the initial one
 * change the credentials each thread shows in /proc/self/task/<tid>/status; a call the process
 * is not allowed (EPERM) leaves every thread as it was. Needs root, so it runs on the real kernel. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <grp.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include "thread_test.h"

#define THREADS 8

static volatile int stop;
static int pipe_fds[2];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t never = PTHREAD_COND_INITIALIZER;

static void *spin(void *arg) {
  (void)arg;
  while (!stop) {
  }
  return 0;
}

static void *sleep_on_condition(void *arg) {
  (void)arg;
  pthread_mutex_lock(&lock);
  while (!stop) pthread_cond_wait(&never, &lock);
  pthread_mutex_unlock(&lock);
  return 0;
}

static void *block_in_read(void *arg) {
  (void)arg;
  char c;
  while (read(pipe_fds[0], &c, 1) < 0 && errno == EINTR) {
  }
  return 0;
}

/* The value part of line `field` ("Uid:", "Gid:", "Groups:") of each task's status; returns the
 * number of tasks and fails the check when any task differs from `expected`. */
static int check_tasks(const char *field, const char *expected, int line) {
  DIR *d = opendir("/proc/self/task");
  struct dirent *e;
  int tasks = 0;
  if (!d) {
    kt_fail_at(__FILE__, line, "opendir /proc/self/task");
    return 0;
  }
  while ((e = readdir(d))) {
    if (e->d_name[0] == '.') continue;
    char path[64], buf[2048];
    strcpy(path, "/proc/self/task/");
    strcat(path, e->d_name);
    strcat(path, "/status");
    int fd = (int)syscall(SYS_openat, -100, path, 0, 0);
    long n = fd < 0 ? -1 : read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) continue;
    buf[n] = 0;
    char *p = strstr(buf, field);
    if (!p) continue;
    p += strlen(field);
    while (*p == '\t' || *p == ' ') p++;
    char *end = strchr(p, '\n');
    if (end) *end = 0;
    /* Trailing blanks of the Groups line. */
    for (long k = (long)strlen(p) - 1; k >= 0 && (p[k] == ' ' || p[k] == '\t'); k--) p[k] = 0;
    if (strcmp(p, expected)) {
      kt_fail_at(__FILE__, line, field);
      kt_write(2, "    task ");
      kt_write(2, e->d_name);
      kt_write(2, ": \"");
      kt_write(2, p);
      kt_write(2, "\" expected \"");
      kt_write(2, expected);
      kt_write(2, "\"\n");
    }
    tasks++;
  }
  closedir(d);
  return tasks;
}

#define CHECK_TASKS(field, expected) KT_CHECK_EQ(check_tasks(field, expected, __LINE__), THREADS + 1)

static void *changer(void *arg) {
  (void)arg;
  static const gid_t groups[] = {5, 6, 7};
  KT_CHECK_EQ(setgroups(3, groups), 0);
  CHECK_TASKS("Groups:", "5 6 7");
  KT_CHECK_EQ(setgid(100), 0);
  CHECK_TASKS("Gid:", "100\t100\t100\t100");
  KT_CHECK_EQ(setegid(101), 0);
  CHECK_TASKS("Gid:", "100\t101\t100\t101");
  KT_CHECK_EQ(setregid(102, 103), 0);
  CHECK_TASKS("Gid:", "102\t103\t103\t103");
  KT_CHECK_EQ(setresgid(104, 105, 106), 0);
  CHECK_TASKS("Gid:", "104\t105\t106\t105");
  KT_CHECK_EQ(getgid(), 104);

  KT_CHECK_EQ(seteuid(1000), 0);
  CHECK_TASKS("Uid:", "0\t1000\t0\t1000");
  KT_CHECK_EQ(seteuid(0), 0);
  KT_CHECK_EQ(setresuid(2000, 2001, 0), 0);
  CHECK_TASKS("Uid:", "2000\t2001\t0\t2001");
  KT_CHECK_EQ(setreuid(-1, 0), 0);
  KT_CHECK_EQ(setuid(1000), 0);
  CHECK_TASKS("Uid:", "1000\t1000\t1000\t1000");
  KT_CHECK_EQ(getuid(), 1000);
  KT_CHECK_EQ(geteuid(), 1000);

  /* Not allowed any more: fails in the first thread that tries, no thread changes. */
  errno = 0;
  KT_CHECK_EQ(setuid(0), -1);
  KT_CHECK_EQ(errno, EPERM);
  CHECK_TASKS("Uid:", "1000\t1000\t1000\t1000");
  KT_CHECK_EQ(setgroups(1, groups), -1);
  KT_CHECK_EQ(errno, EPERM);
  CHECK_TASKS("Groups:", "5 6 7");
  KT_CHECK_EQ(setresgid(0, 0, 0), -1);
  CHECK_TASKS("Gid:", "104\t105\t106\t105");

  /* A resource limit, for the whole process as well. */
  struct rlimit r = {64, 64};
  KT_CHECK_EQ(setrlimit(RLIMIT_NOFILE, &r), 0);
  struct rlimit back;
  KT_CHECK_EQ(getrlimit(RLIMIT_NOFILE, &back), 0);
  KT_CHECK_EQ(back.rlim_cur, 64);
  return 0;
}

int main(void) {
  if (getuid() != 0) return tt_skip("needs root");
  pthread_t t[THREADS];
  pipe(pipe_fds);
  for (int i = 0; i < THREADS - 1; i++)
    t[i] = tt_start(i % 3 == 0 ? spin : i % 3 == 1 ? sleep_on_condition : block_in_read, 0);
  t[THREADS - 1] = tt_start(changer, 0);
  tt_join(t[THREADS - 1]);
  stop = 1;
  pthread_mutex_lock(&lock);
  pthread_cond_broadcast(&never);
  pthread_mutex_unlock(&lock);
  char bytes[THREADS] = {0};
  write(pipe_fds[1], bytes, sizeof bytes);
  for (int i = 0; i < THREADS - 1; i++) tt_join(t[i]);
  return kt_finish();
}
