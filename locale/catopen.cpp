// catopen, catgets, catclose: X/Open message catalogues, found through NLSPATH and mapped whole.
// The catalogue handle is the mapping's address.
#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <nl_types.h>
#include <stdlib.h>
#include <string.h>

#include "locale/locale_object.h"
#include "locale/message_catalog.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "time/map_whole_file.h"

namespace kest {

namespace {

// Failure is a null here, which catopen turns into its own -1. A file that maps but fails the
// check is unmapped at once, since its address goes to no caller. A mapping that is returned has a
// length word at byte 8 equal to its size less 20; catgets and catclose depend on that.
nl_catd open_catalog(const char *path) {
  usize size;
  const unsigned char *file = map_whole_file(path, &size);
  if (!file) return nullptr;
  if (!is_message_catalog(file, size)) {
    raw_syscall(SYS_munmap, file, size);
    return nullptr;
  }
  return const_cast<unsigned char *>(file);
}

// Expands one NLSPATH template into path; false when it has an unknown '%' sequence or does not
// fit in 4095 bytes.
bool expand_template(const char *t, usize length, const char *name, const char *lang, char *path) {
  usize n = 0;
  auto put = [&](const char *s, usize k) {
    // The limit of 4095 keeps one byte of catopen's 4096-byte buffer for the terminator stored
    // after the last piece.
    if (n + k > 4095) return false;
    __builtin_memcpy(path + n, s, k);
    n += k;
    return true;
  };
  // An empty template, such as the middle one of "a::b", stands for the bare catalogue name.
  if (!length) {
    if (!put(name, strlen(name))) return false;
    path[n] = 0;
    return true;
  }
  for (usize i = 0; i < length; ++i) {
    bool ok;
    if (t[i] != '%') {
      ok = put(t + i, 1);
    } else if (i + 1 == length) {
      return false;
    } else {
      switch (t[++i]) {
        case 'N': ok = put(name, strlen(name)); break;
        case 'L': ok = put(lang, strlen(lang)); break;
        // For the language "de_AT.UTF-8", %l gives "de", %t gives "AT" and %L gives the whole
        // string.
        case 'l': ok = put(lang, strcspn(lang, "_.@")); break;
        case 't': {
          const char *u = strchr(lang, '_');
          // Without a '_' this points at the terminator, so %t adds nothing and the template still
          // counts as valid.
          const char *from = u ? u + 1 : lang + strlen(lang);
          ok = put(from, strcspn(from, ".@"));
          break;
        }
        case 'c': ok = put("UTF-8", 5); break;
        case '%': ok = put("%", 1); break;
        default: return false;
      }
    }
    if (!ok) return false;
  }
  path[n] = 0;
  return true;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT nl_catd catopen(const char *name, int flag) {
  thread_descriptor *self = current_thread();
  // A name with a slash is itself the path, so neither NLSPATH nor the language is consulted.
  if (strchr(name, '/')) {
    nl_catd c = open_catalog(name);
    if (!c) {
      self->errno_value = ENOENT;
      return reinterpret_cast<nl_catd>(-1);
    }
    return c;
  }
  // In secure mode the environment's search path is ignored, and the call fails as if NLSPATH were
  // unset.
  const char *templates = libc_globals.secure_mode ? nullptr : getenv("NLSPATH");
  if (!templates) {
    self->errno_value = ENOENT;
    return reinterpret_cast<nl_catd>(-1);
  }
  const char *lang;
  if (flag == NL_CAT_LOCALE) {
    const locale_category_map *m = current_locale()->category[LC_MESSAGES];
    lang = m ? m->locale_name : "C";
  } else {
    lang = getenv("LANG");
    if (!lang) lang = "";
  }
  char path[4096];
  for (const char *t = templates;;) {
    usize length = strcspn(t, ":");
    if (expand_template(t, length, name, lang, path)) {
      if (nl_catd c = open_catalog(path)) return c;
    }
    // This test must come before the step: after the last template, length + 1 would move t past
    // the string's terminator.
    if (!t[length]) break;
    t += length + 1;
  }
  self->errno_value = ENOENT;
  return reinterpret_cast<nl_catd>(-1);
}

KEST_EXPORT char *catgets(nl_catd catalog, int set, int msg, const char *text) {
  const unsigned char *file = static_cast<const unsigned char *>(catalog);
  if (catalog && catalog != reinterpret_cast<nl_catd>(-1)) {
    // The mapping's size is not stored in the handle. It is rebuilt from the header's length word
    // plus the 20 header bytes, a sum that open_catalog compared with the real size.
    usize size = ((usize)file[8] << 24 | (usize)file[9] << 16 | (usize)file[10] << 8 | file[11]) + 20;
    if (const char *s = find_catalog_message(file, size, set, msg)) return const_cast<char *>(s);
  }
  current_thread()->errno_value = ENOMSG;
  return const_cast<char *>(text);
}

KEST_EXPORT int catclose(nl_catd catalog) {
  const unsigned char *file = static_cast<const unsigned char *>(catalog);
  usize size = ((usize)file[8] << 24 | (usize)file[9] << 16 | (usize)file[10] << 8 | file[11]) + 20;
  raw_syscall(SYS_munmap, file, size);
  return 0;
}

}
