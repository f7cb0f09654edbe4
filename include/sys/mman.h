/* <sys/mman.h>: memory mappings. */
#ifndef _SYS_MMAN_H
#define _SYS_MMAN_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_off_t
#define __KEST_NEED_mode_t
#include <bits/kest_types.h>

/* Declares the calls that create, resize, protect, lock and drop page mappings, together with the
   flag values they take. A mapping starts at mmap or mremap, is adjusted by address and length,
   and ends at munmap. Names outside the base set appear only when __KEST_DEFAULT, __KEST_GNU or a
   high enough __KEST_POSIX asks for them. The numbers are passed to the kernel, so they are fixed
   by its interface. */
__KEST_BEGIN_DECLS

#define MAP_FAILED ((void *)-1)

#define PROT_NONE 0x0
#define PROT_READ 0x1
#define PROT_WRITE 0x2
#define PROT_EXEC 0x4
#if __KEST_GNU
# define PROT_GROWSDOWN 0x01000000
# define PROT_GROWSUP 0x02000000
#endif

#define MAP_SHARED 0x01
#define MAP_PRIVATE 0x02
#define MAP_FIXED 0x10
#if __KEST_DEFAULT
# define MAP_SHARED_VALIDATE 0x03
# define MAP_TYPE 0x0f
# define MAP_FILE 0
# define MAP_ANONYMOUS 0x20
# define MAP_ANON MAP_ANONYMOUS
# define MAP_GROWSDOWN 0x0100
# define MAP_DENYWRITE 0x0800
# define MAP_EXECUTABLE 0x1000
# define MAP_LOCKED 0x2000
# define MAP_NORESERVE 0x4000
# define MAP_POPULATE 0x008000
# define MAP_NONBLOCK 0x010000
# define MAP_STACK 0x020000
# define MAP_HUGETLB 0x040000
# define MAP_SYNC 0x080000
# define MAP_FIXED_NOREPLACE 0x100000
#endif

#define MS_ASYNC 1
#define MS_INVALIDATE 2
#define MS_SYNC 4

#define MCL_CURRENT 1
#define MCL_FUTURE 2
#define MCL_ONFAULT 4

#define POSIX_MADV_NORMAL 0
#define POSIX_MADV_RANDOM 1
#define POSIX_MADV_SEQUENTIAL 2
#define POSIX_MADV_WILLNEED 3
#define POSIX_MADV_DONTNEED 4

#if __KEST_DEFAULT
# define MADV_NORMAL 0
# define MADV_RANDOM 1
# define MADV_SEQUENTIAL 2
# define MADV_WILLNEED 3
# define MADV_DONTNEED 4
# define MADV_FREE 8
# define MADV_REMOVE 9
# define MADV_DONTFORK 10
# define MADV_DOFORK 11
# define MADV_MERGEABLE 12
# define MADV_UNMERGEABLE 13
# define MADV_HUGEPAGE 14
# define MADV_NOHUGEPAGE 15
# define MADV_DONTDUMP 16
# define MADV_DODUMP 17
#endif

#if __KEST_GNU
# define MREMAP_MAYMOVE 1
# define MREMAP_FIXED 2
#endif

#if __KEST_GNU
# define MREMAP_DONTUNMAP 4
# define MLOCK_ONFAULT 1
# define MFD_CLOEXEC 0x0001U
# define MFD_ALLOW_SEALING 0x0002U
# define MFD_HUGETLB 0x0004U
# define MFD_NOEXEC_SEAL 0x0008U
# define MFD_EXEC 0x0010U
#endif

void *mmap(void *, size_t, int, int, int, off_t) __KEST_NOEXCEPT;
/* The address must be page-aligned, and every page the range touches goes, so a length of 1 drops
   a whole page. */
int munmap(void *, size_t) __KEST_NOEXCEPT;
int mprotect(void *, size_t, int) __KEST_NOEXCEPT;
/* Left without __KEST_NOEXCEPT because it is a cancellation point. MS_SYNC and MS_ASYNC exclude
   each other. */
int msync(void *, size_t, int);
int mlock(const void *, size_t) __KEST_NOEXCEPT;
int munlock(const void *, size_t) __KEST_NOEXCEPT;
int mlockall(int) __KEST_NOEXCEPT;
int munlockall(void) __KEST_NOEXCEPT;
#if __KEST_POSIX >= 200112L
/* Returns the error number itself and leaves errno alone, unlike madvise. */
int posix_madvise(void *, size_t, int) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT
int madvise(void *, size_t, int) __KEST_NOEXCEPT;
/* The vector needs one byte per page: 10000 bytes with 4096-byte pages take 3. */
int mincore(void *, size_t, unsigned char *) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
/* The optional argument is the new address, required with MREMAP_FIXED, which in turn needs
   MREMAP_MAYMOVE. */
void *mremap(void *, size_t, size_t, int, ...) __KEST_NOEXCEPT;
int remap_file_pages(void *, size_t, int, size_t, int) __KEST_NOEXCEPT;
int memfd_create(const char *, unsigned int) __KEST_NOEXCEPT;
int mlock2(const void *, size_t, unsigned int) __KEST_NOEXCEPT;
#endif

#if __KEST_POSIX >= 199309L
/* Shared-memory objects */
int shm_open(const char *, int, mode_t);
/* Removes the name only; existing mappings and descriptors keep the object alive. */
int shm_unlink(const char *);
#endif

#if __KEST_LARGEFILE64
# define mmap64 mmap
#endif

__KEST_END_DECLS

#endif /* _SYS_MMAN_H */
