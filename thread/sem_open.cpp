// Named semaphores: a 32-byte file under "/dev/shm/" mapped shared. A process maps each file once;
// a table of 256 entries (inode, mapping, reference count) finds the mapping again.
#include <errno.h>
#include <stdarg.h>

#include "malloc/internal_alloc.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

// Guards the table; fork takes it too.
constinit internal_lock named_semaphore_lock = 0;

namespace {

// One table slot. It goes from free to reserved to mapped; references stays 0 until sem_open fills
// the slot, and inode is meaningful only while a real mapping is present.
struct named_semaphore {
  u64 inode;
  sem_t *mapping;  // all ones: reserved by an sem_open in progress; null: free
  i32 references;
};
static_assert(sizeof(named_semaphore) == 24);

constexpr int table_size = 256;
constexpr usize name_limit = 255;
constexpr char shm_directory[] = "/dev/shm/";
// The terminating null is left out, giving 9. A path buffer of 10 + 255 bytes therefore holds the
// directory, the longest name and one null exactly.
constexpr usize shm_directory_length = sizeof shm_directory - 1;
// Mappings are page-aligned, so all ones can never equal a real one.
sem_t *const reserved = reinterpret_cast<sem_t *>(~(uptr)0);

// Allocated by the first sem_open, under the lock, and kept from then on.
constinit named_semaphore *table = nullptr;

constexpr long at_fdcwd = -100;
constexpr int o_rdwr = 02, o_creat = 0100, o_excl = 0200, o_nofollow = 0100000, o_cloexec = 02000000;
constexpr long prot_read_write = 3, map_shared = 1;

// The kernel's struct stat on this architecture: st_ino is the second word.
struct kernel_stat {
  u64 st_dev;
  u64 st_ino;
  u32 rest[28];
};
static_assert(sizeof(kernel_stat) == 128);

int set_errno(int error) {
  current_thread()->errno_value = error;
  return -1;
}

// Returns the mapping's address or a negative error. The descriptor remains the caller's to close,
// and the mapping outlives that close.
long map_semaphore(int fd, u64 *inode) {
  kernel_stat st;
  long r = raw_syscall(SYS_fstat, fd, &st);
  if (is_error_result(r)) return r;
  *inode = st.st_ino;
  return raw_syscall(SYS_mmap, 0, sizeof(sem_t), prot_read_write, map_shared, fd, 0);
}

void free_slot(int slot) {
  lock_guard g(named_semaphore_lock);
  table[slot].mapping = nullptr;
}

}  // namespace

