// posix_spawnattr_*: the attributes of a spawned child. All zeros is the initial state; the
// scheduling attributes are not supported.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>

#include "process/process.h"
#include "support/export.h"

using namespace kest;

namespace {

// Stores and returns spawn attributes by viewing the public posix_spawnattr_t as the library's own
// spawn_attributes record. The setters only store values for a later spawn, and nothing here
// allocates memory, so destroy has no work to do. Results are returned as error numbers, without
// touching errno.
spawn_attributes *as_record(posix_spawnattr_t *a) { return reinterpret_cast<spawn_attributes *>(a); }
const spawn_attributes *as_record(const posix_spawnattr_t *a) { return reinterpret_cast<const spawn_attributes *>(a); }

}  // namespace

// The casts in as_record rely on both types having the same size, and on exec lying at the same
// offset as the public __exec; a change to either layout stops the build here.
static_assert(sizeof(posix_spawnattr_t) == sizeof(spawn_attributes));
static_assert(__builtin_offsetof(posix_spawnattr_t, __exec) == __builtin_offsetof(spawn_attributes, exec));

extern "C" {

KEST_EXPORT int posix_spawnattr_init(posix_spawnattr_t *a) noexcept {
  // Clears the whole object, so no flag is set and both signal sets are empty.
  memset(a, 0, sizeof *a);
  return 0;
}

KEST_EXPORT int posix_spawnattr_destroy(posix_spawnattr_t *) noexcept { return 0; }

KEST_EXPORT int posix_spawnattr_getflags(const posix_spawnattr_t *__restrict a, short *__restrict flags) noexcept {
  *flags = (short)as_record(a)->flags;
  return 0;
}

KEST_EXPORT int posix_spawnattr_setflags(posix_spawnattr_t *a, short flags) noexcept {
  // Negative values widen to large unsigned ones and are refused too.
  if ((unsigned)(int)flags > 255) return EINVAL;
  // Replaces the whole flag word, so a caller adding one flag must first read the old ones.
  as_record(a)->flags = flags;
  return 0;
}

KEST_EXPORT int posix_spawnattr_getpgroup(const posix_spawnattr_t *__restrict a, pid_t *__restrict pgroup) noexcept {
  *pgroup = as_record(a)->process_group;
  return 0;
}

KEST_EXPORT int posix_spawnattr_setpgroup(posix_spawnattr_t *a, pid_t pgroup) noexcept {
  // The group is stored unchecked; under the posix_spawn rules it takes effect only with
  // POSIX_SPAWN_SETPGROUP among the flags.
  as_record(a)->process_group = pgroup;
  return 0;
}

KEST_EXPORT int posix_spawnattr_getsigdefault(const posix_spawnattr_t *__restrict a, sigset_t *__restrict set) noexcept {
  // Copies a full sigset_t, so the record's array must be at least that large.
  memcpy(set, as_record(a)->default_signals, sizeof *set);
  return 0;
}

KEST_EXPORT int posix_spawnattr_setsigdefault(posix_spawnattr_t *__restrict a, const sigset_t *__restrict set) noexcept {
  memcpy(as_record(a)->default_signals, set, sizeof *set);
  return 0;
}

KEST_EXPORT int posix_spawnattr_getsigmask(const posix_spawnattr_t *__restrict a, sigset_t *__restrict set) noexcept {
  memcpy(set, as_record(a)->signal_mask, sizeof *set);
  return 0;
}

KEST_EXPORT int posix_spawnattr_setsigmask(posix_spawnattr_t *__restrict a, const sigset_t *__restrict set) noexcept {
  memcpy(as_record(a)->signal_mask, set, sizeof *set);
  return 0;
}

KEST_EXPORT int posix_spawnattr_getschedparam(const posix_spawnattr_t *__restrict, struct sched_param *__restrict) noexcept {
  // The caller's structure is not written, so its contents mean nothing after this result.
  return ENOSYS;
}

KEST_EXPORT int posix_spawnattr_setschedparam(posix_spawnattr_t *__restrict, const struct sched_param *__restrict) noexcept {
  return ENOSYS;
}

KEST_EXPORT int posix_spawnattr_getschedpolicy(const posix_spawnattr_t *__restrict, int *__restrict) noexcept {
  return ENOSYS;
}

KEST_EXPORT int posix_spawnattr_setschedpolicy(posix_spawnattr_t *, int) noexcept { return ENOSYS; }

}
