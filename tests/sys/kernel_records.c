// test: vm
/* Kernel records converted field by field, each checked against a second way to the same facts:
 * stat against statx and against the O_PATH descriptor path, statfs against statvfs and fstatfs,
 * sysinfo against /proc/meminfo and /proc/uptime, the processor count against the affinity mask. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "ktest.h"

// Reads the same facts from the kernel by two routes and requires them to agree: file records in
// stat_against_statx, file-system records in file_system_records, and memory, uptime and processor
// counts in system_records. main creates a ten-byte file for the first two and removes it last.
// Values that can move between two calls are left out or compared with a tolerance. statx reports
// device numbers in two parts, so make_dev packs them into the st_dev layout: major 8, minor 1
// gives 0x801.
static unsigned long make_dev(unsigned major, unsigned minor) {
  return ((unsigned long)(major & 0xfffff000) << 32) | ((unsigned long)(major & 0xfff) << 8) |
         ((unsigned long)(minor & 0xffffff00) << 12) | (minor & 0xff);
}

// Compares every field the callers rely on except st_atim, since an access time may move when
// something else reads the file.
static void same_stat(const struct stat *a, const struct stat *b) {
  KT_CHECK_EQ(a->st_dev, b->st_dev);
  KT_CHECK_EQ(a->st_ino, b->st_ino);
  KT_CHECK_EQ(a->st_mode, b->st_mode);
  KT_CHECK_EQ(a->st_nlink, b->st_nlink);
  KT_CHECK_EQ(a->st_uid, b->st_uid);
  KT_CHECK_EQ(a->st_gid, b->st_gid);
  KT_CHECK_EQ(a->st_rdev, b->st_rdev);
  KT_CHECK_EQ(a->st_size, b->st_size);
  KT_CHECK_EQ(a->st_blksize, b->st_blksize);
  KT_CHECK_EQ(a->st_blocks, b->st_blocks);
  KT_CHECK_EQ(a->st_mtim.tv_sec, b->st_mtim.tv_sec);
  KT_CHECK_EQ(a->st_mtim.tv_nsec, b->st_mtim.tv_nsec);
  KT_CHECK_EQ(a->st_ctim.tv_sec, b->st_ctim.tv_sec);
  KT_CHECK_EQ(a->st_ctim.tv_nsec, b->st_ctim.tv_nsec);
}

// Takes st once and holds it as the reference for statx and then for three descriptor-based
// lookups, so the path must not change while this runs.
static void stat_against_statx(const char *path) {
  struct stat st, st2;
  struct statx sx;
  int fd;
  KT_CHECK_EQ(stat(path, &st), 0);
  // Filled with a pattern so that a field statx leaves unwritten shows up as a mismatch rather
  // than as a plausible zero.
  memset(&sx, 0xa5, sizeof sx);
  KT_CHECK_EQ(statx(AT_FDCWD, path, 0, STATX_BASIC_STATS, &sx), 0);
  // The mask says which fields were filled in; the comparisons below mean something only if the
  // basic set is complete.
  KT_CHECK((sx.stx_mask & STATX_BASIC_STATS) == STATX_BASIC_STATS);
  KT_CHECK_EQ(st.st_dev, make_dev(sx.stx_dev_major, sx.stx_dev_minor));
  KT_CHECK_EQ(st.st_ino, sx.stx_ino);
  KT_CHECK_EQ(st.st_mode, sx.stx_mode);
  KT_CHECK_EQ(st.st_nlink, sx.stx_nlink);
  KT_CHECK_EQ(st.st_uid, sx.stx_uid);
  KT_CHECK_EQ(st.st_gid, sx.stx_gid);
  KT_CHECK_EQ(st.st_rdev, make_dev(sx.stx_rdev_major, sx.stx_rdev_minor));
  KT_CHECK_EQ(st.st_size, (long)sx.stx_size);
  KT_CHECK_EQ(st.st_blksize, sx.stx_blksize);
  KT_CHECK_EQ(st.st_blocks, (long)sx.stx_blocks);
  KT_CHECK_EQ(st.st_mtim.tv_sec, sx.stx_mtime.tv_sec);
  KT_CHECK_EQ(st.st_mtim.tv_nsec, sx.stx_mtime.tv_nsec);
  KT_CHECK_EQ(st.st_ctim.tv_sec, sx.stx_ctime.tv_sec);
  KT_CHECK_EQ(st.st_ctim.tv_nsec, sx.stx_ctime.tv_nsec);
  KT_CHECK_EQ(st.st_atim.tv_sec, sx.stx_atime.tv_sec);
  /* the second path: an O_PATH descriptor, through fstat and fstatat's empty path */
  fd = open(path, O_PATH);
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(fstat(fd, &st2), 0);
  same_stat(&st, &st2);
  KT_CHECK_EQ(fstatat(fd, "", &st2, AT_EMPTY_PATH), 0);
  same_stat(&st, &st2);
  {
    char proc[64];
    // stat follows this link to the file behind the descriptor, a third route to the same record.
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    KT_CHECK_EQ(stat(proc, &st2), 0);
    same_stat(&st, &st2);
  }
  close(fd);
}

