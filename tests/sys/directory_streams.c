/* Directory streams over a directory of 10,000 entries: every entry exactly once, telldir/seekdir
 * returning to each position, entries added and removed during a walk, a directory removed under
 * an open stream, readdir_r, fdopendir and opendir errors, scandir with filters and both orders,
 * getdents. */
// test: vm
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktest.h"

#define FILES 10000

static char top[64], big[96], small[96], gone[96];
static unsigned char seen[FILES + 2000];

/* "f00042" -> 42; -1 for anything else. */
static int file_number(const char *name) {
  int n = 0, i;
  if (name[0] != 'f') return -1;
  for (i = 1; i <= 5; i++) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + name[i] - '0';
  }
  return name[6] ? -1 : n;
}

static void make_file(int dirfd_, int n) {
  char name[16];
  int fd;
  snprintf(name, sizeof name, "f%05d", n);
  fd = openat(dirfd_, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  KT_CHECK(fd >= 0);
  close(fd);
}

static void remove_file(int dirfd_, int n) {
  char name[16];
  snprintf(name, sizeof name, "f%05d", n);
  KT_CHECK_EQ(unlinkat(dirfd_, name, 0), 0);
}

/* Reads the stream to its end, counting each file; returns the number of entries. */
static long walk(DIR *d, int *dots) {
  struct dirent *e;
  long count = 0;
  *dots = 0;
  while ((e = readdir(d))) {
    int n = file_number(e->d_name);
    count++;
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) {
      ++*dots;
      KT_CHECK_EQ(e->d_type, DT_DIR);
    } else if (n >= 0) {
      seen[n]++;
      KT_CHECK(e->d_type == DT_REG);
    } else {
      KT_CHECK(!"unexpected name");
    }
    KT_CHECK(e->d_reclen >= 20 && e->d_reclen <= sizeof(struct dirent));
  }
  return count;
}

static void every_entry_once(void) {
  DIR *d = opendir(big);
  int dots, i, bad = 0;
  KT_CHECK(d != 0);
  KT_CHECK_EQ(fcntl(dirfd(d), F_GETFD), FD_CLOEXEC);
  memset(seen, 0, sizeof seen);
  errno = EINTR;
  KT_CHECK_EQ(walk(d, &dots), FILES + 2);
  KT_CHECK_EQ(errno, EINTR); /* the end leaves errno alone */
  KT_CHECK_EQ(dots, 2);
  for (i = 0; i < FILES; i++) bad += seen[i] != 1;
  KT_CHECK_EQ(bad, 0);
  KT_CHECK(readdir(d) == 0); /* and stays at the end */
  /* rewinddir starts over */
  rewinddir(d);
  KT_CHECK_EQ(telldir(d), 0);
  memset(seen, 0, sizeof seen);
  KT_CHECK_EQ(walk(d, &dots), FILES + 2);
  KT_CHECK_EQ(closedir(d), 0);
}

/* Every position telldir gives, handed to seekdir, resumes with the entry that followed it. */
static long positions[FILES + 3];
static int numbers[FILES + 3]; /* file number of each entry in stream order, -1 for dots */

static void seek_to_every_position(void) {
  DIR *d = opendir(big);
  struct dirent *e;
  long k, count = 0, mismatches = 0;
  KT_CHECK(d != 0);
  positions[0] = telldir(d);
  while ((e = readdir(d)) && count < FILES + 2) {
    numbers[count++] = file_number(e->d_name);
    positions[count] = telldir(d);
  }
  KT_CHECK_EQ(count, FILES + 2);
  for (k = count - 1; k >= 0; k--) {
    seekdir(d, positions[k]);
    KT_CHECK_EQ(telldir(d), positions[k]);
    e = readdir(d);
    if (!e || file_number(e->d_name) != numbers[k]) mismatches++;
  }
  KT_CHECK_EQ(mismatches, 0);
  /* after the last entry: the end */
  seekdir(d, positions[count]);
  KT_CHECK(readdir(d) == 0);
  /* and forwards again from the middle */
  seekdir(d, positions[FILES / 2]);
  for (k = FILES / 2; k < FILES / 2 + 100; k++) {
    e = readdir(d);
    KT_CHECK(e && file_number(e->d_name) == numbers[k]);
  }
  closedir(d);
}

/* Files created and removed during a walk: every untouched entry is still returned exactly once,
 * and no entry twice. */
