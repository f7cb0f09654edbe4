/* Option parsing, path resolution, tree walking and the system log, built against kest and
 * against the peer from this one source.
 *   misc          every job, timed
 *   misc JOB      one pass of one job (getopt, realpath, nftw, syslog, or none), for counting its
 *                 system calls and instructions; set-up happens before the first marker write
 *                 (write(2, "........", 8)) and clean-up after the second
 * The syslog job binds its own receiver at /dev/log: run it in a private /dev (see run). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <ftw.h>
#include <getopt.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include "bench.h"

/* ---- getopt_long over a 50-option command line ---- */

static const struct option long_options[] = {
    {"verbose", no_argument, 0, 'v'},     {"output", required_argument, 0, 'o'}, {"level", optional_argument, 0, 'l'},
    {"define", required_argument, 0, 'D'}, {"quiet", no_argument, 0, 'q'},      {"include", required_argument, 0, 'I'},
    {"warning", no_argument, 0, 'W'},     {"version", no_argument, 0, 'V'},     {"jobs", required_argument, 0, 'j'},
    {"keep-going", no_argument, 0, 'k'},  {0, 0, 0, 0}};

/* Holds the program name, 51 items and the closing null: 53 of the 64 slots. */
static char *command_line[64];
static int command_count;

static void make_command_line(void) {
  /* Mixes operands between options, attached and separate values, and shortened long names.
     "--ver" fits both verbose and version, so it is ambiguous and yields '?'; "--" makes "last" an
     operand. */
  static const char *const items[] = {
      "--verbose", "-o",        "out",        "file1",   "--level=3", "-abc",      "--define=X=1", "--incl=dir",
      "file2",     "--quiet",   "-j",         "8",       "--keep",    "-Ipath",    "--warning",    "--jobs=4",
      "-v",        "--output",  "o2",         "file3",   "-q",        "--define",  "Y",            "-kv",
      "--level",   "--verb",    "-Dz",        "file4",   "--include", "inc",       "-W",           "--output=o3",
      "-a",        "-b",        "--quiet",    "file5",   "-c",        "--jobs",    "2",            "--keep-going",
      "-l",        "--warn",    "-o",         "o4",      "--ver",     "-Iq",       "file6",        "--defi=W",
      "-vq",       "--",        "last",
  };
  command_line[0] = "prog";
  command_count = 1;
  for (unsigned i = 0; i < sizeof items / sizeof items[0]; i++) command_line[command_count++] = (char *)items[i];
  command_line[command_count] = 0;
}

/* Works on a copy because getopt_long may move operands behind the options, and the next pass must
   start from the original order. Setting optind to 0 restarts the scanner completely, and opterr 0
   silences the message for the ambiguous name. With the usual reordering, 52 arguments less 7
   operands leave optind at 45. */
static unsigned long parse_once(void) {
  char *argv[64];
  unsigned long sum = 0;
  int c;
  memcpy(argv, command_line, sizeof argv);
  optind = 0;
  opterr = 0;
  while ((c = getopt_long(command_count, argv, "abcvo:l::D:qI:Wj:k", long_options, 0)) != -1) sum += (unsigned)c;
  return sum + (unsigned)optind;
}

/* ---- realpath of a deep path ---- */

static char base[64], deep_path[PATH_MAX];

/* Builds 24 nested directories and a path that reaches the deepest one through a link. It also
   sets base, which make_tree needs, so it must run first. */
static void make_deep_path(void) {
  char p[PATH_MAX];
  int i;
  snprintf(base, sizeof base, "/tmp/kest-bench-misc-%d", (int)getpid());
  mkdir(base, 0700);
  strcpy(p, base);
  for (i = 0; i < 24; i++) {
    char part[32];
    snprintf(part, sizeof part, "/level-%02d", i);
    strcat(p, part);
    mkdir(p, 0700);
    /* The link points at level-12, thirteen directories down, so the path built below continues
       with level-13. */
    if (i == 12) {
      char link[PATH_MAX];
      snprintf(link, sizeof link, "%s/shortcut", base);
      symlink(p, link);
    }
  }
  /* the link, then the rest with "." and ".." detours */
  snprintf(deep_path, sizeof deep_path, "%s/shortcut", base);
  for (i = 13; i < 24; i++) {
    char part[48];
    snprintf(part, sizeof part, "/./level-%02d/../level-%02d", i, i);
    strcat(deep_path, part);
  }
}

/* Removes the deepest directory first, since rmdir takes only empty ones; each round rebuilds the
   path one level shorter. The base directory itself is left to main. */
static void remove_deep_path(void) {
  char p[PATH_MAX];
  int i;
  snprintf(p, sizeof p, "%s/shortcut", base);
  unlink(p);
  for (i = 24; i > 0; i--) {
    int j;
    strcpy(p, base);
    for (j = 0; j < i; j++) {
      char part[32];
      snprintf(part, sizeof part, "/level-%02d", j);
      strcat(p, part);
    }
    rmdir(p);
  }
}

/* ---- nftw over 10,000 files ---- */

#define TREE_DIRS 100
#define TREE_FILES 100
static char tree[80];
static unsigned long visited;

