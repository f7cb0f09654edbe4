/* The public records that the kernel reads or writes have its layouts on this architecture:
 * sizes and the offsets of the fields that show a layout fault first. Checked when compiling. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stddef.h>
#include <sys/epoll.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/msg.h>
#include <sys/quota.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/timerfd.h>
#include <sys/timex.h>
#include <sys/utsname.h>
#include <termios.h>

/* Turns each expected number into a static assertion, so a layout that differs stops the build
   with a message naming the type, or the type and field. A size alone would miss fields that moved
   while the total stayed the same, which is why some structures get offset checks too. Once built,
   the program has nothing left to do but exit with 0. */
#define SIZE(t, n) _Static_assert(sizeof(t) == (n), "size of " #t)
#define AT(t, f, n) _Static_assert(offsetof(t, f) == (n), "offset of " #t "." #f)

SIZE(struct stat, 128);
AT(struct stat, st_size, 48);
AT(struct stat, st_mtim, 88);
SIZE(struct statx, 256);
AT(struct statx, stx_ino, 32);
AT(struct statx, stx_mtime, 112);
AT(struct statx, stx_dev_major, 136);
SIZE(struct statfs, 120);
AT(struct statfs, f_fsid, 56);
AT(struct statfs, f_flags, 80);
SIZE(struct statvfs, 112);
SIZE(struct sysinfo, 112);
AT(struct sysinfo, procs, 80);
AT(struct sysinfo, mem_unit, 104);
SIZE(struct rusage, 144);
AT(struct rusage, ru_maxrss, 32);
SIZE(struct rlimit, 16);
SIZE(struct utsname, 390);
/* Four 4-byte flag words put c_line at 16 and c_cc at 17; its 32 bytes end at 49, padding runs to
   52, and two 4-byte speeds make 60. */
SIZE(struct termios, 60);
AT(struct termios, c_line, 16);
AT(struct termios, c_cc, 17);
SIZE(struct winsize, 8);
SIZE(struct epoll_event, 16);
AT(struct epoll_event, data, 8);
SIZE(struct signalfd_siginfo, 128);
AT(struct signalfd_siginfo, ssi_ptr, 48);
AT(struct signalfd_siginfo, ssi_arch, 96);
SIZE(struct inotify_event, 16);
SIZE(struct fanotify_event_metadata, 24);
SIZE(struct itimerspec, 32);
SIZE(struct timex, 208);
AT(struct timex, time, 72);
AT(struct timex, tai, 160);
SIZE(struct dqblk, 72);
SIZE(struct ipc_perm, 48);
SIZE(struct msqid_ds, 120);
AT(struct msqid_ds, msg_qnum, 80);
AT(struct msqid_ds, msg_lspid, 96);
SIZE(struct semid_ds, 88);
AT(struct semid_ds, sem_nsems, 64);
SIZE(struct sembuf, 6);
SIZE(struct shmid_ds, 112);
AT(struct shmid_ds, shm_cpid, 80);
AT(struct shmid_ds, shm_nattch, 88);
/* The handle bytes are a flexible array, so only the two 4-byte header fields count. */
SIZE(struct file_handle, 8);

int main(void) { return 0; }
