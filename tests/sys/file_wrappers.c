/* The file and descriptor wrappers: results, errno, and the places where a wrapper does more
 * than forward (close-on-exec, F_DUPFD_CLOEXEC, dup2 on itself, mmap checks, stat fields). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "ktest.h"

/* Drives the descriptor and file wrappers in one straight sequence, checking the result and, for
   failures, errno. build_paths must run first, since the later steps work under a scratch
   directory in /tmp whose name ends in the process id. The steps share fd and the file at path_a,
   so they depend on order: the file holds 11 bytes, is cut to 5 for the stat checks, and is
   emptied by creat. path_b names nothing until the openat step creates "b", which is why earlier
   steps use it for ENOENT. The final rmdir succeeds only if the steps removed what they created. */
static char dir[64], path_a[96], path_b[96];

/* Builds the names by hand, without a formatting call. The prefix has 14 characters and a long has
   at most 19 digits, so dir and both paths stay well inside their arrays. */
static void build_paths(void) {
  char *q = dir;
  const char *s;
  long pid = getpid();
  char d[24];
  int n = 0, i;
  for (s = "/tmp/kest-sys-"; *s; s++) *q++ = *s;
  /* Digits come out lowest first: 1234 is stored as 4, 3, 2, 1, and the next loop copies them back
     to front. The do form still yields one digit for zero. */
  do d[n++] = (char)('0' + pid % 10); while (pid /= 10);
  while (n) *q++ = d[--n];
  *q = 0;
  /* i survives the loop as the length of dir, which is where the slash, the letter and the
     terminator are then placed. */
  for (i = 0; dir[i]; i++) path_a[i] = path_b[i] = dir[i];
  path_a[i] = path_b[i] = '/';
  path_a[i + 1] = 'a';
  path_b[i + 1] = 'b';
  path_a[i + 2] = path_b[i + 2] = 0;
}

/* Counts the open descriptors from 0 to 63; higher ones are not seen. Probing a closed number sets
   errno, so a caller must check errno from an earlier call before counting again. */
static int open_count(void) {
  int fd, n = 0;
  for (fd = 0; fd < 64; fd++) n += fcntl(fd, F_GETFD) >= 0;
  return n;
}