static void make_tree(void) {
  char p[PATH_MAX];
  snprintf(tree, sizeof tree, "%s/tree", base);
  mkdir(tree, 0700);
  for (int d = 0; d < TREE_DIRS; d++) {
    snprintf(p, sizeof p, "%s/dir-%03d", tree, d);
    mkdir(p, 0700);
    /* Files are created relative to this descriptor, so the kernel need not resolve the whole path
       for each. */
    int fd = open(p, O_RDONLY | O_DIRECTORY);
    for (int f = 0; f < TREE_FILES; f++) {
      char name[16];
      snprintf(name, sizeof name, "file-%03d", f);
      close(openat(fd, name, O_CREAT | O_WRONLY, 0600));
    }
    close(fd);
  }
}

static void remove_tree(void) {
  char p[PATH_MAX];
  for (int d = 0; d < TREE_DIRS; d++) {
    for (int f = 0; f < TREE_FILES; f++) {
      snprintf(p, sizeof p, "%s/dir-%03d/file-%03d", tree, d, f);
      unlink(p);
    }
    snprintf(p, sizeof p, "%s/dir-%03d", tree, d);
    rmdir(p);
  }
  rmdir(tree);
}

/* Returning 0 keeps the walk going; another value would end it. The total runs on across walks:
   the root, 100 directories and 10,000 files make 10,101 per walk, or 50,505 after five. */
static int count_entry(const char *path, const struct stat *st, int type, struct FTW *f) {
  (void)path, (void)st, (void)type, (void)f;
  visited++;
  return 0;
}

/* ---- syslog to a local receiver ---- */

static int receiver = -1;
static volatile unsigned long received;
static unsigned long expected;

/* Counts datagrams until the expected number has arrived, then ends the thread; an error or an
   empty datagram ends it too. */
static void *drain(void *arg) {
  char buf[1100];
  (void)arg;
  while (recv(receiver, buf, sizeof buf, 0) > 0)
    if (++received == expected) break;
  return 0;
}

/* Returns 0 once the socket is bound and the thread started. An existing /dev/log is unlinked
   first because bind fails on a path already in use. Both counters are set before the thread that
   reads them exists. The count must equal the number of messages sent, as joining the thread waits
   for that many. */
static int start_receiver(pthread_t *thread, unsigned long count) {
  struct sockaddr_un a = {AF_UNIX, "/dev/log"};
  unlink("/dev/log");
  receiver = socket(AF_UNIX, SOCK_DGRAM, 0);
  if (bind(receiver, (struct sockaddr *)&a, sizeof a) != 0) return -1;
  received = 0;
  expected = count;
  return pthread_create(thread, 0, drain, 0);
}

/* Joins before closing, because the thread still reads from the socket until its last message. */
static void stop_receiver(pthread_t thread) {
  pthread_join(thread, 0);
  close(receiver);
  unlink("/dev/log");
}

#define MESSAGES 10000

static void marker(void) { syscall(SYS_write, 2, "........", 8); }

int main(int argc, char **argv) {
  const char *job = argc > 1 ? argv[1] : 0;
  char out[PATH_MAX];
  unsigned long t, sum = 0;
  pthread_t thread;
  int i;

  make_command_line();
  make_deep_path();
  make_tree();
  /* Without LOG_NDELAY the connection waits for the first message, so the receiver can be started
     later. */
  openlog("bench", 0, LOG_USER);
  /* A name that matches no job, such as none, runs just the two markers and gives the baseline to
     subtract. */
  if (job) {
    int log_job = strcmp(job, "syslog") == 0;
    if (log_job && start_receiver(&thread, MESSAGES) != 0) return 1;
    marker();
    if (strcmp(job, "getopt") == 0) sum += parse_once();
    if (strcmp(job, "realpath") == 0) sum += (unsigned long)realpath(deep_path, out);
    /* Up to 16 directories may be held open at once, more than this two-level tree needs. */
    if (strcmp(job, "nftw") == 0) nftw(tree, count_entry, 16, FTW_PHYS);
    if (log_job)
      for (i = 0; i < MESSAGES; i++) syslog(LOG_INFO, "message number %d of the benchmark", i);
    marker();
    if (log_job) stop_receiver(thread);
  } else {
    t = bench_now_ns();
    for (i = 0; i < 2000; i++) sum += parse_once();
    bench_report("getopt_long, 50-option command line", bench_now_ns() - t, 2000);

    t = bench_now_ns();
    for (i = 0; i < 2000; i++) sum += (unsigned long)realpath(deep_path, out);
    bench_report("realpath, 24 levels with a link", bench_now_ns() - t, 2000);

    t = bench_now_ns();
    for (i = 0; i < 5; i++) nftw(tree, count_entry, 16, FTW_PHYS);
    bench_report("nftw per entry (10,100 entries)", bench_now_ns() - t, visited);

    /* If the receiver can't start, this job is skipped and clean-up still runs. Stopping it lies
       inside the timed span, so the figure covers delivery of the last message, not just its
       sending. */
    if (start_receiver(&thread, MESSAGES) == 0) {
      t = bench_now_ns();
      for (i = 0; i < MESSAGES; i++) syslog(LOG_INFO, "message number %d of the benchmark", i);
      stop_receiver(thread);
      bench_report("syslog to a local receiver", bench_now_ns() - t, MESSAGES);
    }
  }
  BENCH_KEEP(sum);
  closelog();
  /* The tree lies inside base, so both removals must come before the final rmdir, which needs it
     empty. */
  remove_tree();
  remove_deep_path();
  rmdir(base);
  return 0;
}
