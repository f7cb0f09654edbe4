// The checks of a mapped module's dynamic array and of every table it names, made once before
// anything in them is trusted: each must lie inside the module's PT_LOAD segments, the string
// table must end in a terminator, the hash tables must be well formed with their chains inside
// the table, and every name the loader reads must lie inside the string table. What they find
// bounds the later work: relocations may only name symbols the tables cover and may only write
// into the segments recorded as writable. Pure: reads the module's memory only.
#include "loader/loader.h"

namespace kest {

namespace {

bool multiply_fits(u64 a, u64 b, u64 *out) { return !__builtin_mul_overflow(a, b, out); }

// Whether the table of `count` entries of `width` bytes at the link-time address lies inside a
// segment.
bool table_inside(const loaded_module *m, u64 address, u64 count, u64 width) {
  u64 size;
  return multiply_fits(count, width, &size) && inside_segments(m, address, size);
}

const u32 *words_at(const loaded_module *m, u64 address) { return (const u32 *)(m->load_bias + address); }

// The SysV table: bucket count, chain count, buckets, chains. The chain count is the number of
// symbols; lookups stop at an index at or above it.
const char *check_sysv_hash(const loaded_module *m, u64 address, usize *symbols) {
  if (!table_inside(m, address, 2, 4)) return "hash table outside the loadable segments";
  const u32 *t = words_at(m, address);
  u64 words = 2 + (u64)t[0] + t[1];
  if (t[0] == 0) return "hash table without buckets";
  if (!table_inside(m, address, words, 4)) return "hash table outside the loadable segments";
  *symbols = t[1];
  return nullptr;
}

// The GNU table: bucket count, first hashed index, Bloom word count, Bloom shift, the Bloom words,
// the buckets, then one chain value per symbol from the first hashed one on. Every bucket is 0 or
// a hashed index; the chain of the highest bucket ends (bit 0 set) inside the table, which bounds
// every other chain too. *symbols is the number of symbols it covers (at least the first hashed
// index), *hashed the number counted from its chains (0 when every bucket is empty).
const char *check_gnu_hash(const loaded_module *m, u64 address, usize *symbols, usize *hashed, usize *first_hashed) {
  if (!table_inside(m, address, 4, 4)) return "GNU hash table outside the loadable segments";
  const u32 *t = words_at(m, address);
  u32 buckets = t[0], first = t[1], bloom_words = t[2], shift = t[3];
  if (buckets == 0 || bloom_words == 0 || shift >= 32) return "malformed GNU hash table";
  u64 header_words = 4 + 2 * (u64)bloom_words;
  if (!table_inside(m, address, header_words + buckets, 4)) return "GNU hash table outside the loadable segments";
  const u32 *bucket = t + header_words;
  u32 last = 0, low = ~0u;
  for (u32 b = 0; b < buckets; ++b) {
    u32 v = bucket[b];
    if (v && v < low) low = v;
    if (v > last) last = v;
  }
  *symbols = *first_hashed = first;
  *hashed = 0;
  if (last == 0) return nullptr;
  if (low < first) return "malformed GNU hash table";
  // The chain values from the highest bucket on, as far as the segment holding them goes.
  u64 chain = address + 4 * (header_words + buckets);
  u64 at = chain + 4 * ((u64)last - first), room = 0;
  for (usize i = 0; i < m->segment_count; ++i)
    if ((m->readable_mask >> i & 1) && at >= m->segment_begin[i] && at < m->segment_end[i])
      room = (m->segment_end[i] - at) / 4;
  const u32 *value = words_at(m, at);
  for (u64 k = 0; k < room; ++k)
    if (value[k] & 1) {
      *symbols = *hashed = last + k + 1;
      return nullptr;
    }
  return "GNU hash chain outside the table";
}

}  // namespace

bool inside_segments(const loaded_module *m, u64 address, u64 size) {
  for (usize i = 0; i < m->segment_count; ++i)
    if ((m->readable_mask >> i & 1) && address >= m->segment_begin[i] && address <= m->segment_end[i] && size <= m->segment_end[i] - address)
      return true;
  return false;
}

const char *check_dynamic_tables(loaded_module *m) {
  // The array: inside a segment, and ended by DT_NULL before that segment ends.
  u64 dynamic = (uptr)m->dynamic_section - m->load_bias;
  u64 room = 0;
  for (usize i = 0; i < m->segment_count; ++i)
    if ((m->readable_mask >> i & 1) && dynamic >= m->segment_begin[i] && dynamic < m->segment_end[i])
      room = m->segment_end[i] - dynamic;
  const elf::dynamic_entry *d = m->dynamic_section;
  const usize entries = room / sizeof(elf::dynamic_entry);
  constexpr u64 name_tags = 1ull << elf::dt_needed | 1ull << elf::dt_soname | 1ull << elf::dt_rpath |
                            1ull << elf::dt_runpath;
  dynamic_values v;  // a value is read only for a tag that is present
  u64 present = 0, flags_1 = 0, gnu_hash = 0, versym = 0, names_end = 0;
  bool have_gnu_hash = false, have_versym = false;
  usize n = 0;
  for (; n < entries && d[n].d_tag != elf::dt_null; ++n) {
    i64 tag = d[n].d_tag;
    u64 value = d[n].d_val;
    if ((u64)tag < elf::dt_table_size) {
      v.value[tag] = value;
      present |= 1ull << tag;
      if ((name_tags >> tag & 1) && value >= names_end) names_end = value + 1;
    } else if (tag == elf::dt_gnu_hash) {
      gnu_hash = value, have_gnu_hash = true;
    } else if (tag == elf::dt_versym) {
      versym = value, have_versym = true;
    } else if (tag == elf::dt_flags_1) {
      flags_1 = value;
    }
  }
  if (n == entries) return "dynamic section without end";
  v.present = present;

  if (m != &program_module && (flags_1 & elf::df_1_pie)) return "not a shared library (a position-independent executable)";

  // Strings: every name the loader reads is an offset below the size, and the table ends in a
  // terminator, so each of them ends inside it.
  usize strings = 0;
  const char *string_table = nullptr;
  if (v.has(elf::dt_strtab)) {
    strings = v.get(elf::dt_strsz);
    if (!strings || !inside_segments(m, v.get(elf::dt_strtab), strings)) return "string table outside the loadable segments";
    string_table = (const char *)(m->load_bias + v.get(elf::dt_strtab));
    if (string_table[strings - 1] != 0) return "string table not terminated";
  }
  if (names_end > strings) return "name outside the string table";

  // Symbols: as many as the hash tables cover.
  usize symbols = 0, hashed = 0, first_hashed = 1;
  if (v.has(elf::dt_hash))
    if (const char *wrong = check_sysv_hash(m, v.get(elf::dt_hash), &symbols)) return wrong;
  hashed = symbols;
  if (have_gnu_hash) {
    usize gnu_symbols, gnu_hashed, gnu_first;
    if (const char *wrong = check_gnu_hash(m, gnu_hash, &gnu_symbols, &gnu_hashed, &gnu_first)) return wrong;
    if (gnu_symbols > symbols) symbols = gnu_symbols;
    if (!v.has(elf::dt_hash)) hashed = gnu_hashed, first_hashed = gnu_first;
  }
  if (v.has(elf::dt_syment) && v.get(elf::dt_syment) != sizeof(elf::symbol)) return "bad symbol entry size";
  if (symbols) {
    if (!v.has(elf::dt_symtab) || !table_inside(m, v.get(elf::dt_symtab), symbols, sizeof(elf::symbol)))
      return "symbol table outside the loadable segments";
    if (have_versym && !table_inside(m, versym, symbols, 2)) return "version table outside the loadable segments";
    // Lookups compare the names of the symbols the hash tables lead to: those must be strings.
    const elf::symbol *table = (const elf::symbol *)(m->load_bias + v.get(elf::dt_symtab));
    for (usize i = first_hashed; i < symbols; ++i)
      if (table[i].st_name >= strings) return "symbol name outside the string table";
  }

  // Relocation tables, then the constructor and finaliser arrays.
  constexpr i64 tables[][2] = {{elf::dt_rela, elf::dt_relasz},
                               {elf::dt_rel, elf::dt_relsz},
                               {elf::dt_jmprel, elf::dt_pltrelsz},
                               {elf::dt_relr, elf::dt_relrsz},
                               {elf::dt_init_array, elf::dt_init_arraysz},
                               {elf::dt_fini_array, elf::dt_fini_arraysz},
                               {elf::dt_preinit_array, elf::dt_preinit_arraysz}};
  for (usize i = 0; i < sizeof tables / sizeof tables[0]; ++i)
    if (v.has(tables[i][0]) && !inside_segments(m, v.get(tables[i][0]), v.get(tables[i][1])))
      return i < 4 ? "relocation table outside the loadable segments"
                   : "constructor or finaliser table outside the loadable segments";
  if ((v.has(elf::dt_relaent) && v.get(elf::dt_relaent) != 24) || (v.has(elf::dt_relent) && v.get(elf::dt_relent) != 16))
    return "bad relocation entry size";
  if (v.has(elf::dt_jmprel) && v.get(elf::dt_pltrel) != (u64)elf::dt_rela && v.get(elf::dt_pltrel) != (u64)elf::dt_rel)
    return "bad relocation table type";

  // Relocations write into the writable segments, or anywhere in a module with text relocations.
  if (v.has(elf::dt_textrel)) m->writable_mask = (u8)((1u << m->segment_count) - 1);
  m->writable_begin = m->writable_limit = 0;
  if (__builtin_popcount(m->writable_mask) == 1) {
    usize i = (usize)__builtin_ctz(m->writable_mask);
    u64 span = m->segment_end[i] - m->segment_begin[i];
    m->writable_begin = m->segment_begin[i];
    // The quick test admits 16 bytes (a TLS descriptor); the last few words of the segment take
    // the exact check.
    m->writable_limit = span >= 16 ? span - 15 : 0;
  }
  m->string_size = strings;
  m->symbol_limit = symbols;
  m->hashed_symbols = hashed;
  // In the order they are applied: DT_JMPREL, DT_REL, DT_RELA, DT_RELR.
  constexpr usize order[4] = {2, 1, 0, 3};
  for (usize i = 0; i < 4; ++i) {
    const i64 *t = tables[order[i]];
    m->relocation_table[i][0] = v.get(t[0]);
    m->relocation_table[i][1] = v.has(t[0]) ? v.get(t[1]) : 0;
  }
  m->plt_stride = v.get(elf::dt_pltrel) == (u64)elf::dt_rela ? 3 : 2;
  m->relocation_tables_known = 1;

  // What read_dynamic_section would take from the array, from the values read here.
  uptr bias = m->load_bias;
  if (v.has(elf::dt_symtab)) m->symbol_table = (const elf::symbol *)(bias + v.get(elf::dt_symtab));
  m->string_table = string_table;
  if (v.has(elf::dt_hash)) m->sysv_hash_table = (const u32 *)(bias + v.get(elf::dt_hash));
  if (have_gnu_hash) m->gnu_hash_table = (const u32 *)(bias + gnu_hash);
  if (have_versym) m->version_table = (const u16 *)(bias + versym);
  if (v.has(elf::dt_init_array)) m->init_array = bias + v.get(elf::dt_init_array);
  m->init_count = v.get(elf::dt_init_arraysz) / 8;
  if (v.has(elf::dt_fini_array)) m->fini_array = bias + v.get(elf::dt_fini_array);
  m->fini_count = v.get(elf::dt_fini_arraysz) / 8;
  m->has_finalizers = v.has(elf::dt_fini_array) || v.has(elf::dt_fini);
  if (v.has(elf::dt_preinit_array)) m->preinit_array = bias + v.get(elf::dt_preinit_array);
  m->preinit_count = v.get(elf::dt_preinit_arraysz) / 8;
  if (v.has(elf::dt_runpath))
    m->search_path_raw = string_table + v.get(elf::dt_runpath);
  else if (v.has(elf::dt_rpath))
    m->search_path_raw = string_table + v.get(elf::dt_rpath);
  m->checked = 1;
  return nullptr;
}

}  // namespace kest
