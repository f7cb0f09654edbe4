// The checks of a mapped module's dynamic array and of every table it names, made once before
// anything in them is trusted: each must lie inside the module's PT_LOAD segments, the string
// table must end in a terminator, the hash tables must be well formed with their chains inside
// the table, and every name the loader reads must lie inside the string table. What they find
// bounds the later work: relocations may only name symbols the tables cover and may only write
// into the segments recorded as writable. Pure: reads the module's memory only.
#include "loader/loader.h"

namespace kest {

namespace {

// The dynamic tags read here, beyond those of the table kept by tag.
constexpr i64 dt_soname_tag = elf::dt_soname;

struct dynamic_reading {
  dynamic_values values;
  bool textrel;
  u64 flags_1;
  u64 gnu_hash;
  u64 versym;
  bool have_gnu_hash;
  bool have_versym;
};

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
// every other chain too. *symbols is the number of symbols it covers.
const char *check_gnu_hash(const loaded_module *m, u64 address, usize *symbols, usize *hashed) {
  if (!table_inside(m, address, 4, 4)) return "GNU hash table outside the loadable segments";
  const u32 *t = words_at(m, address);
  u32 buckets = t[0], first = t[1], bloom_words = t[2], shift = t[3];
  if (buckets == 0 || bloom_words == 0 || shift >= 32) return "malformed GNU hash table";
  u64 header_words = 4 + 2 * (u64)bloom_words;
  if (!table_inside(m, address, header_words + buckets, 4)) return "GNU hash table outside the loadable segments";
  const u32 *bucket = t + header_words;
  u32 last = 0;
  for (u32 b = 0; b < buckets; ++b) {
    if (bucket[b] && bucket[b] < first) return "malformed GNU hash table";
    if (bucket[b] > last) last = bucket[b];
  }
  *symbols = first;
  *hashed = 0;
  if (last == 0) return nullptr;
  u64 chain = address + 4 * (header_words + buckets);
  for (u64 i = last;; ++i) {
    u64 at = chain + 4 * (i - first);
    if (i >= 0xffffffffu || !inside_segments(m, at, 4)) return "GNU hash chain outside the table";
    if (*words_at(m, at) & 1) {
      *symbols = *hashed = i + 1;
      return nullptr;
    }
  }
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
  usize entries = room / sizeof(elf::dynamic_entry), n = 0;
  dynamic_reading r{};
  u64 present = 0;
  for (; n < entries && d[n].d_tag != elf::dt_null; ++n) {
    i64 tag = d[n].d_tag;
    u64 value = d[n].d_val;
    if ((u64)tag < elf::dt_table_size) {
      r.values.value[tag] = value;
      present |= 1ull << tag;
    } else if (tag == elf::dt_gnu_hash) {
      r.gnu_hash = value, r.have_gnu_hash = true;
    } else if (tag == elf::dt_versym) {
      r.versym = value, r.have_versym = true;
    } else if (tag == elf::dt_flags_1) {
      r.flags_1 = value;
    }
  }
  if (n == entries) return "dynamic section without end";
  r.values.present = present;
  const dynamic_values &v = r.values;

  if (m != &program_module && (r.flags_1 & elf::df_1_pie)) return "not a shared library (a position-independent executable)";

  // Strings: every name the loader reads is an offset below the size, and the table ends in a
  // terminator, so each of them ends inside it.
  usize strings = 0;
  if (v.has(elf::dt_strtab)) {
    strings = v.get(elf::dt_strsz);
    if (!strings || !inside_segments(m, v.get(elf::dt_strtab), strings)) return "string table outside the loadable segments";
    if (((const char *)(m->load_bias + v.get(elf::dt_strtab)))[strings - 1] != 0) return "string table not terminated";
  }
  for (usize i = 0; i < n; ++i) {
    i64 tag = d[i].d_tag;
    if ((tag == elf::dt_needed || tag == elf::dt_rpath || tag == elf::dt_runpath || tag == dt_soname_tag) &&
        d[i].d_val >= strings)
      return "name outside the string table";
  }

  // Symbols: as many as the hash tables cover.
  usize symbols = 0, hashed = 0;
  if (v.has(elf::dt_hash))
    if (const char *wrong = check_sysv_hash(m, v.get(elf::dt_hash), &symbols)) return wrong;
  hashed = symbols;
  if (r.have_gnu_hash) {
    usize gnu_symbols, gnu_hashed;
    if (const char *wrong = check_gnu_hash(m, r.gnu_hash, &gnu_symbols, &gnu_hashed)) return wrong;
    if (gnu_symbols > symbols) symbols = gnu_symbols;
    if (!v.has(elf::dt_hash)) hashed = gnu_hashed;
  }
  if (v.has(elf::dt_syment) && v.get(elf::dt_syment) != sizeof(elf::symbol)) return "bad symbol entry size";
  if (symbols) {
    if (!v.has(elf::dt_symtab) || !table_inside(m, v.get(elf::dt_symtab), symbols, sizeof(elf::symbol)))
      return "symbol table outside the loadable segments";
    if (r.have_versym && !table_inside(m, r.versym, symbols, 2)) return "version table outside the loadable segments";
  }

  // Relocation tables and the constructor and finaliser arrays.
  struct table {
    i64 address, size;
    const char *what;
  };
  constexpr const char *relocations = "relocation table outside the loadable segments";
  constexpr const char *arrays = "constructor or finaliser table outside the loadable segments";
  constexpr table tables[] = {{elf::dt_rela, elf::dt_relasz, relocations},
                              {elf::dt_rel, elf::dt_relsz, relocations},
                              {elf::dt_jmprel, elf::dt_pltrelsz, relocations},
                              {elf::dt_relr, elf::dt_relrsz, relocations},
                              {elf::dt_init_array, elf::dt_init_arraysz, arrays},
                              {elf::dt_fini_array, elf::dt_fini_arraysz, arrays},
                              {elf::dt_preinit_array, elf::dt_preinit_arraysz, arrays}};
  for (const table &t : tables)
    if (v.has(t.address) && !inside_segments(m, v.get(t.address), v.get(t.size))) return t.what;
  if ((v.has(elf::dt_relaent) && v.get(elf::dt_relaent) != 24) || (v.has(elf::dt_relent) && v.get(elf::dt_relent) != 16))
    return "bad relocation entry size";
  if (v.has(elf::dt_jmprel) && v.get(elf::dt_pltrel) != (u64)elf::dt_rela && v.get(elf::dt_pltrel) != (u64)elf::dt_rel)
    return "bad relocation table type";

  // Relocations write into the writable segments, or anywhere in a module with text relocations.
  if (v.has(elf::dt_textrel)) m->writable_mask = (u8)((1u << m->segment_count) - 1);
  m->single_writable = __builtin_popcount(m->writable_mask) == 1;
  if (m->single_writable) {
    usize i = (usize)__builtin_ctz(m->writable_mask);
    m->writable_begin = m->segment_begin[i];
    m->writable_span = m->segment_end[i] - m->segment_begin[i];
  }
  m->string_size = strings;
  m->symbol_limit = symbols;
  m->hashed_symbols = hashed;
  m->checked = 1;
  return nullptr;
}

}  // namespace kest
