// Symbol lookup: the GNU and SysV hash tables, the rules for what counts as a definition, and the
// search along the global scope. Pure: reads module tables only.
#include "loader/loader.h"
#include "loader/memory.h"

namespace kest {

namespace {

// The Bloom filter of a GNU table: one word read decides most misses.
inline __attribute__((always_inline)) bool bloom_may_contain(const u32 *table, u32 hash) {
  u32 bloom_words = table[2], shift = table[3];
  u64 word = ((const u64 *)(table + 4))[(hash / 64) & (bloom_words - 1)];
  return ((word >> (hash % 64)) & (word >> ((hash >> shift) % 64)) & 1) != 0;
}

// Whether symbol i is called `name`. The names of every symbol a hash table leads to were checked
// to lie inside the string table when the module was mapped.
inline __attribute__((always_inline)) bool name_at(const loaded_module *m, usize i, const char *name) {
  return ldmem::equal(m->string_table + m->symbol_table[i].st_name, name);
}

// The bucket and chain walk of a GNU table, after the Bloom filter let the hash through.
const elf::symbol *walk_gnu_chain(u32 hash, const u32 *table, const loaded_module *m, const char *name) {
  u32 buckets = table[0], first = table[1], bloom_words = table[2];
  const u32 *bucket = (const u32 *)((const u64 *)(table + 4) + bloom_words);
  const u32 *chain = bucket + buckets;
  u32 i = bucket[hash % buckets];
  if (i == 0) return nullptr;
  for (;; ++i) {
    u32 value = chain[i - first];
    if ((hash | 1) == (value | 1) && version_visible(m, i) && name_at(m, i, name))
      return &m->symbol_table[i];
    if (value & 1) return nullptr;
  }
}

// A checked module whose hash tables cover no symbol defines nothing a lookup could find.
inline __attribute__((always_inline)) bool hashes_nothing(const loaded_module *m) {
  return m->checked && m->hashed_symbols == 0;
}

// Hashes are computed when first needed: the GNU one at the first module searched, the SysV one
// only when a module without a GNU table is reached.
struct lookup_name {
  const char *name;
  u32 gnu;
  u32 sysv;
  bool have_gnu;
  bool have_sysv;

