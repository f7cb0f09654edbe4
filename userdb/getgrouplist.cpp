// getgrouplist and initgroups.
#include <errno.h>
#include <grp.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "userdb/userdb.h"

using namespace kest;

namespace {

// The daemon's group list for the user: 0 with *gids (allocated, possibly null) and *count, or -1.
int daemon_groups(const char *user, u32 **gids, usize *count) {
  *gids = nullptr;
  *count = 0;
  i32 h[group_list_header_words];
  bool swapped;
  FILE *f = daemon_query(request_group_list, user, h, sizeof h, &swapped);
  if (!f) return -1;
  int r = 0;
  if (h[answer_found] && h[group_list_count] > 0) {
    usize n = (usize)h[group_list_count];
    // Read in pieces, so that an announced count larger than the answer allocates no more than
    // what really arrived.
    u32 *list = nullptr;
    usize have = 0, room = 0;
    while (have < n) {
      if (have == room) {
        // For n = 200 the room grows 64, 128, 200; the cap makes the last read stop exactly at the
        // announced count.
        usize next = room ? room * 2 : 64;
        if (next > n) next = n;
        u32 *grown = static_cast<u32 *>(realloc(list, next * sizeof(u32)));
        if (!grown) {
          errno = ENOMEM;
          r = -1;
          break;
        }
        list = grown;
        room = next;
      }
      // Each read fills all the new room, so a short one is an error and have can jump straight to
      // room.
      if (!read_daemon_words(f, reinterpret_cast<i32 *>(list + have), room - have, swapped)) {
        errno = ferror(f) ? errno : EIO;
        r = -1;
        break;
      }
      have = room;
    }
    if (r < 0)
      free(list);
    else
      *gids = list, *count = n;
  }
  // fclose may change errno, which the caller needs when r is -1.
  int saved = errno;
  fclose(f);
  errno = saved;
  return r;
}

// Merges gid, the groups of the file and those of the daemon. The count starts at 1 because gid
// takes the first place, and it runs on past n without storing, so that *ngroups reports the size
// needed.
int group_list(const char *user, gid_t gid, gid_t *groups, int *ngroups) {
  long n = *ngroups;
  if (n > 0) groups[0] = gid;
  long i = 1;
  u32 *extra;
  usize extra_count;
  if (daemon_groups(user, &extra, &extra_count) < 0) return -1;
  int result = 0;
  FILE *f = fopen("/etc/group", "rbe");
  // A missing file is no failure: gid and the daemon's groups then make up the whole list.
  if (!f && errno != ENOENT && errno != ENOTDIR) result = -1;
  if (f) {
    group gr;
    line_buffer line{};
    member_array members{};
    group *r;
    int error;
    while (!(error = read_group_entry(f, &gr, line, members, &r)) && r) {
      // A group the daemon also named is counted once, from the file.
      for (usize k = 0; k < extra_count; ++k)
        if (extra[k] == gr.gr_gid) extra[k] = gid;
      for (char **m = gr.gr_mem; *m; ++m)
        if (!strcmp(*m, user)) {
          if (i < n) groups[i] = gr.gr_gid;
          ++i;
          break;
        }
    }
    release(line);
    release(members);
    fclose(f);
    if (error) {
      errno = error;
      result = -1;
    }
  }
  if (result == 0) {
    // Entries holding gid are left out: it already has the first place, and the loop over the file
    // uses the same value to mark entries to drop.
    for (usize k = 0; k < extra_count; ++k)
      if (extra[k] != gid) {
        if (i < n) groups[i] = extra[k];
        ++i;
      }
    *ngroups = (int)i;
    // With n = 2 and three groups, two are stored, *ngroups becomes 3 and the result is -1.
    result = i > n ? -1 : (int)i;
  }
  free(extra);
  return result;
}

}  // namespace

extern "C" {

KEST_EXPORT int getgrouplist(const char *user, gid_t gid, gid_t *groups, int *ngroups) {
  int old_state;
  // Cancellation in the middle would leak the open stream, the line buffer and the daemon's list.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
  int r = group_list(user, gid, groups, ngroups);
  pthread_setcancelstate(old_state, nullptr);
  return r;
}

KEST_EXPORT int initgroups(const char *user, gid_t gid) {
  gid_t groups[32];
  int count = 32;
  // More than 32 groups gives -1 here, before setgroups, so the process keeps its present groups.
  if (getgrouplist(user, gid, groups, &count) < 0) return -1;
  return setgroups((size_t)count, groups);
}

}
