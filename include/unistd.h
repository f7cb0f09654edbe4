/* <unistd.h>: POSIX constants, types and system interfaces. */
#ifndef _UNISTD_H
#define _UNISTD_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_off_t
#define __KEST_NEED_pid_t
#define __KEST_NEED_uid_t
#define __KEST_NEED_gid_t
#define __KEST_NEED_intptr_t
#if __KEST_XOPEN || __KEST_DEFAULT
# define __KEST_NEED_useconds_t
#endif
#if __KEST_LARGEFILE64
# define __KEST_NEED_off64_t
#endif
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

/* ---- Versions ------------------------------------------------------- */

#define _POSIX_VERSION 200809L
#define _POSIX2_VERSION 200809L
#if __KEST_XOPEN
# define _XOPEN_VERSION 700
#endif

/* ---- Constants ------------------------------------------------------ */

#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2

#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#if __KEST_GNU
# define SEEK_DATA 3
# define SEEK_HOLE 4
#endif

#define F_OK 0
#define X_OK 1
#define W_OK 2
#define R_OK 4

/* ---- POSIX ---------------------------------------------------------- */

__KEST_NORETURN void _exit(int) __KEST_NOEXCEPT;

/* ---- Descriptors and files ------------------------------------------ */

ssize_t read(int, void *, size_t);
ssize_t write(int, const void *, size_t);
int close(int);
off_t lseek(int, off_t, int) __KEST_NOEXCEPT;
int dup(int) __KEST_NOEXCEPT;
int dup2(int, int) __KEST_NOEXCEPT;
int pipe(int[2]) __KEST_NOEXCEPT;
int isatty(int) __KEST_NOEXCEPT;
int unlink(const char *) __KEST_NOEXCEPT;
int rmdir(const char *) __KEST_NOEXCEPT;
int access(const char *, int) __KEST_NOEXCEPT;
pid_t getpid(void) __KEST_NOEXCEPT;
pid_t getppid(void) __KEST_NOEXCEPT;
int fsync(int);
int ftruncate(int, off_t) __KEST_NOEXCEPT;
#if __KEST_XOPEN >= 500 || __KEST_POSIX >= 200809L
ssize_t pread(int, void *, size_t, off_t);
ssize_t pwrite(int, const void *, size_t, off_t);
int truncate(const char *, off_t) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 199309L
int fdatasync(int);
#endif
#if __KEST_POSIX >= 200809L
int unlinkat(int, const char *, int) __KEST_NOEXCEPT;
int faccessat(int, const char *, int, int) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
int dup3(int, int, int) __KEST_NOEXCEPT;
int pipe2(int[2], int) __KEST_NOEXCEPT;
int eaccess(const char *, int) __KEST_NOEXCEPT;
#endif
#if __KEST_LARGEFILE64
# define lseek64 lseek
# define pread64 pread
# define pwrite64 pwrite
# define ftruncate64 ftruncate
# define truncate64 truncate
#endif

/* ---- Processes and program execution ------------------------------- */

pid_t fork(void);
int execve(const char *, char *const[], char *const[]) __KEST_NOEXCEPT;
int execv(const char *, char *const[]) __KEST_NOEXCEPT;
int execvp(const char *, char *const[]) __KEST_NOEXCEPT;
int execl(const char *, const char *, ...) __KEST_NOEXCEPT;
int execle(const char *, const char *, ...) __KEST_NOEXCEPT;
int execlp(const char *, const char *, ...) __KEST_NOEXCEPT;
#if __KEST_POSIX >= 200809L
int fexecve(int, char *const[], char *const[]) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 700)
pid_t vfork(void) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT
pid_t _Fork(void) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
int execvpe(const char *, char *const[], char *const[]) __KEST_NOEXCEPT;
#endif

/* ---- BSD and System V ----------------------------------------------- */

#if __KEST_DEFAULT
long syscall(long, ...) __KEST_NOEXCEPT;
#endif

/* ---- Byte swapping (XSI) -------------------------------------------- */

#if __KEST_XOPEN || __KEST_DEFAULT
void swab(const void *__KEST_RESTRICT, void *__KEST_RESTRICT, ssize_t) __KEST_NOEXCEPT;
#endif

/* ---- Password hashing (XSI) ----------------------------------------- */

#if __KEST_XOPEN || __KEST_DEFAULT
char *crypt(const char *, const char *);
void encrypt(char *, int);
#endif

/* ---- GNU ------------------------------------------------------------ */

#if __KEST_GNU
extern char **environ;
#endif

/* ---- GNU: threads --------------------------------------------------- */

#if __KEST_GNU
__kest_pid_t gettid(void) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _UNISTD_H */
