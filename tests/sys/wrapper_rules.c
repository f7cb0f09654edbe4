// test: vm
/* The wrappers that do more than forward: descriptor-path fallbacks for O_PATH descriptors,
 * fchmodat without following links, getcwd's allocation and checks, mremap's length check,
 * resource limits through prlimit and ulimit's blocks, priorities, the POSIX advice calls that
 * return error numbers, semctl without a fourth argument, ftok's key and the terminal calls on a
 * file that is not a terminal. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/fsuid.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <termios.h>
#include <ulimit.h>
#include <unistd.h>
#include <utime.h>

#include "ktest.h"

// Runs groups of checks in sequence inside one scratch directory private to the process, comparing
// each call's result, errno and visible effect with a fixed expectation. The groups are not
// independent: the first creates the file f, the second adds the symbolic link l, the fifo p and
// the hard link g, and later groups reuse f and l with whatever mode and times they were left
// with. Paths are built from the directory name that main fills in, so that must happen before
// anything else. Process-wide settings such as the working directory, umask and file size limit
// are put back or moved on within the group that changes them, but the nice value stays raised.
// The last step removes the files by name and then the directory.
static char dir[64];

// Hands out four static buffers in turn, so a result stays valid until the fourth later call
// overwrites it. That lets one expression hold two paths, as the link call does, but a result must
// not be kept for long.
static const char *in_dir(const char *name) {
  static char paths[4][128];
  static int next;
  char *p = paths[next++ & 3];
  snprintf(p, 128, "%s/%s", dir, name);
  return p;
}

static void descriptor_fallbacks(void) {
  struct stat st;
  char cwd[256], here[256];
  int fd, pfd = open(in_dir("f"), O_RDWR | O_CREAT, 0600);
  KT_CHECK(pfd >= 0);
  close(pfd);

  /* fchmod and fchown on an O_PATH descriptor go through /proc/self/fd/N */
  pfd = open(in_dir("f"), O_PATH);
  KT_CHECK(pfd >= 0);
  // The kernel answers EBADF to fchmod on an O_PATH descriptor, so success here shows that the
  // fallback ran.
  KT_CHECK_EQ(fchmod(pfd, 0640), 0);
  KT_CHECK_EQ(stat(in_dir("f"), &st), 0);
  KT_CHECK_EQ(st.st_mode & 07777, 0640);
  // An id of -1 means "leave unchanged", so this needs no privilege and still exercises the
  // fallback.
  KT_CHECK_EQ(fchown(pfd, (uid_t)-1, (gid_t)-1), 0);
  close(pfd);
  // The number no longer has an entry under /proc/self/fd, so a fallback that passed on its own
  // error would give ENOENT instead.
  KT_CHECK_EQ(fchmod(pfd, 0600), -1); /* a closed descriptor stays EBADF */
  KT_CHECK_EQ(errno, EBADF);
  KT_CHECK_EQ(fchown(pfd, 0, 0), -1);
  KT_CHECK_EQ(errno, EBADF);

  /* fchdir on an O_PATH directory descriptor */
  KT_CHECK(getcwd(cwd, sizeof cwd) == cwd);
  fd = open(dir, O_PATH | O_DIRECTORY);
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(fchdir(fd), 0);
  KT_CHECK(getcwd(here, sizeof here) == here);
  KT_CHECK_STR(here, dir);
  // Goes back to the saved directory, because fchdir moved the whole process.
  KT_CHECK_EQ(chdir(cwd), 0);
  close(fd);
  KT_CHECK_EQ(fchdir(fd), -1);
  KT_CHECK_EQ(errno, EBADF);
}

