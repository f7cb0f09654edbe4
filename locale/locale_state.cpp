// The locale objects that are never freed, the list of loaded maps and name resolution.
#include <stdlib.h>

#include "locale/locale_object.h"
#include "malloc/internal_alloc.h"
#include "runtime/syscall.h"
#include "time/map_whole_file.h"

namespace kest {

// A .mo header whose counts and offsets are all ones: nothing is ever found in it.
static constexpr u32 empty_catalogue[5] = {0x950412de, 0, 0xffffffff, 0xffffffff, 0xffffffff};

constinit const locale_category_map builtin_utf8_map = {empty_catalogue, sizeof empty_catalogue, "C.UTF-8",
                                                        nullptr};

constinit __locale_struct c_locale_object = {};
constinit __locale_struct utf8_locale_object = {{&builtin_utf8_map}};

constinit internal_lock locale_state_lock = 0;

static locale_category_map *loaded_map_list;

static const char *const category_variables[category_count] = {"LC_CTYPE",    "LC_NUMERIC", "LC_TIME",
                                                                "LC_COLLATE",  "LC_MONETARY",
                                                                "LC_MESSAGES"};

static bool same_name(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

static const char *nonempty_variable(const char *name) {
  const char *v = getenv(name);
  return v && *v ? v : nullptr;
}

static locale_category_map *new_map(const void *data, usize size, const char *name, usize length) {
  auto *m = static_cast<locale_category_map *>(internal_malloc(sizeof(locale_category_map)));
  if (!m) return nullptr;
  m->map_data = data;
  m->map_size = size;
  __builtin_memcpy(m->locale_name, name, length);
  m->locale_name[length] = 0;
  m->next_map = loaded_map_list;
  loaded_map_list = m;
  return m;
}

const locale_category_map *resolve_category(int category, const char *name) {
  if (!*name) {
    const char *v = nonempty_variable("LC_ALL");
    if (!v) v = nonempty_variable(category_variables[category]);
    if (!v) v = nonempty_variable("LANG");
    name = v ? v : "C.UTF-8";
  }
  // A name is at most 22 characters, contains no '/' and does not start with '.', so that it can
  // neither climb out of a catalogue directory nor overflow the record.
  usize n = 0;
  while (n < locale_name_size - 1 && name[n] && name[n] != '/') ++n;
  if (name[0] == '.' || name[n] || n > locale_name_size - 2) {
    name = "C.UTF-8";
    n = 7;
  }
  if (same_name(name, "C")) return nullptr;
  if (same_name(name, "C.UTF-8") || same_name(name, "POSIX")) {
    return category == 0 && name[0] == 'C' ? &builtin_utf8_map : nullptr;
  }
  for (locale_category_map *m = loaded_map_list; m; m = m->next_map) {
    if (same_name(m->locale_name, name)) return m;
  }
  const char *path = libc_globals.secure_mode ? nullptr : getenv("KEST_LOCPATH");
  while (path && *path) {
    const char *end = path;
    while (*end && *end != ':') ++end;
    usize dir = usize(end - path);
    if (dir + 1 + n < 256) {
      char file[256];
      __builtin_memcpy(file, path, dir);
      file[dir] = '/';
      __builtin_memcpy(file + dir + 1, name, n + 1);
      usize size;
      const unsigned char *data = map_whole_file(file, &size);
      if (data) {
        locale_category_map *m = new_map(data, size, name, n);
        if (m) return m;
        raw_syscall(SYS_munmap, data, size);
        break;
      }
    }
    path = *end ? end + 1 : end;
  }
  // No catalogue: the name is still kept, and the locale behaves as C.UTF-8.
  if (locale_category_map *m = new_map(empty_catalogue, sizeof empty_catalogue, name, n)) return m;
  return category == 0 ? &builtin_utf8_map : nullptr;
}

}  // namespace kest