// Compares path and descriptor forms, then statvfs with statfs. Free block and inode counts are
// not compared between calls, because other processes can change them at any moment; only their
// order within one record is checked.
static void file_system_records(const char *path) {
  struct statfs fs, fs2;
  struct statvfs vfs, vfs2;
  int fd = open(path, O_RDONLY);
  KT_CHECK_EQ(statfs(path, &fs), 0);
  KT_CHECK_EQ(fstatfs(fd, &fs2), 0);
  KT_CHECK_EQ(statvfs(path, &vfs), 0);
  KT_CHECK_EQ(fstatvfs(fd, &vfs2), 0);
  close(fd);
  KT_CHECK_EQ(fs.f_type, fs2.f_type);
  KT_CHECK_EQ(fs.f_bsize, fs2.f_bsize);
  KT_CHECK_EQ(fs.f_blocks, fs2.f_blocks);
  KT_CHECK_EQ(fs.f_files, fs2.f_files);
  KT_CHECK_EQ(fs.f_fsid.__val[0], fs2.f_fsid.__val[0]);
  KT_CHECK_EQ(fs.f_fsid.__val[1], fs2.f_fsid.__val[1]);
  KT_CHECK_EQ(fs.f_namelen, fs2.f_namelen);
  KT_CHECK(fs.f_namelen > 0);
  /* the POSIX record, field by field from the kernel's */
  KT_CHECK_EQ(vfs.f_bsize, (unsigned long)fs.f_bsize);
  // A kernel record without a fragment size holds 0 there, and the block size stands in for it.
  KT_CHECK_EQ(vfs.f_frsize, (unsigned long)(fs.f_frsize ? fs.f_frsize : fs.f_bsize));
  KT_CHECK_EQ(vfs.f_blocks, fs.f_blocks);
  KT_CHECK_EQ(vfs.f_files, fs.f_files);
  KT_CHECK_EQ(vfs.f_namemax, (unsigned long)fs.f_namelen);
  // The two 32-bit halves are joined with the second on top. Going through unsigned matters: for
  // the halves -1 and 2 the result is 0x2ffffffff, whereas sign extension of the first would set
  // the whole upper half to ones.
  KT_CHECK_EQ(vfs.f_fsid, (unsigned long)(unsigned)fs.f_fsid.__val[0] | (unsigned long)(unsigned)fs.f_fsid.__val[1] << 32);
  KT_CHECK_EQ(vfs.f_flag & ~0x3fffUL, 0); /* the kernel's "flags valid" bit is not passed on */
  KT_CHECK_EQ(vfs.f_flag & 0x20, 0);
  KT_CHECK_EQ(vfs.f_flag, vfs2.f_flag);
  KT_CHECK(vfs.f_bavail <= vfs.f_bfree && vfs.f_bfree <= vfs.f_blocks);
  // The kernel record has a single free-inode count, so both POSIX fields carry it.
  KT_CHECK_EQ(vfs.f_favail, vfs.f_ffree);
  // The other flag bits must come through unchanged: 0x1020 from the kernel becomes 0x1000.
  // Without bit 0x20 no comparison is made.
  if (fs.f_flags & 0x20) KT_CHECK_EQ(vfs.f_flag, (unsigned long)(fs.f_flags & ~0x20L));
  /* /proc is read-only for statvfs's purposes on no system, but it has a type of its own */
  KT_CHECK_EQ(statfs("/proc", &fs), 0);
  KT_CHECK_EQ(fs.f_type, 0x9fa0);
  KT_CHECK_EQ(statfs("/nonexistent-kest", &fs), -1);
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK_EQ(fstatvfs(-1, &vfs), -1);
  KT_CHECK_EQ(errno, EBADF);
}