static void mode_changes(void) {
  struct stat st;
  // The target is relative and resolves against the link's own directory, so the link works from
  // any working directory.
  KT_CHECK_EQ(symlink("f", in_dir("l")), 0);
  /* without following: the file itself is changed, a link is refused */
  KT_CHECK_EQ(fchmodat(AT_FDCWD, in_dir("f"), 0604, AT_SYMLINK_NOFOLLOW), 0);
  KT_CHECK_EQ(stat(in_dir("f"), &st), 0);
  KT_CHECK_EQ(st.st_mode & 07777, 0604);
  KT_CHECK_EQ(fchmodat(AT_FDCWD, in_dir("l"), 0600, AT_SYMLINK_NOFOLLOW), -1);
  KT_CHECK_EQ(errno, EOPNOTSUPP);
  KT_CHECK_EQ(lchmod(in_dir("l"), 0600), -1);
  KT_CHECK_EQ(errno, EOPNOTSUPP);
  KT_CHECK_EQ(fchmodat(AT_FDCWD, in_dir("f"), 0600, 0x8000), -1); /* an unknown flag */
  KT_CHECK_EQ(errno, EINVAL);
  /* through the link without the flag */
  KT_CHECK_EQ(chmod(in_dir("l"), 0620), 0);
  KT_CHECK_EQ(stat(in_dir("f"), &st), 0);
  KT_CHECK_EQ(st.st_mode & 07777, 0620);
  KT_CHECK_EQ(lstat(in_dir("l"), &st), 0);
  KT_CHECK(S_ISLNK(st.st_mode));
  {
    char target[8];
    // readlink returns the length and writes no terminator, so only target[0] may be read.
    KT_CHECK_EQ(readlink(in_dir("l"), target, sizeof target), 1);
    KT_CHECK_EQ(target[0], 'f');
    KT_CHECK_EQ(readlink(in_dir("f"), target, sizeof target), -1);
    KT_CHECK_EQ(errno, EINVAL);
  }
  /* umask masks creation and reports the previous mask */
  {
    mode_t old = umask(027);
    // Setting the old mask back returns the one being replaced, which proves that 027 had taken
    // effect.
    KT_CHECK_EQ(umask(old), 027);
    umask(077);
    KT_CHECK_EQ(mkfifo(in_dir("p"), 0666), 0);
    umask(old);
    KT_CHECK_EQ(stat(in_dir("p"), &st), 0);
    KT_CHECK(S_ISFIFO(st.st_mode));
    // 0666 with the bits of 077 cleared leaves 0600.
    KT_CHECK_EQ(st.st_mode & 0777, 0600);
  }
  /* link counts */
  KT_CHECK_EQ(link(in_dir("f"), in_dir("g")), 0);
  KT_CHECK_EQ(stat(in_dir("f"), &st), 0);
  // The names f and g count; the symbolic link l is an inode of its own and adds nothing.
  KT_CHECK_EQ(st.st_nlink, 2);
}

