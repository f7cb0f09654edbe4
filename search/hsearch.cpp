// hcreate, hsearch, hdestroy and their _r forms: open-addressing hash tables of string keys.
//
// Tables have a power-of-two number of entries, at least 8, and are kept at most three quarters
// full, so a probe always ends at an empty entry. Probing steps by 1, 2, 3, ... (triangular
// numbers), which visits every entry of a power-of-two table. Nothing is ever removed, so an
// entry, once stored, stays on the probe path of every key stored after it.
#include "search/search_core.h"

namespace kest {

namespace {

u64 hash_key(const char *key) {
  u64 h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; ++p) h = h * 31 + *p;
  return h;
}

usize table_size_for(usize nel) {
  constexpr usize largest = usize(1) << 63;
  if (nel > largest) return largest;
  usize size = 8;
  while (size < nel) size <<= 1;
  return size;
}

// The entry holding key, or the empty entry where it belongs.
ENTRY *probe(ENTRY *entries, usize mask, const char *key) {
  u64 h = hash_key(key);
  for (usize step = 1;; ++step) {
    ENTRY *e = &entries[h & mask];
    if (!e->key || strcmp(e->key, key) == 0) return e;
    h += step;
  }
}

// Moves every entry into a fresh array of room for nel entries; false (and the table unchanged)
// when it cannot be allocated.
bool rebuild(hash_table *t, usize nel) {
  usize size = table_size_for(nel);
  auto *fresh = static_cast<ENTRY *>(calloc(size, sizeof(ENTRY)));
  if (!fresh) return false;
  for (usize i = 0; i <= t->mask; ++i)
    if (t->entries[i].key) *probe(fresh, size - 1, t->entries[i].key) = t->entries[i];
  free(t->entries);
  t->entries = fresh;
  t->mask = size - 1;
  return true;
}

}  // namespace

bool hash_table_create(hash_table **table, usize nel) {
  auto *t = static_cast<hash_table *>(calloc(1, sizeof(hash_table)));
  if (!t) return false;
  usize size = table_size_for(nel);
  t->entries = static_cast<ENTRY *>(calloc(size, sizeof(ENTRY)));
  if (!t->entries) {
    free(t);
    return false;
  }
  t->mask = size - 1;
  *table = t;
  return true;
}

void hash_table_destroy(hash_table **table) {
  hash_table *t = *table;
  if (!t) return;
  free(t->entries);
  free(t);
  *table = nullptr;
}

ENTRY *hash_table_search(hash_table *t, ENTRY item, ACTION action) {
  if (!t) return nullptr;
  ENTRY *e = probe(t->entries, t->mask, item.key);
  if (e->key || action != ENTER) return e->key ? e : nullptr;
  *e = item;
  usize size = t->mask + 1;
  if (++t->used > size - size / 4) {
    if (!rebuild(t, 2 * t->used)) {
      --t->used;
      *e = {};
      return nullptr;
    }
    e = probe(t->entries, t->mask, item.key);
  }
  return e;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
namespace {
// The table of hcreate, hsearch and hdestroy.
constinit kest::hash_table *process_table;

kest::hash_table **table_of(struct hsearch_data *tab) {
  return reinterpret_cast<kest::hash_table **>(&tab->__table);
}
}  // namespace

extern "C" {

KEST_EXPORT int hcreate(size_t nel) { return kest::hash_table_create(&process_table, nel); }
KEST_EXPORT void hdestroy(void) { kest::hash_table_destroy(&process_table); }
KEST_EXPORT ENTRY *hsearch(ENTRY item, ACTION action) {
  return kest::hash_table_search(process_table, item, action);
}

KEST_EXPORT int hcreate_r(size_t nel, struct hsearch_data *tab) { return kest::hash_table_create(table_of(tab), nel); }
KEST_EXPORT void hdestroy_r(struct hsearch_data *tab) {
  if (tab) kest::hash_table_destroy(table_of(tab));
}
KEST_EXPORT int hsearch_r(ENTRY item, ACTION action, ENTRY **retval, struct hsearch_data *tab) {
  *retval = kest::hash_table_search(*table_of(tab), item, action);
  return *retval != nullptr;
}

}
#endif
