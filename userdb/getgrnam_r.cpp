// getgrnam_r and getgrgid_r: the lookup into private buffers, then one copy into the caller's
// buffer: the member-pointer array (aligned to 16 bytes), then the entry's strings.
#include <errno.h>
#include <grp.h>
#include <string.h>

#include "support/export.h"
#include "userdb/userdb.h"

using namespace kest;

namespace {

// Runs the lookup into temporary buffers, then packs the result into the caller's single buffer as
// padding, pointer array and string bytes. The strings move as one block, so each pointer keeps
// its offset from the start of the block. The temporaries are released before returning, so only a
// non-null *result marks a record whose pointers may be used.
char *rebase(char *s, const char *from, char *to) { return to + (s - from); }

int lookup_into(db_key key, group *gr, char *buf, size_t size, group **result) {
  line_buffer line{};
  member_array members{};
  group *r;
  int error = lookup_group(key, gr, line, members, &r);
  *result = nullptr;
  if (!error && r) {
    usize pad = align_up((uptr)buf, 16) - (uptr)buf;
    usize array = (members.count + 1) * sizeof(char *);
    // Subtracting step by step keeps the unsigned arithmetic from wrapping. With pad 8, two
    // members (24 bytes at 8-byte pointers) and 30 string bytes, size must be at least 62.
    if (size < pad || size - pad < array || size - pad - array < line.used) {
      error = ERANGE;
    } else {
      char **mem = reinterpret_cast<char **>(buf + pad);
      char *strings = buf + pad + array;
      memcpy(strings, line.data, line.used);
      for (usize i = 0; i < members.count; ++i) mem[i] = rebase(members.data[i], line.data, strings);
      mem[members.count] = nullptr;
      gr->gr_name = rebase(gr->gr_name, line.data, strings);
      gr->gr_passwd = rebase(gr->gr_passwd, line.data, strings);
      gr->gr_mem = mem;
      *result = gr;
    }
  }
  release(line);
  release(members);
  if (error) errno = error;
  return error;
}

}  // namespace

extern "C" {

KEST_EXPORT int getgrnam_r(const char *name, group *gr, char *buf, size_t size, group **result) {
  return lookup_into({name, 0}, gr, buf, size, result);
}

KEST_EXPORT int getgrgid_r(gid_t gid, group *gr, char *buf, size_t size, group **result) {
  return lookup_into({nullptr, gid}, gr, buf, size, result);
}

}