/* The value of one "Name:   N kB" line of /proc/meminfo, in bytes; -1 when missing. */
static long meminfo(const char *name) {
  static char text[8192];
  // -1 means not read yet. The first call takes a snapshot and later calls search the same text,
  // so the numbers belong to one moment. If the file cannot be read, the text is empty and lookups
  // return -1.
  static long len = -1;
  const char *p;
  if (len < 0) {
    int fd = open("/proc/meminfo", O_RDONLY);
    len = fd < 0 ? 0 : read(fd, text, sizeof text - 1);
    if (len < 0) len = 0;
    text[len] = 0;
    if (fd >= 0) close(fd);
  }
  // Finds the first occurrence anywhere in the text, so a name must not also be part of an earlier
  // entry.
  p = strstr(text, name);
  if (!p) return -1;
  p += strlen(name);
  while (*p == ':' || *p == ' ') p++;
  return strtol(p, NULL, 10) * 1024;
}

static long diff(long a, long b) { return a > b ? a - b : b - a; }

// Checks sysinfo and the functions derived from it; the comparisons with /proc are skipped when
// those files cannot be read.
static void system_records(void) {
  struct sysinfo si;
  long total = meminfo("MemTotal"), page = sysconf(_SC_PAGESIZE), unit;
  char up[64];
  int fd;
  memset(&si, 0xa5, sizeof si);
  KT_CHECK_EQ(sysinfo(&si), 0);
  // Memory fields count units of this many bytes, and 0 is taken as 1. Multiplying by unit is what
  // makes them comparable with meminfo's bytes.
  unit = si.mem_unit ? si.mem_unit : 1;
  KT_CHECK(si.totalram > 0);
  KT_CHECK(si.freeram <= si.totalram);
  KT_CHECK(si.procs > 0);
  if (total > 0) {
    KT_CHECK_EQ((long)si.totalram * unit, total);
    // Free memory changes between the two readings, so they may differ by less than an eighth of
    // the total: under 1 GiB on an 8 GiB machine.
    KT_CHECK(diff((long)si.freeram * unit, meminfo("MemFree")) < total / 8);
  }
  // Bytes divided by the page size: 8 GiB with 4096-byte pages is 2097152 pages.
  KT_CHECK_EQ(sysconf(_SC_PHYS_PAGES), (long)si.totalram * unit / page);
  KT_CHECK_EQ(get_phys_pages(), sysconf(_SC_PHYS_PAGES));
  KT_CHECK(get_avphys_pages() <= get_phys_pages());
  KT_CHECK(diff(get_avphys_pages(), (long)(si.freeram + si.bufferram) * unit / page) < get_phys_pages() / 8);
  fd = open("/proc/uptime", O_RDONLY);
  if (fd >= 0) {
    long n = read(fd, up, sizeof up - 1);
    // Terminates the text even when the read fails, so strtol then sees an empty string.
    up[n > 0 ? n : 0] = 0;
    close(fd);
    // strtol stops at the decimal point, reading "123.45" as 123; the two seconds cover that loss
    // and the time between the calls.
    KT_CHECK(diff(strtol(up, NULL, 10), si.uptime) <= 2);
  }
  /* processors: the affinity mask of the calling process */
  {
    cpu_set_t set;
    KT_CHECK_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // The expected count comes from the caller's mask, not the machine: a process limited to 2 of
    // 8 processors must get 2 from these three calls.
    KT_CHECK_EQ(sysconf(_SC_NPROCESSORS_ONLN), CPU_COUNT(&set));
    KT_CHECK_EQ(get_nprocs(), CPU_COUNT(&set));
    KT_CHECK_EQ(get_nprocs_conf(), CPU_COUNT(&set));
  }
}

int main(void) {
  char path[64];
  int fd;
  snprintf(path, sizeof path, "/tmp/kest-records-%d", (int)getpid());
  // O_EXCL makes a leftover file of the same name fail here instead of supplying an old record.
  fd = open(path, O_RDWR | O_CREAT | O_EXCL, 0640);
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(write(fd, "0123456789", 10), 10);
  close(fd);
  stat_against_statx(path);
  stat_against_statx("/tmp");
  stat_against_statx("/dev/null"); /* a character device: st_rdev */
  file_system_records(path);
  file_system_records("/");
  system_records();
  unlink(path);
  return kt_finish();
}