int main(void) {
  int fd, fd2, p[2], before;
  char buf[32];
  struct stat st, st2;
  struct iovec iov[2];

  build_paths();
  KT_CHECK_EQ(getpid(), syscall(SYS_getpid));
  KT_CHECK_EQ(getppid(), syscall(SYS_getppid));
  KT_CHECK_EQ(mkdir(dir, 0700), 0);
  KT_CHECK_EQ(mkdir(dir, 0700), -1);
  KT_CHECK_EQ(errno, EEXIST);

  /* open with O_CREAT|O_CLOEXEC: the descriptor is close-on-exec */
  fd = open(path_a, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
  KT_CHECK_EQ(write(fd, "hello world", 11), 11);
  /* Turns "hello world" into "hello World", so the pread of five bytes from offset 6 must return
     "World". */
  KT_CHECK_EQ(pwrite(fd, "W", 1, 6), 1);
  KT_CHECK_EQ(pread(fd, buf, 5, 6), 5);
  KT_CHECK(kt_starts_with(buf, "World"));
  KT_CHECK_EQ(lseek(fd, 0, SEEK_CUR), 11); /* pread/pwrite leave the offset */
  KT_CHECK_EQ(lseek(fd, 0, SEEK_SET), 0);
  iov[0].iov_base = buf;
  iov[0].iov_len = 3;
  iov[1].iov_base = buf + 10;
  iov[1].iov_len = 4;
  /* Three bytes go to buf and four to buf + 10, and the offset moves to 7. The writev below
     therefore overwrites bytes 7 to 9 and leaves the length at 11 until ftruncate. */
  KT_CHECK_EQ(readv(fd, iov, 2), 7);
  KT_CHECK(kt_starts_with(buf, "hel") && kt_starts_with(buf + 10, "lo W"));
  iov[0].iov_base = (void *)"xy";
  iov[0].iov_len = 2;
  iov[1].iov_base = (void *)"z";
  iov[1].iov_len = 1;
  KT_CHECK_EQ(writev(fd, iov, 2), 3);
  KT_CHECK_EQ(ftruncate(fd, 5), 0);
  KT_CHECK_EQ(fsync(fd), 0);
  KT_CHECK_EQ(fdatasync(fd), 0);

  /* stat, fstat, lstat, fstatat agree */
  KT_CHECK_EQ(fstat(fd, &st), 0);
  KT_CHECK_EQ(st.st_size, 5);
  KT_CHECK(S_ISREG(st.st_mode));
  /* 0600 has no group or other bits, so a usual umask such as 022 cannot change the expected
     value. */
  KT_CHECK_EQ(st.st_mode & 0777, 0600);
  KT_CHECK_EQ(st.st_nlink, 1);
  KT_CHECK_EQ(st.st_uid, syscall(SYS_geteuid));
  KT_CHECK(st.st_blksize > 0);
  KT_CHECK(st.st_mtim.tv_sec > 1000000000L);
  KT_CHECK(st.st_mtim.tv_nsec >= 0 && st.st_mtim.tv_nsec < 1000000000L);
  KT_CHECK_EQ(stat(path_a, &st2), 0);
  KT_CHECK(st2.st_ino == st.st_ino && st2.st_dev == st.st_dev);
  KT_CHECK_EQ(fstatat(AT_FDCWD, path_a, &st2, AT_SYMLINK_NOFOLLOW), 0);
  KT_CHECK(st2.st_ino == st.st_ino);
  KT_CHECK_EQ(fstatat(fd, "", &st2, AT_EMPTY_PATH), 0);
  KT_CHECK(st2.st_ino == st.st_ino);
  KT_CHECK_EQ(lstat(dir, &st2), 0);
  KT_CHECK(S_ISDIR(st2.st_mode));
  KT_CHECK_EQ(stat(path_b, &st2), -1);
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK_EQ(fstat(-1, &st2), -1);
  KT_CHECK_EQ(errno, EBADF);
  {
    /* an O_PATH descriptor can be stat-ed too */
    int pfd = open(path_a, O_PATH);
    KT_CHECK(pfd >= 0);
    KT_CHECK_EQ(fstat(pfd, &st2), 0);
    KT_CHECK(st2.st_ino == st.st_ino);
    close(pfd);
  }

  /* access */
  KT_CHECK_EQ(access(path_a, R_OK | W_OK), 0);
  KT_CHECK_EQ(access(path_b, F_OK), -1);
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK_EQ(faccessat(AT_FDCWD, path_a, R_OK, AT_EACCESS), 0);

  /* F_DUPFD_CLOEXEC with a bad argument: EINVAL and no extra descriptor */
  before = open_count();
  /* Cleared after open_count, whose probes of closed numbers leave EBADF behind. */
  errno = 0;
  KT_CHECK_EQ(fcntl(fd, F_DUPFD_CLOEXEC, -1), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(open_count(), before);
  /* The third argument is a lower bound: the lowest free number from 20 up is returned. */
  fd2 = fcntl(fd, F_DUPFD_CLOEXEC, 20);
  KT_CHECK(fd2 >= 20);
  KT_CHECK_EQ(fcntl(fd2, F_GETFD), FD_CLOEXEC);
  close(fd2);
  KT_CHECK_EQ(fcntl(fd, F_SETFL, O_APPEND), 0);
  KT_CHECK(fcntl(fd, F_GETFL) & O_APPEND);
  KT_CHECK_EQ(fcntl(fd, F_GETOWN), 0);

  /* dup, dup2, dup3 */
  fd2 = dup(fd);
  KT_CHECK(fd2 >= 0 && fd2 != fd);
  /* The close-on-exec flag belongs to the descriptor, not the open file, so the copy lacks it
     although fd has it. */
  KT_CHECK_EQ(fcntl(fd2, F_GETFD), 0);
  /* With equal numbers dup2 succeeds and changes nothing if the descriptor is open, while dup3
     below must refuse with EINVAL. */
  KT_CHECK_EQ(dup2(fd, fd), fd);
  KT_CHECK_EQ(dup2(fd, 30), 30);
  KT_CHECK_EQ(dup3(fd, 31, O_CLOEXEC), 31);
  KT_CHECK_EQ(fcntl(31, F_GETFD), FD_CLOEXEC);
  KT_CHECK_EQ(dup3(fd, fd, 0), -1);
  KT_CHECK_EQ(errno, EINVAL);
  close(30);
  close(31);
  KT_CHECK_EQ(close(fd2), 0);
  /* fd2 keeps its number after the close and serves as a known closed descriptor here, for dup2
     and for isatty. */
  KT_CHECK_EQ(close(fd2), -1);
  KT_CHECK_EQ(errno, EBADF);
  KT_CHECK_EQ(dup2(fd2, fd2), -1); /* closed: EBADF */
  KT_CHECK_EQ(errno, EBADF);

  /* isatty: a file is not a terminal (ENOTTY), a closed descriptor gives EBADF */
  errno = 0;
  KT_CHECK_EQ(isatty(fd), 0);
  KT_CHECK_EQ(errno, ENOTTY);
  KT_CHECK_EQ(isatty(fd2), 0);
  KT_CHECK_EQ(errno, EBADF);
  close(fd);

  /* creat truncates and opens write-only */
  fd = creat(path_a, 0600);
  KT_CHECK_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_WRONLY);
  KT_CHECK_EQ(fstat(fd, &st), 0);
  /* The file had 5 bytes before creat, so a size of 0 proves the truncation. */
  KT_CHECK_EQ(st.st_size, 0);
  KT_CHECK_EQ(read(fd, buf, 1), -1);
  KT_CHECK_EQ(errno, EBADF);
  close(fd);
  /* openat relative to a directory descriptor */
  fd2 = open(dir, O_RDONLY | O_DIRECTORY);
  fd = openat(fd2, "b", O_WRONLY | O_CREAT | O_EXCL, 0600);
  KT_CHECK(fd >= 0);
  close(fd);
  KT_CHECK_EQ(openat(fd2, "b", O_WRONLY | O_CREAT | O_EXCL, 0600), -1);
  KT_CHECK_EQ(errno, EEXIST);
  KT_CHECK_EQ(renameat(fd2, "b", fd2, "c"), 0);
  KT_CHECK_EQ(unlinkat(fd2, "c", 0), 0);
  KT_CHECK_EQ(unlinkat(fd2, "c", 0), -1);
  KT_CHECK_EQ(errno, ENOENT);
  close(fd2);

  /* pipes */
  KT_CHECK_EQ(pipe(p), 0);
  KT_CHECK_EQ(write(p[1], "pq", 2), 2);
  KT_CHECK_EQ(read(p[0], buf, 2), 2);
  KT_CHECK_EQ(lseek(p[0], 0, SEEK_CUR), -1);
  KT_CHECK_EQ(errno, ESPIPE);
  close(p[0]);
  close(p[1]);
  KT_CHECK_EQ(pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
  KT_CHECK_EQ(fcntl(p[0], F_GETFD), FD_CLOEXEC);
  KT_CHECK(fcntl(p[1], F_GETFL) & O_NONBLOCK);
  /* The write end is still open, so an empty pipe gives EAGAIN rather than end of file; without
     O_NONBLOCK this read would block forever. */
  KT_CHECK_EQ(read(p[0], buf, 1), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  close(p[0]);
  close(p[1]);

  /* mmap's own checks, munmap and mprotect on a partial page */
  {
    char *m;
    errno = 0;
    /* An offset of 1 is not a multiple of the page size. */
    KT_CHECK(mmap(0, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 1) == MAP_FAILED);
    KT_CHECK_EQ(errno, EINVAL);
    KT_CHECK(mmap(0, 0x7fffffffffffffffUL, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED);
    KT_CHECK_EQ(errno, ENOMEM);
    m = mmap(0, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    KT_CHECK(m != MAP_FAILED);
    m[0] = 1;
    /* The kernel's mprotect rejects an unaligned start, so success shows that the wrapper widens
       the range to whole pages: bytes 100 to 109 become 0 to 4095 with 4096-byte pages. The store
       to m[0] has to come first, because that page is read-only afterwards. */
    KT_CHECK_EQ(mprotect(m + 100, 10, PROT_READ), 0);
    KT_CHECK_EQ(munmap(m, 8192), 0);
  }

  KT_CHECK_EQ(unlink(path_a), 0);
  KT_CHECK_EQ(unlink(path_a), -1);
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK_EQ(rmdir(dir), 0);
  return kt_finish();
}