static void file_times(void) {
  struct stat st;
  // Microseconds become nanoseconds on the way to the file: 250000 is read back as 250000000, and
  // 999999 as 999999000.
  struct timeval tv[2] = {{1000000000, 250000}, {1200000000, 999999}};
  struct utimbuf ub = {1300000000, 1400000000};
  struct timespec ts[2] = {{0, UTIME_OMIT}, {1500000000, 123456789}};
  int fd;
  KT_CHECK_EQ(utimes(in_dir("f"), tv), 0);
  KT_CHECK_EQ(stat(in_dir("f"), &st), 0);
  KT_CHECK_EQ(st.st_atim.tv_sec, 1000000000);
  KT_CHECK_EQ(st.st_atim.tv_nsec, 250000000);
  KT_CHECK_EQ(st.st_mtim.tv_sec, 1200000000);
  KT_CHECK_EQ(st.st_mtim.tv_nsec, 999999000);
  tv[1].tv_usec = 1000000; /* out of range */
  KT_CHECK_EQ(utimes(in_dir("f"), tv), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(utime(in_dir("f"), &ub), 0);
  KT_CHECK_EQ(stat(in_dir("f"), &st), 0);
  KT_CHECK_EQ(st.st_atim.tv_sec, 1300000000);
  KT_CHECK_EQ(st.st_mtim.tv_sec, 1400000000);
  // utimbuf holds whole seconds only, so the fraction left by utimes must be cleared.
  KT_CHECK_EQ(st.st_mtim.tv_nsec, 0);
  fd = open(in_dir("f"), O_RDONLY);
  // UTIME_OMIT keeps the access time set by utime above, while the modification time is replaced
  // to the nanosecond.
  KT_CHECK_EQ(futimens(fd, ts), 0);
  KT_CHECK_EQ(fstat(fd, &st), 0);
  KT_CHECK_EQ(st.st_atim.tv_sec, 1300000000); /* omitted */
  KT_CHECK_EQ(st.st_mtim.tv_sec, 1500000000);
  KT_CHECK_EQ(st.st_mtim.tv_nsec, 123456789);
  tv[1].tv_usec = 5;
  KT_CHECK_EQ(futimes(fd, tv), 0);
  KT_CHECK_EQ(fstat(fd, &st), 0);
  KT_CHECK_EQ(st.st_mtim.tv_nsec, 5000);
  close(fd);
  /* lutimes changes the link, not its target */
  KT_CHECK_EQ(lutimes(in_dir("l"), tv), 0);
  KT_CHECK_EQ(lstat(in_dir("l"), &st), 0);
  KT_CHECK_EQ(st.st_mtim.tv_sec, 1200000000);
}

static void working_directory(void) {
  char buf[8], *p;
  errno = 0;
  KT_CHECK(getcwd(buf, 0) == NULL);
  KT_CHECK_EQ(errno, EINVAL);
  // Even the root needs two bytes, the slash and the terminator, so a size of 1 can never be
  // enough.
  KT_CHECK(getcwd(buf, 1) == NULL);
  KT_CHECK_EQ(errno, ERANGE);
  KT_CHECK_EQ(chdir(dir), 0);
  // With a null buffer and size 0 the wrapper allocates the result, and the caller must free it.
  p = getcwd(NULL, 0);
  KT_CHECK(p != NULL);
  KT_CHECK_STR(p, dir);
  free(p);
  KT_CHECK_EQ(chdir("/"), 0);
}

static void mappings(void) {
  char *m = mmap(0, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  char *n;
  unsigned char vec[2];
  KT_CHECK(m != MAP_FAILED);
  m[0] = 7;
  errno = 0;
  // A refused resize must leave the old mapping in place, since the next call resizes the same m.
  KT_CHECK(mremap(m, 4096, 0x7fffffffffffffffUL, MREMAP_MAYMOVE) == MAP_FAILED);
  KT_CHECK_EQ(errno, ENOMEM);
  n = mremap(m, 4096, 8192, MREMAP_MAYMOVE);
  KT_CHECK(n != MAP_FAILED);
  KT_CHECK_EQ(n[0], 7);
  // mincore fills one byte per page, so 8192 bytes need two entries with 4096-byte pages. The
  // first page was written above and is therefore resident.
  KT_CHECK_EQ(mincore(n, 8192, vec), 0);
  KT_CHECK(vec[0] & 1);
  KT_CHECK_EQ(msync(n, 4096, MS_SYNC), 0);
  KT_CHECK_EQ(madvise(n, 8192, MADV_WILLNEED), 0);
  /* the POSIX advice answers with an error number and never discards data */
  KT_CHECK_EQ(posix_madvise(n, 8192, POSIX_MADV_DONTNEED), 0);
  // Passing the advice on as the kernel's MADV_DONTNEED would drop this private anonymous page,
  // and it would read back as 0.
  KT_CHECK_EQ(n[0], 7);
  errno = 0;
  // The address is not page aligned. The error comes back as the return value, and errno must keep
  // the 0 stored just before.
  KT_CHECK_EQ(posix_madvise(n + 1, 4096, POSIX_MADV_NORMAL), EINVAL);
  KT_CHECK_EQ(errno, 0);
  KT_CHECK_EQ(munmap(n, 8192), 0);
  {
    int fd = memfd_create("kest", MFD_CLOEXEC);
    KT_CHECK(fd >= 0);
    KT_CHECK_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
    KT_CHECK_EQ(posix_fallocate(fd, 0, 10000), 0);
    // Allocating past the end also extends the file, so the new size is offset 0 plus 10000.
    KT_CHECK_EQ(lseek(fd, 0, SEEK_END), 10000);
    errno = 0;
    KT_CHECK_EQ(posix_fallocate(fd, -1, 10), EINVAL);
    KT_CHECK_EQ(posix_fadvise(-1, 0, 0, POSIX_FADV_NORMAL), EBADF);
    KT_CHECK_EQ(errno, 0);
    close(fd);
  }
  {
    void *b = sbrk(0);
    KT_CHECK(b != (void *)-1);
    KT_CHECK(sbrk(0) == b);
  }
}

static void limits_and_priorities(void) {
  struct rlimit old, lim, got;
  long blocks;
  KT_CHECK_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  KT_CHECK_EQ(prlimit(0, RLIMIT_FSIZE, NULL, &got), 0);
  KT_CHECK(got.rlim_cur == old.rlim_cur && got.rlim_max == old.rlim_max);
  /* ulimit works in 512-byte blocks */
  KT_CHECK_EQ(ulimit(UL_SETFSIZE, 2048L), 2048);
  KT_CHECK_EQ(getrlimit(RLIMIT_FSIZE, &lim), 0);
  // 2048 blocks are 1048576 bytes.
  KT_CHECK_EQ(lim.rlim_cur, 2048 * 512);
  blocks = ulimit(UL_GETFSIZE);
  KT_CHECK_EQ(blocks, 2048);
  KT_CHECK_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  lim.rlim_cur = 10;
  lim.rlim_max = 5; /* soft above hard */
  KT_CHECK_EQ(setrlimit(RLIMIT_FSIZE, &lim), -1);
  KT_CHECK_EQ(errno, EINVAL);
  {
    struct rusage ru;
    KT_CHECK_EQ(getrusage(RUSAGE_SELF, &ru), 0);
    KT_CHECK(ru.ru_maxrss > 0);
    KT_CHECK_EQ(getrusage(5, &ru), -1);
    KT_CHECK_EQ(errno, EINVAL);
  }
  /* the kernel's 20 - nice becomes the nice value itself */
  {
    int p0 = getpriority(PRIO_PROCESS, 0);
    KT_CHECK(p0 >= -20 && p0 <= 19);
    // nice returns the resulting nice value, so an increment of 0 just reports it. A result of -1
    // can be a valid value as well as an error.
    KT_CHECK_EQ(nice(0), p0);
    if (p0 < 19) {
      KT_CHECK_EQ(nice(1), p0 + 1);
      KT_CHECK_EQ(getpriority(PRIO_PROCESS, 0), p0 + 1);
    }
    // This comes last among the priority checks because lowering the value again may need
    // privilege; the process stays at 19 from here on.
    KT_CHECK_EQ(nice(100), 19); /* clamped */
    KT_CHECK_EQ(setpriority(PRIO_PROCESS, 0, 19), 0);
  }
}

static void identities(void) {
  uid_t r, e, s;
  gid_t gr, ge, gs, groups[256];
  int n;
  KT_CHECK_EQ(getresuid(&r, &e, &s), 0);
  KT_CHECK_EQ(r, getuid());
  KT_CHECK_EQ(e, geteuid());
  KT_CHECK_EQ(getresgid(&gr, &ge, &gs), 0);
  KT_CHECK_EQ(gr, getgid());
  KT_CHECK_EQ(ge, getegid());
  // A size of 0 asks for the number of groups without storing any; the second call must then store
  // that same number.
  n = getgroups(0, NULL);
  KT_CHECK(n >= 0);
  KT_CHECK_EQ(getgroups(256, groups), n);
  KT_CHECK_EQ(getpgrp(), getpgid(0));
  KT_CHECK_EQ(getsid(0), syscall(SYS_getsid, 0));
  KT_CHECK_EQ(getpgid(-5), -1);
  KT_CHECK_EQ(errno, ESRCH);
  // An id of -1 is never valid, so the call only returns the current filesystem uid, which
  // normally follows the effective uid.
  KT_CHECK_EQ(setfsuid((uid_t)-1), (int)geteuid()); /* asks without changing */
}

static void names(void) {
  struct utsname u;
  char host[300], small[2];
  KT_CHECK_EQ(uname(&u), 0);
  KT_CHECK(u.sysname[0] != 0);
  KT_CHECK_EQ(gethostname(host, sizeof host), 0);
  KT_CHECK_STR(host, u.nodename);
  // A one-character name fits in two bytes with its terminator, so truncation can only be expected
  // from two characters up.
  if (strlen(u.nodename) >= 2) {
    KT_CHECK_EQ(gethostname(small, sizeof small), -1);
    KT_CHECK_EQ(errno, ENAMETOOLONG);
    KT_CHECK_EQ(small[1], 0);
  }
}

static void ipc_rules(void) {
  int id;
  // Only the low 8 bits of the id enter the key, and 257 & 255 is 1, so both keys are equal.
  key_t k1 = ftok(in_dir("f"), 1), k257 = ftok(in_dir("f"), 257);
  struct stat st;
  KT_CHECK(k1 != -1);
  KT_CHECK_EQ(k1, k257);
  KT_CHECK_EQ(stat(in_dir("f"), &st), 0);
  // Bits 0-15 come from the inode number, bits 16-23 from the device and bits 24-31 from the id,
  // here 1.
  KT_CHECK_EQ(k1, (key_t)((st.st_ino & 0xffff) | ((st.st_dev & 0xff) << 16) | (1u << 24)));
  KT_CHECK_EQ(ftok(in_dir("missing"), 1), -1);
  KT_CHECK_EQ(errno, ENOENT);
  id = semget(IPC_PRIVATE, 2, IPC_CREAT | 0600);
  KT_CHECK(id >= 0);
  KT_CHECK_EQ(semctl(id, 1, SETVAL, 5), 0);
  KT_CHECK_EQ(semctl(id, 1, GETVAL), 5);
  // Semaphore sets outlive the process, so the set must be removed explicitly. The semaphore index
  // is ignored for this command.
  KT_CHECK_EQ(semctl(id, 0, IPC_RMID), 0); /* no fourth argument */
  KT_CHECK_EQ(semctl(id, 0, GETVAL), -1);
  KT_CHECK(errno == EINVAL || errno == EIDRM);
}

static void not_a_terminal(void) {
  struct termios t;
  int fd = open(in_dir("f"), O_RDWR);
  KT_CHECK_EQ(tcgetattr(fd, &t), -1);
  KT_CHECK_EQ(errno, ENOTTY);
  KT_CHECK_EQ(tcdrain(fd), -1);
  KT_CHECK_EQ(errno, ENOTTY);
  KT_CHECK_EQ(tcgetpgrp(fd), -1);
  KT_CHECK_EQ(errno, ENOTTY);
  memset(&t, 0, sizeof t);
  // The kernel would answer ENOTTY for this file, so EINVAL shows which check came first.
  KT_CHECK_EQ(tcsetattr(fd, 3, &t), -1); /* a bad action is refused before the kernel */
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(cfsetospeed(&t, 0x12345), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(cfsetospeed(&t, B9600), 0);
  KT_CHECK_EQ(cfgetospeed(&t), B9600);
  KT_CHECK_EQ(cfgetispeed(&t), B9600);
  // An input speed of 0 means "same as the output speed", so B9600 is still read back.
  KT_CHECK_EQ(cfsetispeed(&t, 0), 0);
  KT_CHECK_EQ(cfgetispeed(&t), B9600);
  KT_CHECK_EQ(cfsetspeed(&t, B115200), 0);
  KT_CHECK_EQ(cfgetospeed(&t), B115200);
  close(fd);
}

static void cleanup(void) {
  const char *names[] = {"f", "g", "l", "p"};
  unsigned i;
  // Every name created in the directory must be listed here, because rmdir fails on a directory
  // that is not empty.
  for (i = 0; i < 4; i++) unlink(in_dir(names[i]));
  rmdir(dir);
}

int main(void) {
  // The process id keeps concurrent runs apart; mkdir fails if the directory already exists.
  snprintf(dir, sizeof dir, "/tmp/kest-wrappers-%d", (int)getpid());
  KT_CHECK_EQ(mkdir(dir, 0700), 0);
  descriptor_fallbacks();
  mode_changes();
  file_times();
  working_directory();
  mappings();
  limits_and_priorities();
  identities();
  names();
  ipc_rules();
  not_a_terminal();
  cleanup();
  return kt_finish();
}
