// The gettext family: text domains bound to directories, catalogues found by domain, locale and
// category, and plural forms chosen by each catalogue's own rule.
//
// Bindings and catalogues are published on lists by compare-and-swap and never change or go away
// afterwards, so lookups take no lock; only bindtextdomain serialises its writers.
#include <errno.h>
#include <libintl.h>
#include <locale.h>
#include <string.h>

#include "locale/locale_object.h"
#include "locale/message_catalog.h"
#include "malloc/internal_alloc.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "time/map_whole_file.h"

namespace kest {

// Guards the domain bindings; fork takes it too.
constinit internal_lock message_domain_lock = {};

namespace {

// Both limits count the terminator, so a domain has at most 255 bytes; the textdomain buffer has
// this size too.
constexpr usize domain_limit = 256;
constexpr usize directory_limit = 4096;

// A domain has one record per directory it was ever bound to. Only `active` changes once a record
// is on the list; the rest may be read without the lock.
struct text_domain_binding {
  text_domain_binding *next;
  int directory_length;
  int active;
  char *domain;
  char *directory;
  // the two strings follow
};
static_assert(sizeof(text_domain_binding) == 32);

// A mapped .mo file, cached under the triple of binding, map and category. It is never unmapped,
// because gettext callers hold pointers into it, and plural_rule is kept as a pointer too.
struct loaded_catalog {
  loaded_catalog *next;
  const unsigned char *file;
  usize size;
  const char *plural_rule;
  unsigned long plural_forms;
  const text_domain_binding *binding;
  const locale_category_map *map;
  long category;
};
static_assert(sizeof(loaded_catalog) == 64);

text_domain_binding *binding_list;
loaded_catalog *catalog_list;
// Null until textdomain first sets a name; after that one buffer of domain_limit bytes,
// overwritten in place.
char *current_text_domain;

// Indexed by category number, so the order must follow the LC_ constants from 0 to 5.
constexpr const char *category_names[category_count] = {"LC_CTYPE",   "LC_NUMERIC",  "LC_TIME",
                                                         "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"};

const char *current_domain() {
  const char *d = atomic_load_acquire(&current_text_domain);
  return d ? d : "messages";
}

// The acquire load pairs with the release store in bindtextdomain, so a record reached here has
// its strings filled in.
text_domain_binding *active_binding(const char *domain) {
  for (text_domain_binding *b = atomic_load_acquire(&binding_list); b; b = b->next)
    if (atomic_load(&b->active) && strcmp(b->domain, domain) == 0) return b;
  return nullptr;
}

// Tries "dir/<lang><modifier>/<category>/<domain>.mo".
const unsigned char *map_catalog(const text_domain_binding *b, const char *lang, usize lang_length,
                                 const char *modifier, usize modifier_length, int category,
                                 const char *domain, usize *size) {
  char path[directory_limit + 2 * domain_limit + 64];
  // An upper bound: 11 is the length of the longest category names, such as LC_MONETARY, and 4 is
  // ".mo" with its terminator.
  usize need = (usize)b->directory_length + 1 + lang_length + modifier_length + 1 + 11 + 1 + strlen(domain) + 4;
  if (need >= sizeof path) return nullptr;
  char *p = path;
  auto put = [&](const char *s, usize n) {
    __builtin_memcpy(p, s, n);
    p += n;
  };
  put(b->directory, (usize)b->directory_length);
  put("/", 1);
  put(lang, lang_length);
  put(modifier, modifier_length);
  put("/", 1);
  put(category_names[category], strlen(category_names[category]));
  put("/", 1);
  put(domain, strlen(domain));
  // Four bytes, so that the terminator is copied as well.
  put(".mo", 4);
  return map_whole_file(path, size);
}

// Returns the cached catalogue or loads it. The domain need not be compared, since a binding
// belongs to one domain. A failed search leaves no record, so the next lookup tries the files
// again.
const loaded_catalog *find_catalog(const text_domain_binding *b, const locale_category_map *map, int category,
                                   const char *domain) {
  for (loaded_catalog *c = atomic_load_acquire(&catalog_list); c; c = c->next)
    if (c->binding == b && c->map == map && c->category == category) return c;

  // The locale name without its charset, and its modifier (from the '@'), tried with and without
  // the modifier and then with ever shorter language parts cut at '_'.
  const char *name = map->locale_name;
  // For "sr_RS.UTF-8@latin" the modifier is "@latin" and the language part is cut to "sr_RS"; the
  // loop then tries sr_RS@latin, sr_RS, sr@latin and sr.
  const char *at = strchr(name, '@');
  usize modifier_length = at ? strlen(at) : 0;
  usize lang_length = at ? (usize)(at - name) : strlen(name);
  // The search stops at lang_length so that a dot inside the modifier is not taken for the
  // charset's.
  const char *dot = static_cast<const char *>(memchr(name, '.', lang_length));
  if (dot) lang_length = (usize)(dot - name);
  const unsigned char *file = nullptr;
  usize size = 0;
  for (;;) {
    if (modifier_length) file = map_catalog(b, name, lang_length, at, modifier_length, category, domain, &size);
    if (!file) file = map_catalog(b, name, lang_length, "", 0, category, domain, &size);
    if (file) break;
    const char *underscore = nullptr;
    for (usize i = lang_length; i-- > 0;)
      if (name[i] == '_') {
        underscore = name + i;
        break;
      }
    if (!underscore) return nullptr;
    lang_length = (usize)(underscore - name);
  }

  auto *c = static_cast<loaded_catalog *>(internal_calloc(1, sizeof(loaded_catalog)));
  // Nothing else refers to the mapping yet, so it has to be undone here.
  if (!c) {
    raw_syscall(SYS_munmap, file, size);
    return nullptr;
  }
  c->file = file;
  c->size = size;
  c->binding = b;
  c->map = map;
  c->category = category;
  // The plural fields are set before the record goes on the list, because other threads may use it
  // from that moment without a lock.
  const char *header = find_mo_translation(file, size, "");
  read_plural_forms(header, &c->plural_forms, &c->plural_rule);
  // The header text lies inside the mapped file, which stays mapped; so does the rule.
  loaded_catalog *head = atomic_load(&catalog_list);
  // A failed exchange puts the current head into `head`, so each retry relinks `next` to it. Two
  // threads that miss together may each add a record for the same file; both stay valid.
  do {
    c->next = head;
  } while (!__atomic_compare_exchange_n(&catalog_list, &head, c, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
  return c;
}

// Skips k NUL-terminated strings of a translation, staying inside the file; null if it cannot.
const char *plural_form(const loaded_catalog *c, const char *s, unsigned long k) {
  // A plural translation is its forms one after another, each with a terminator. With
  // "file\0files\0" and k = 1, the first NUL is found after "file" and s moves on to "files".
  const char *end = reinterpret_cast<const char *>(c->file) + c->size;
  for (; k; --k) {
    const char *nul = static_cast<const char *>(memchr(s, 0, (usize)(end - s)));
    if (!nul || nul + 1 >= end) return nullptr;
    s = nul + 1;
  }
  // The chosen form must itself end inside the file, as the caller will read it as a C string.
  return memchr(s, 0, (usize)(end - s)) ? s : nullptr;
}

// Every failure falls back to the caller's own text, so the result points either to a msgid or
// into a mapped catalogue. The casts only fit the gettext interface; the text is not for writing.
char *translate(const char *domain, const char *msgid1, const char *msgid2, unsigned long n, int category) {
  // The fallback uses the two-form rule: msgid1 for n == 1, msgid2 for any other n, and msgid1
  // throughout when there is no msgid2.
  const char *untranslated = n == 1 || !msgid2 ? msgid1 : msgid2;
  if (!msgid1 || category < 0 || category >= category_count) return const_cast<char *>(untranslated);
  if (!domain) domain = current_domain();
  if (strnlen(domain, domain_limit) >= domain_limit) return const_cast<char *>(untranslated);
  const text_domain_binding *b = active_binding(domain);
  if (!b) return const_cast<char *>(untranslated);
  // A null map means the C locale for this category, which is not translated.
  const locale_category_map *map = current_locale()->category[category];
  if (!map) return const_cast<char *>(untranslated);
  const loaded_catalog *c = find_catalog(b, map, category, domain);
  if (!c) return const_cast<char *>(untranslated);
  const char *t = find_mo_translation(c->file, c->size, msgid1);
  if (!t) return const_cast<char *>(untranslated);
  // The lookup used msgid1 alone: in a .mo file a plural key is msgid1, a NUL and msgid2, and the
  // comparison ends at the first NUL. Without msgid2 the first form is returned.
  if (msgid2 && c->plural_forms) {
    unsigned long k = evaluate_plural(c->plural_rule, n);
    // The rule comes from the file and may give an index beyond the declared forms: with 2 forms,
    // only 0 and 1 are accepted.
    if (k >= c->plural_forms) return const_cast<char *>(untranslated);
    t = plural_form(c, t, k);
    if (!t) return const_cast<char *>(untranslated);
  }
  return const_cast<char *>(t);
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT char *dcngettext(const char *domain, const char *msgid1, const char *msgid2, unsigned long n,
                             int category) {
  // The other lookup functions come through here, so errno is restored in one place. Loading a
  // catalogue may change it, and callers often translate a message while reporting errno.
  thread_descriptor *self = current_thread();
  int saved = self->errno_value;
  char *r = translate(domain, msgid1, msgid2, n, category);
  self->errno_value = saved;
  return r;
}

KEST_EXPORT char *gettext(const char *msgid) { return dcngettext(nullptr, msgid, nullptr, 1, LC_MESSAGES); }
KEST_EXPORT char *dgettext(const char *domain, const char *msgid) {
  return dcngettext(domain, msgid, nullptr, 1, LC_MESSAGES);
}
KEST_EXPORT char *dcgettext(const char *domain, const char *msgid, int category) {
  return dcngettext(domain, msgid, nullptr, 1, category);
}
KEST_EXPORT char *ngettext(const char *msgid1, const char *msgid2, unsigned long n) {
  return dcngettext(nullptr, msgid1, msgid2, n, LC_MESSAGES);
}
KEST_EXPORT char *dngettext(const char *domain, const char *msgid1, const char *msgid2, unsigned long n) {
  return dcngettext(domain, msgid1, msgid2, n, LC_MESSAGES);
}

// A null domain only asks for the current name. Otherwise the name is copied, and the returned
// buffer is the one later calls overwrite.
KEST_EXPORT char *textdomain(const char *domain) {
  if (!domain) return const_cast<char *>(current_domain());
  usize n = strnlen(domain, domain_limit);
  if (n >= domain_limit) {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  char *buffer = atomic_load_acquire(&current_text_domain);
  if (!buffer) {
    char *fresh = static_cast<char *>(internal_calloc(1, domain_limit));
    if (!fresh) return nullptr;
    char *expected = nullptr;
    // Only one thread installs the buffer. The loser finds the winner's pointer in `expected`,
    // frees its own and uses that.
    if (__atomic_compare_exchange_n(&current_text_domain, &expected, fresh, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST))
      buffer = fresh;
    else
      internal_free(fresh), buffer = expected;
  }
  __builtin_memcpy(buffer, domain, n + 1);
  return buffer;
}

// Makes `directory` the active one for the domain, or with a null directory reports the active
// one. The result is the record's own copy, which is never freed.
KEST_EXPORT char *bindtextdomain(const char *domain, const char *directory) {
  if (!domain) return nullptr;
  if (!directory) {
    text_domain_binding *b = active_binding(domain);
    return b ? b->directory : nullptr;
  }
  usize dn = strnlen(domain, domain_limit), rn = strnlen(directory, directory_limit);
  if (dn >= domain_limit || rn >= directory_limit) {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  lock_guard g(message_domain_lock);
  text_domain_binding *found = nullptr;
  // A pair bound before is reused, so switching back to an old directory adds no record and finds
  // its cached catalogues again.
  for (text_domain_binding *b = binding_list; b; b = b->next)
    if (strcmp(b->domain, domain) == 0 && strcmp(b->directory, directory) == 0) found = b;
  if (!found) {
    // One block for the record and both strings; the 2 is for their terminators.
    found = static_cast<text_domain_binding *>(internal_calloc(1, sizeof(text_domain_binding) + dn + rn + 2));
    if (!found) return nullptr;
    found->domain = reinterpret_cast<char *>(found + 1);
    found->directory = found->domain + dn + 1;
    __builtin_memcpy(found->domain, domain, dn + 1);
    __builtin_memcpy(found->directory, directory, rn + 1);
    found->directory_length = (int)rn;
    // The record must be complete, `next` included, before the release store makes it visible to
    // readers that hold no lock. It is still inactive at that point.
    found->next = binding_list;
    atomic_store_release(&binding_list, found);
  }
  // The old directory is switched off before the new one is switched on, so a simultaneous lookup
  // may find no binding and return the untranslated text.
  for (text_domain_binding *b = binding_list; b; b = b->next)
    if (b != found && strcmp(b->domain, domain) == 0) atomic_store(&b->active, 0);
  atomic_store(&found->active, 1);
  return found->directory;
}

// Translations are returned as the catalogue stores them, without conversion. The result is null
// for every codeset; errno alone marks one other than UTF-8.
KEST_EXPORT char *bind_textdomain_codeset(const char *, const char *codeset) {
  if (codeset && strcasecmp(codeset, "UTF-8") != 0) current_thread()->errno_value = EINVAL;
  return nullptr;
}

}