static void changes_during_a_walk(void) {
  int fd = open(big, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *d = fdopendir(fd);
  struct dirent *e;
  int i, dots = 0, bad = 0, first_half[FILES];
  long count = 0;
  KT_CHECK(d != 0);
  memset(seen, 0, sizeof seen);
  memset(first_half, 0, sizeof first_half);
  while (count < FILES / 2 && (e = readdir(d))) {
    int n = file_number(e->d_name);
    count++;
    if (n >= 0) seen[n]++, first_half[n] = 1;
  }
  /* remove 500 files seen already and 500 not seen yet; add 1000 new ones */
  {
    int removed_seen = 0, removed_unseen = 0;
    for (i = 0; i < FILES && (removed_seen < 500 || removed_unseen < 500); i += 7) {
      if (first_half[i] && removed_seen < 500) {
        remove_file(fd, i);
        removed_seen++;
        seen[i] = 100; /* mark: gone after being seen */
      } else if (!first_half[i] && removed_unseen < 500) {
        remove_file(fd, i);
        removed_unseen++;
        seen[i] = 200; /* mark: gone before being seen */
      }
    }
  }
  for (i = FILES; i < FILES + 1000; i++) make_file(fd, i);
  while ((e = readdir(d))) {
    int n = file_number(e->d_name);
    if (n >= 0) seen[n]++;
    else dots++;
  }
  for (i = 0; i < FILES; i++) {
    if (seen[i] == 100 || seen[i] == 200 || seen[i] == 201) continue; /* removed: may or may not appear */
    bad += seen[i] != 1;
  }
  KT_CHECK_EQ(bad, 0);
  for (i = FILES; i < FILES + 1000; i++) bad += seen[i] > 1; /* new ones: at most once */
  KT_CHECK_EQ(bad, 0);
  closedir(d);
}

static void removed_directory(void) {
  DIR *d;
  KT_CHECK_EQ(mkdir(gone, 0700), 0);
  d = opendir(gone);
  KT_CHECK(d != 0);
  KT_CHECK_EQ(rmdir(gone), 0);
  errno = EINTR;
  KT_CHECK(readdir(d) == 0); /* the kernel's ENOENT is the end of the stream */
  KT_CHECK_EQ(errno, EINTR);
  KT_CHECK_EQ(closedir(d), 0);
}

static void readdir_r_walk(void) {
  DIR *d = opendir(big);
  struct dirent entry, *result;
  long count = 0;
  int r, fd;
  KT_CHECK(d != 0);
  errno = EINTR;
  while ((r = readdir_r(d, &entry, &result)) == 0 && result) {
    KT_CHECK(result == &entry);
    count++;
  }
  KT_CHECK_EQ(r, 0);
  KT_CHECK(result == 0);
  KT_CHECK_EQ(errno, EINTR);
  KT_CHECK_EQ(count, FILES + 2);
  /* a stream whose descriptor no longer reads a directory: the error comes back */
  rewinddir(d);
  fd = open(big, O_RDONLY | O_CLOEXEC);
  KT_CHECK(fd >= 0);
  {
    char file[128];
    int ffd;
    snprintf(file, sizeof file, "%s/f00001", big);
    ffd = open(file, O_RDONLY | O_CLOEXEC);
    KT_CHECK_EQ(dup2(ffd, dirfd(d)), dirfd(d));
    close(ffd);
  }
  result = &entry;
  KT_CHECK_EQ(readdir_r(d, &entry, &result), ENOTDIR);
  KT_CHECK(result == &entry); /* left untouched */
  errno = 0;
  KT_CHECK(readdir(d) == 0);
  KT_CHECK_EQ(errno, ENOTDIR);
  closedir(d);
  close(fd);
}

static void open_errors(void) {
  char file[128], missing[128];
  int fd;
  DIR *d;
  snprintf(file, sizeof file, "%s/f00002", big);
  snprintf(missing, sizeof missing, "%s/none", top);
  errno = 0;
  KT_CHECK(opendir(missing) == 0);
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK(opendir(file) == 0);
  KT_CHECK_EQ(errno, ENOTDIR);

  fd = open(file, O_RDONLY | O_CLOEXEC);
  KT_CHECK(fdopendir(fd) == 0);
  KT_CHECK_EQ(errno, ENOTDIR);
  close(fd);
  fd = open(small, O_PATH | O_DIRECTORY | O_CLOEXEC);
  KT_CHECK(fd >= 0);
  KT_CHECK(fdopendir(fd) == 0);
  KT_CHECK_EQ(errno, EBADF);
  close(fd);
  KT_CHECK(fdopendir(fd) == 0); /* closed */
  KT_CHECK_EQ(errno, EBADF);
  KT_CHECK(fdopendir(-1) == 0);
  KT_CHECK_EQ(errno, EBADF);

  /* success: the stream owns the descriptor, which becomes close-on-exec */
  fd = open(small, O_RDONLY);
  KT_CHECK_EQ(fcntl(fd, F_GETFD), 0);
  d = fdopendir(fd);
  KT_CHECK(d != 0);
  KT_CHECK_EQ(dirfd(d), fd);
  KT_CHECK_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
  KT_CHECK_EQ(closedir(d), 0);
  KT_CHECK_EQ(fcntl(fd, F_GETFD), -1);
}

static int ends_in_7(const struct dirent *e) {
  size_t n = strlen(e->d_name);
  return e->d_name[n - 1] == '7';
}
static int nothing(const struct dirent *e) { return e && 0; }
static int not_dots(const struct dirent *e) { return e->d_name[0] != '.'; }

static void free_list(struct dirent **list, int n) {
  while (n > 0) free(list[--n]);
  free(list);
}

static void scanning(void) {
  struct dirent **list;
  int n, i, ordered = 1;
  /* a filter and alphasort */
  errno = EINTR;
  n = scandir(big, &list, ends_in_7, alphasort);
  KT_CHECK_EQ(n, FILES / 10);
  KT_CHECK_EQ(errno, EINTR);
  for (i = 1; i < n; i++) ordered &= strcmp(list[i - 1]->d_name, list[i]->d_name) < 0;
  KT_CHECK(ordered);
  KT_CHECK_STR(list[0]->d_name, "f00007");
  KT_CHECK_STR(list[n - 1]->d_name, "f09997");
  free_list(list, n);
  /* no filter, no order: every entry */
  n = scandir(big, &list, 0, 0);
  KT_CHECK_EQ(n, FILES + 2);
  free_list(list, n);
  /* a filter that takes nothing */
  list = (struct dirent **)1;
  n = scandir(big, &list, nothing, alphasort);
  KT_CHECK_EQ(n, 0);
  free(list);
  /* versionsort orders numbers by value */
  {
    static const char *names[] = {"v10", "v2", "v1", "v1.10", "v1.9", "v009", "v01", "alpha"};
    static const char *by_version[] = {"alpha", "v009", "v01", "v1", "v1.9", "v1.10", "v2", "v10"};
    static const char *by_bytes[] = {"alpha", "v009", "v01", "v1", "v1.10", "v1.9", "v10", "v2"};
    int dfd = open(small, O_RDONLY | O_DIRECTORY | O_CLOEXEC), fd;
    for (i = 0; i < 8; i++) {
      fd = openat(dfd, names[i], O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
      close(fd);
    }
    n = scandir(small, &list, not_dots, versionsort);
    KT_CHECK_EQ(n, 8);
    for (i = 0; i < n && i < 8; i++) KT_CHECK_STR(list[i]->d_name, by_version[i]);
    free_list(list, n);
    n = scandir(small, &list, not_dots, alphasort);
    KT_CHECK_EQ(n, 8);
    for (i = 0; i < n && i < 8; i++) KT_CHECK_STR(list[i]->d_name, by_bytes[i]);
    free_list(list, n);
    for (i = 0; i < 8; i++) unlinkat(dfd, names[i], 0);
    close(dfd);
  }
  /* a missing directory */
  errno = 0;
  KT_CHECK_EQ(scandir(gone, &list, 0, alphasort), -1);
  KT_CHECK_EQ(errno, ENOENT);
}

static void raw_records(void) {
  static char buf[8192];
  int fd = open(big, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  long total = 0, r, off;
  while ((r = getdents(fd, buf, sizeof buf)) > 0)
    for (off = 0; off < r; off += ((struct dirent *)(buf + off))->d_reclen) total++;
  KT_CHECK_EQ(r, 0);
  KT_CHECK_EQ(total, FILES + 2);
  KT_CHECK_EQ(getdents(-1, buf, sizeof buf), -1);
  KT_CHECK_EQ(errno, EBADF);
  /* the 64-bit names are the same functions */
  {
    DIR *d = fdopendir(fd);
    struct dirent64 *e;
    rewinddir(d);
    e = readdir64(d);
    KT_CHECK(e != 0);
    closedir(d);
  }
}

int main(void) {
  int i, fd;
  snprintf(top, sizeof top, "/tmp/kest-dir-%d", (int)getpid());
  snprintf(big, sizeof big, "%s/big", top);
  snprintf(small, sizeof small, "%s/small", top);
  snprintf(gone, sizeof gone, "%s/gone", top);
  KT_CHECK_EQ(mkdir(top, 0700), 0);
  KT_CHECK_EQ(mkdir(big, 0700), 0);
  KT_CHECK_EQ(mkdir(small, 0700), 0);
  fd = open(big, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (i = 0; i < FILES; i++) make_file(fd, i);

  every_entry_once();
  seek_to_every_position();
  readdir_r_walk();
  open_errors();
  scanning();
  raw_records();
  removed_directory();
  changes_during_a_walk();

  /* clean up */
  {
    DIR *d = opendir(big);
    struct dirent *e;
    while ((e = readdir(d)))
      if (e->d_name[0] != '.') unlinkat(fd, e->d_name, 0);
    closedir(d);
  }
  close(fd);
  rmdir(big);
  rmdir(small);
  KT_CHECK_EQ(rmdir(top), 0);
  return kt_finish();
}