// The name rule shared with the shared-memory objects: leading slashes dropped, then a non-empty
// name without further slashes, not "." or "..", of at most 255 bytes. Returns 0 or an error.
int shm_path_of(const char *name, char path[sizeof shm_directory + name_limit]) {
  while (*name == '/') ++name;
  usize n = 0;
  while (name[n] && name[n] != '/') ++n;
  // "/a/b" and "/" fail here, while "//sem" passes and becomes "/dev/shm/sem".
  if (name[n] == '/' || n == 0) return EINVAL;
  if (name[0] == '.' && (n == 1 || (n == 2 && name[1] == '.'))) return EINVAL;
  if (n > name_limit) return ENAMETOOLONG;
  __builtin_memcpy(path, shm_directory, shm_directory_length);
  // The scan stopped at the terminating null, so n + 1 bytes copy the name together with its end.
  __builtin_memcpy(path + shm_directory_length, name, n + 1);
  return 0;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT sem_t *sem_open(const char *name, int flags, ...) {
  char path[sizeof shm_directory + name_limit];
  if (int e = shm_path_of(name, path)) {
    set_errno(e);
    return SEM_FAILED;
  }

  int slot = -1;
  {
    // A slot is reserved before any file is touched, so a full table fails without leaving a new
    // semaphore behind.
    lock_guard g(named_semaphore_lock);
    if (!table) table = static_cast<named_semaphore *>(internal_calloc(table_size, sizeof(named_semaphore)));
    if (!table) {
      set_errno(ENOMEM);
      return SEM_FAILED;
    }
    long total = 0;
    for (int i = 0; i < table_size; ++i) {
      // The sum over all slots is bounded, which also keeps each single reference count from
      // overflowing.
      total += table[i].references;
      if (slot < 0 && !table[i].mapping) slot = i;
    }
    if (total >= int_max || slot < 0) {
      set_errno(EMFILE);
      return SEM_FAILED;
    }
    // The lock is dropped during the file work; this mark keeps other threads from choosing the
    // slot or matching its inode.
    table[slot].mapping = reserved;
  }

  flags &= o_creat | o_excl;
  bool exclusive = flags == (o_creat | o_excl);
  // Acting on a cancellation below could leave the slot reserved for good and a temporary file on
  // disk.
  u8 cancel = exchange_cancel_state(cancel_disabled);
  int error = 0;
  sem_t *mapping = nullptr;
  u64 inode = 0;
  bool have_image = false;
  unsigned mode = 0;
  sem_t image;

  // Only an early exit: for an exclusive create, the linkat below still decides when another
  // process creates the name in between.
  if (exclusive && raw_syscall(SYS_faccessat, at_fdcwd, path, 0 /* F_OK */, 0) == 0) error = EEXIST;
  // Each round tries to open the existing file and, if it is missing, to create it. A
  // non-exclusive creator that loses the race comes round again and opens the winner's file.
  while (!error) {
    if (!exclusive) {
      long fd = raw_syscall(SYS_openat, at_fdcwd, path, o_rdwr | o_nofollow | o_cloexec, 0);
      if (fd >= 0) {
        long m = map_semaphore((int)fd, &inode);
        raw_syscall(SYS_close, fd);
        if (is_error_result(m))
          error = (int)-m;
        else
          mapping = (sem_t *)m;
        break;
      }
      if (fd != -ENOENT) {
        error = (int)-fd;
        break;
      }
    }
    if (!(flags & o_creat)) {
      error = ENOENT;
      break;
    }
    // The optional arguments exist only when O_CREAT was given, so they are read here and just
    // once; later rounds reuse the image.
    if (!have_image) {
      va_list ap;
      va_start(ap, flags);
      mode = va_arg(ap, unsigned) & 0666;
      unsigned value = va_arg(ap, unsigned);
      va_end(ap);
      if (value > (unsigned)int_max) {
        error = EINVAL;
        break;
      }
      __builtin_memset(&image, 0, sizeof image);
      // The value 1 asks for a process-shared semaphore, since other processes will map this file.
      sem_init(&image, 1, value);
      have_image = true;
    }
    // Build the file under a temporary name and link it into place: a concurrent creator either
    // sees nothing or the complete semaphore.
    char temporary[32] = "/dev/shm/tmp-";
    {
      long now[2];
      raw_syscall(SYS_clock_gettime, clock_realtime, now);
      char digits[12];
      int d = 0;
      // The nanoseconds make the name, at most 9 digits after the 13-byte prefix, which fits the
      // 32 bytes. The digits come out last first and are copied back reversed.
      unsigned long v = (unsigned long)now[1];
      do digits[d++] = (char)('0' + v % 10);
      while (v /= 10);
      usize n = sizeof "/dev/shm/tmp-" - 1;
      while (d) temporary[n++] = digits[--d];
      temporary[n] = 0;
    }
    long fd = raw_syscall(SYS_openat, at_fdcwd, temporary, o_creat | o_excl | o_rdwr | o_nofollow | o_cloexec, mode);
    // Another creator holds this temporary name; the next round reads the clock again and gets a
    // new one.
    if (fd == -EEXIST) continue;
    if (fd < 0) {
      error = (int)-fd;
      break;
    }
    long w = raw_syscall(SYS_write, fd, &image, sizeof image);
    // A short write carries no error code of its own, so it is reported as EIO.
    long m = w == (long)sizeof image ? map_semaphore((int)fd, &inode) : (is_error_result(w) ? w : -EIO);
    raw_syscall(SYS_close, fd);
    if (is_error_result(m)) {
      raw_syscall(SYS_unlinkat, at_fdcwd, temporary, 0);
      error = (int)-m;
      break;
    }
    // linkat never replaces an existing name, so exactly one of several racing creators succeeds.
    long l = raw_syscall(SYS_linkat, at_fdcwd, temporary, at_fdcwd, path, 0);
    raw_syscall(SYS_unlinkat, at_fdcwd, temporary, 0);
    if (l == 0) {
      mapping = (sem_t *)m;
      break;
    }
    raw_syscall(SYS_munmap, m, sizeof(sem_t));
    if (l != -EEXIST || exclusive) {
      error = (int)-l;
      break;
    }
  }
  exchange_cancel_state(cancel);

  if (error) {
    free_slot(slot);
    set_errno(error);
    return SEM_FAILED;
  }

  // If two threads opened the same file at once, the later one to get here finds the earlier one's
  // inode, drops its own mapping and slot, and raises that count to 2.
  lock_guard g(named_semaphore_lock);
  for (int i = 0; i < table_size; ++i) {
    if (i != slot && table[i].mapping && table[i].mapping != reserved && table[i].inode == inode) {
      // Already open in this process: one mapping serves both.
      raw_syscall(SYS_munmap, mapping, sizeof(sem_t));
      table[slot].mapping = nullptr;
      slot = i;
      mapping = table[i].mapping;
      break;
    }
  }
  table[slot].references++;
  table[slot].mapping = mapping;
  table[slot].inode = inode;
  return mapping;
}

KEST_EXPORT int sem_close(sem_t *sem) {
  internal_lock_acquire(&named_semaphore_lock);
  int i = 0;
  while (table && i < table_size && table[i].mapping != sem) ++i;
  if (!table || i == table_size) {
    internal_lock_release(&named_semaphore_lock);
    return set_errno(EINVAL);
  }
  // Other sem_open calls still use this mapping, so it stays.
  if (--table[i].references) {
    internal_lock_release(&named_semaphore_lock);
    return 0;
  }
  // The slot is cleared before the unmapping, so a concurrent sem_open cannot hand out an address
  // about to disappear.
  table[i].mapping = nullptr;
  table[i].inode = 0;
  internal_lock_release(&named_semaphore_lock);
  raw_syscall(SYS_munmap, sem, sizeof(sem_t));
  return 0;
}

KEST_EXPORT int sem_unlink(const char *name) {
  char path[sizeof shm_directory + name_limit];
  if (int e = shm_path_of(name, path)) return set_errno(e);
  // Only the name goes away. Open mappings and their slots stay usable, and a later create under
  // this name gets a new inode and a separate slot.
  return (int)finish_syscall(raw_syscall(SYS_unlinkat, at_fdcwd, path, 0));
}

}
