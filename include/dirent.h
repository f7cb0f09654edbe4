/* <dirent.h>: directory streams. */
#ifndef _DIRENT_H
#define _DIRENT_H

#include <features.h>

#define __KEST_NEED_ino_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

/* The kernel's directory record, handed out as it was read: d_name begins at byte 19. */
struct dirent {
    ino_t d_ino;
    __kest_off_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[256];
};

#define _DIRENT_HAVE_D_OFF 1
#define _DIRENT_HAVE_D_RECLEN 1
#define _DIRENT_HAVE_D_TYPE 1

typedef struct __dirstream DIR;

#if __KEST_DEFAULT
# define d_fileno d_ino
/* Values of d_type. */
# define DT_UNKNOWN 0
# define DT_FIFO 1
# define DT_CHR 2
# define DT_DIR 4
# define DT_BLK 6
# define DT_REG 8
# define DT_LNK 10
# define DT_SOCK 12
# define DT_WHT 14
/* Between d_type and the file-type bits of st_mode. */
# define IFTODT(mode) (((mode) & 0170000) >> 12)
# define DTTOIF(type) ((type) << 12)
#endif

DIR *opendir(const char *) __KEST_NOEXCEPT;
struct dirent *readdir(DIR *) __KEST_NOEXCEPT;
void rewinddir(DIR *) __KEST_NOEXCEPT;
int closedir(DIR *) __KEST_NOEXCEPT;
#if __KEST_POSIX >= 199506L
int readdir_r(DIR *__KEST_RESTRICT, struct dirent *__KEST_RESTRICT, struct dirent **__KEST_RESTRICT)
    __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN
void seekdir(DIR *, long) __KEST_NOEXCEPT;
long telldir(DIR *) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 200809L
DIR *fdopendir(int) __KEST_NOEXCEPT;
int dirfd(DIR *) __KEST_NOEXCEPT;
int scandir(const char *, struct dirent ***, int (*)(const struct dirent *),
            int (*)(const struct dirent **, const struct dirent **));
int alphasort(const struct dirent **, const struct dirent **) __KEST_NOEXCEPT;
#endif

#if __KEST_GNU
int versionsort(const struct dirent **, const struct dirent **) __KEST_NOEXCEPT;
/* Reads kernel directory records (struct dirent) into a buffer. */
__kest_ssize_t getdents(int, void *, __kest_size_t) __KEST_NOEXCEPT;
#endif

/* The 64-bit names are the plain ones: inode numbers and offsets are always 64 bits. */
#if __KEST_LARGEFILE64
# define dirent64 dirent
# define readdir64 readdir
# define readdir64_r readdir_r
# define scandir64 scandir
# define alphasort64 alphasort
# define versionsort64 versionsort
# define getdents64 getdents
#endif

__KEST_END_DECLS

#endif /* _DIRENT_H */