  const elf::symbol *in(const loaded_module *m) {
    if (m->gnu_hash_table) {
      if (!have_gnu) {
        gnu = gnu_hash_of(name);
        have_gnu = true;
      }
      return bloom_may_contain(m->gnu_hash_table, gnu) ? walk_gnu_chain(gnu, m->gnu_hash_table, m, name) : nullptr;
    }
    if (!m->sysv_hash_table) return nullptr;
    if (!have_sysv) {
      sysv = sysv_hash_of(name);
      have_sysv = true;
    }
    return lookup_sysv(name, sysv, m);
  }
};

}  // namespace

const elf::symbol *lookup_gnu(u32 hash, const u32 *table, const loaded_module *m, const char *name) {
  return bloom_may_contain(table, hash) ? walk_gnu_chain(hash, table, m, name) : nullptr;
}

const elf::symbol *lookup_sysv(const char *name, u32 hash, const loaded_module *m) {
  const u32 *table = m->sysv_hash_table;
  u32 buckets = table[0], chains = table[1];
  const u32 *bucket = table + 2, *chain = bucket + buckets;
  // A chain visits each symbol at most once; a longer walk has met a loop.
  u32 steps = 0;
  for (u32 i = bucket[hash % buckets]; i && i < chains && steps < chains; i = chain[i], ++steps)
    if (version_visible(m, i) && name_at(m, i, name)) return &m->symbol_table[i];
  return nullptr;
}

symbol_match find_symbol(loaded_module *first, const char *name, bool need_definition) {
  return find_symbol_from(first, name, need_definition, nullptr, 0);
}

symbol_match find_symbol_from(loaded_module *first, const char *name, bool need_definition, loaded_module *own_module,
                              usize own_index) {
  // The referencing module's own entry, when it is a visible definition, is what a lookup of the
  // name in that module finds: a module has one visible entry per name.
  const elf::symbol *own = nullptr;
  if (own_module) {
    const elf::symbol &s = own_module->symbol_table[own_index];
    if (s.st_shndx != elf::shn_undef && accepted(s, true) && version_visible(own_module, own_index)) own = &s;
  }
  lookup_name key{name, 0, 0, false, false};
  for (loaded_module *m = first; m; m = m->next_in_scope) {
    if (own && m == own_module) return {own, m};
    const elf::symbol *s = key.in(m);
    if (s && accepted(*s, need_definition)) return {s, m};
  }
  return {nullptr, nullptr};
}

bool collect_names_ahead(loaded_module *first, loaded_module *own, names_ahead *out) {
  constexpr usize limit = sizeof out->index / sizeof out->index[0];
  out->count = 0;
  usize seen = 0;
  for (loaded_module *m = first; m != own; m = m->next_in_scope) {
    // A module that is not checked has no known symbol count.
    if (!m || !m->checked) return false;
    if (hashes_nothing(m)) continue;
    // The entries a lookup in m can reach: those its GNU table hashes, or all of a SysV table's.
    usize begin = m->gnu_hash_table ? m->gnu_hash_table[1] : 1, end = m->hashed_symbols;
    if (begin >= end) continue;
    seen += end - begin;
    if (seen > limit) return false;
    for (usize i = begin; i < end; ++i) {
      lookup_name key{m->string_table + m->symbol_table[i].st_name, 0, 0, false, false};
      const elf::symbol *s = key.in(own);
      if (s) out->index[out->count++] = (u32)(s - own->symbol_table);
    }
  }
  return true;
}

const elf::symbol *find_definition_in(loaded_module *m, const char *name) {
  lookup_name key{name, 0, 0, false, false};
  const elf::symbol *s = key.in(m);
  return s && accepted(*s, true) ? s : nullptr;
}

symbol_match find_symbol_in_list(loaded_module *first, loaded_module *const *rest, const char *name) {
  lookup_name key{name, 0, 0, false, false};
  for (loaded_module *m = first; m; m = rest && *rest ? *rest++ : nullptr) {
    const elf::symbol *s = key.in(m);
    if (s && accepted(*s, false)) return {s, m};
  }
  return {nullptr, nullptr};
}

usize symbol_count(const loaded_module *m) {
  if (m->checked) return m->hashed_symbols;
  if (m->sysv_hash_table) return m->sysv_hash_table[1];
  const u32 *table = m->gnu_hash_table;
  if (!table) return 0;
  u32 buckets = table[0], first = table[1], bloom_words = table[2];
  const u32 *bucket = (const u32 *)((const u64 *)(table + 4) + bloom_words);
  const u32 *chain = bucket + buckets;
  u32 last = 0;
  for (u32 b = 0; b < buckets; ++b)
    if (bucket[b] > last) last = bucket[b];
  if (last == 0) return 0;
  while (!(chain[last - first] & 1)) ++last;
  return (usize)last + 1;
}

const elf::symbol *nearest_symbol(const loaded_module *m, uptr address) {
  usize count = symbol_count(m);
  const elf::symbol *best = nullptr;
  uptr best_address = 0;
  for (usize i = 0; i < count; ++i) {
    const elf::symbol &s = m->symbol_table[i];
    // A TLS symbol's value is an offset in its block, not an address of the module.
    if (s.st_value == 0 || elf::symbol_type(s) == elf::stt_tls || s.st_name >= m->string_size) continue;
    if (!(accepted_types >> elf::symbol_type(s) & 1) || !(accepted_bindings >> elf::symbol_binding(s) & 1)) continue;
    uptr a = m->load_bias + s.st_value;
    if (a > address || (best && a <= best_address)) continue;
    best = &s;
    best_address = a;
    if (a == address) break;
  }
  if (best && best->st_size && address - best_address >= best->st_size) return nullptr;
  return best;
}

symbol_match large_file_alias(const char *name) {
  char stem[16];
  if (!large_file_stem(name, stem)) return {nullptr, nullptr};
  return find_symbol(&self_module, stem, true);
}

}  // namespace kest
