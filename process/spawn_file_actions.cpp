// posix_spawn_file_actions_*: the list of file actions a spawned child carries out, newest first.
// The records are library-private memory.
#include <errno.h>
#include <spawn.h>
#include <string.h>

#include "malloc/internal_alloc.h"
#include "process/process.h"
#include "support/export.h"

using namespace kest;

namespace {

// Records the file actions for a spawned child as a doubly linked list hanging from fa->__actions.
// The add functions check their descriptors and then hand over to add_action, which pushes one
// record at the head. The init function must run first, since add_action follows whatever head it
// finds, and destroy frees the records.
int add_action(posix_spawn_file_actions_t *fa, int operation, int target, int source, const char *path, int flags,
               int mode) {
  usize path_bytes = path ? strlen(path) + 1 : 0;
  // The path text shares the record's block, so one internal_free releases both and the caller may
  // reuse its string. The path "/tmp" adds 5 bytes, its terminator included.
  auto *op = static_cast<spawn_file_action *>(internal_malloc(sizeof(spawn_file_action) + path_bytes));
  if (!op) return ENOMEM;
  op->operation = operation;
  op->target = target;
  op->source = source;
  op->open_flags = flags;
  op->mode = mode;
  if (path) memcpy(op->path, path, path_bytes);
  auto *head = static_cast<spawn_file_action *>(fa->__actions);
  // next leads to older records and prev to newer ones, so following prev from the tail gives the
  // order in which the actions were added.
  op->next = head;
  op->prev = nullptr;
  if (head) head->prev = op;
  fa->__actions = op;
  return 0;
}

}  // namespace

extern "C" {

KEST_EXPORT int posix_spawn_file_actions_init(posix_spawn_file_actions_t *fa) noexcept {
  fa->__actions = nullptr;
  return 0;
}

KEST_EXPORT int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t *fa) noexcept {
  auto *op = static_cast<spawn_file_action *>(fa->__actions);
  while (op) {
    // The link has to be read before the record holding it is freed.
    spawn_file_action *older = op->next;
    internal_free(op);
    op = older;
  }
  // The object is left as an empty list, so destroying it again frees nothing.
  fa->__actions = nullptr;
  return 0;
}

KEST_EXPORT int posix_spawn_file_actions_addclose(posix_spawn_file_actions_t *fa, int fd) noexcept {
  if (fd < 0) return EBADF;
  return add_action(fa, spawn_close, fd, 0, nullptr, 0, 0);
}

KEST_EXPORT int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t *fa, int source, int fd) noexcept {
  if (source < 0 || fd < 0) return EBADF;
  return add_action(fa, spawn_dup2, fd, source, nullptr, 0, 0);
}

KEST_EXPORT int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t *__restrict fa, int fd,
                                                 const char *__restrict path, int flags, mode_t mode) noexcept {
  if (fd < 0) return EBADF;
  return add_action(fa, spawn_open, fd, 0, path, flags, (int)mode);
}

KEST_EXPORT int posix_spawn_file_actions_addchdir_np(posix_spawn_file_actions_t *__restrict fa,
                                                     const char *__restrict path) noexcept {
  // This action has no descriptor, so target is -1.
  return add_action(fa, spawn_chdir, -1, 0, path, 0, 0);
}

KEST_EXPORT int posix_spawn_file_actions_addfchdir_np(posix_spawn_file_actions_t *fa, int fd) noexcept {
  if (fd < 0) return EBADF;
  return add_action(fa, spawn_fchdir, fd, 0, nullptr, 0, 0);
}

}
