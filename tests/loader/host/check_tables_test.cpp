// Host tests of the checks of a module's dynamic array and tables (loader/check_tables.cpp): a
// hand-made image with one readable segment, made valid and then broken one field at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loader/loader.h"

using namespace kest;

namespace {

// An image with symbols, strings, a RELA table, the dynamic array and, last, the GNU hash table,
// all in one segment that starts at link-time address 0 (the load bias is the
// image's address).
struct image {
  alignas(8) unsigned char bytes[4096];
  loaded_module m{};
  std::vector<elf::dynamic_entry> dynamic;
  u64 gnu = 0xf00, symtab = 0x200, strtab = 0x400, rela = 0x500, dyn = 0x800;
  usize strsz = 0;

  image() {
    memset(bytes, 0, sizeof bytes);
    // Strings: "", "libdep.so", "alpha", "beta".
    const char text[] = "\0libdep.so\0alpha\0beta";
    memcpy(bytes + strtab, text, sizeof text);
    strsz = sizeof text;
    // Symbols 0 (null), 1 undefined, 2 alpha, 3 beta (the hashed ones from index 2).
    auto *sym = (elf::symbol *)(bytes + symtab);
    sym[1].st_name = 1;
    sym[2].st_name = 11, sym[2].st_info = 0x12, sym[2].st_shndx = 7, sym[2].st_value = 0x10;
    sym[3].st_name = 17, sym[3].st_info = 0x12, sym[3].st_shndx = 7, sym[3].st_value = 0x20;
    // GNU table: 1 bucket, first hashed 2, 1 Bloom word, shift 6; the bucket starts at 2 and the
    // chain ends at 3.
    u32 *g = (u32 *)(bytes + gnu);
    g[0] = 1, g[1] = 2, g[2] = 1, g[3] = 6;
    u64 bloom = ~0ull;
    memcpy(g + 4, &bloom, 8);
    g[6] = 2;                                    // bucket
    g[7] = gnu_hash_of("alpha") & ~1u;           // chain of symbol 2
    g[8] = gnu_hash_of("beta") | 1u;             // symbol 3, the end
    // One RELA entry in the data part of the segment.
    u64 *r = (u64 *)(bytes + rela);
    r[0] = 0xc00, r[1] = elf::r_relative, r[2] = 0x10;
    dynamic = {{elf::dt_needed, 1},    {elf::dt_gnu_hash, gnu}, {elf::dt_symtab, symtab}, {elf::dt_strtab, strtab},
               {elf::dt_strsz, strsz}, {elf::dt_syment, 24},    {elf::dt_rela, rela},     {elf::dt_relasz, 24},
               {elf::dt_relaent, 24},  {elf::dt_null, 0}};
  }

  // Writes the dynamic array and the segment, and runs the checks.
  const char *check(u8 readable = 1) {
    memcpy(bytes + dyn, dynamic.data(), dynamic.size() * sizeof(elf::dynamic_entry));
    m = loaded_module{};
    m.load_bias = (uptr)bytes;
    m.dynamic_section = (elf::dynamic_entry *)(bytes + dyn);
    m.segment_count = 1;
    m.segment_begin[0] = 0;
    m.segment_end[0] = sizeof bytes;
    m.readable_mask = readable;
    m.writable_mask = 1;
    return check_dynamic_tables(&m);
  }

  void set(i64 tag, u64 value) {
    for (auto &d : dynamic)
      if (d.d_tag == tag) d.d_val = value;
  }
  u32 *gnu_words() { return (u32 *)(bytes + gnu); }
};

TEST(CheckTables, AValidImagePassesAndIsRead) {
  image i;
  EXPECT_EQ(i.check(), nullptr);
  EXPECT_TRUE(i.m.checked);
  EXPECT_EQ(i.m.symbol_limit, 4u);
  EXPECT_EQ(i.m.hashed_symbols, 4u);
  EXPECT_EQ(i.m.string_size, i.strsz);
  EXPECT_EQ((const void *)i.m.string_table, (const void *)(i.bytes + i.strtab));
  EXPECT_EQ((const void *)i.m.gnu_hash_table, (const void *)(i.bytes + i.gnu));
  EXPECT_EQ(i.m.relocation_table[2][0], i.rela);  // DT_RELA, after DT_JMPREL and DT_REL
  EXPECT_EQ(i.m.relocation_table[2][1], 24u);
  EXPECT_EQ(i.m.writable_begin, 0u);
  EXPECT_EQ(i.m.writable_limit, sizeof i.bytes - 15);
  EXPECT_NE(lookup_gnu(gnu_hash_of("beta"), i.m.gnu_hash_table, &i.m, "beta"), nullptr);
}

TEST(CheckTables, EachBrokenFieldIsRefused) {
  struct {
    const char *what;
    void (*change)(image &);
    const char *reason;
  } cases[] = {
      {"no DT_NULL in the segment", [](image &i) { i.dyn = sizeof i.bytes - 16 * 4; i.dynamic.pop_back(); },
       "dynamic section without end"},
      {"string table beyond the segment", [](image &i) { i.set(elf::dt_strsz, 1 << 20); },
       "string table outside the loadable segments"},
      {"string table not terminated", [](image &i) { i.bytes[i.strtab + i.strsz - 1] = 'x'; },
       "string table not terminated"},
      {"DT_NEEDED past the strings", [](image &i) { i.set(elf::dt_needed, i.strsz); }, "name outside the string table"},
      {"GNU table with 0 buckets", [](image &i) { i.gnu_words()[0] = 0; }, "malformed GNU hash table"},
      {"GNU table with 0 Bloom words", [](image &i) { i.gnu_words()[2] = 0; }, "malformed GNU hash table"},
      {"bucket below the first hashed symbol", [](image &i) { i.gnu_words()[6] = 1; }, "malformed GNU hash table"},
      {"chain without an end", [](image &i) {
         // even chain values up to the end of the segment
         for (u32 *w = i.gnu_words() + 7; (unsigned char *)w < i.bytes + sizeof i.bytes; ++w) *w = 2;
       }, "GNU hash chain outside the table"},
      {"symbol table beyond the segment", [](image &i) { i.set(elf::dt_symtab, sizeof i.bytes - 24); },
       "symbol table outside the loadable segments"},
      {"bad symbol entry size", [](image &i) { i.set(elf::dt_syment, 16); }, "bad symbol entry size"},
      {"hashed symbol named past the strings", [](image &i) { ((elf::symbol *)(i.bytes + i.symtab))[3].st_name = 999; },
       "symbol name outside the string table"},
      {"relocations beyond the segment", [](image &i) { i.set(elf::dt_relasz, 1 << 20); },
       "relocation table outside the loadable segments"},
      {"bad RELA entry size", [](image &i) { i.set(elf::dt_relaent, 16); }, "bad relocation entry size"},
  };
  for (auto &c : cases) {
    image i;
    c.change(i);
    const char *r = i.check();
    EXPECT_STREQ(r ? r : "(accepted)", c.reason) << c.what;
  }
}

TEST(CheckTables, TablesOnlyInReadableSegments) {
  image i;
  EXPECT_STREQ(i.check(0), "dynamic section without end");
}

TEST(CheckTables, SegmentRanges) {
  loaded_module m{};
  m.segment_count = 2;
  m.segment_begin[0] = 0, m.segment_end[0] = 0x1000;
  m.segment_begin[1] = 0x3000, m.segment_end[1] = 0x3100;
  m.readable_mask = 3;
  EXPECT_TRUE(inside_segments(&m, 0, 0x1000));
  EXPECT_TRUE(inside_segments(&m, 0x30f8, 8));
  EXPECT_FALSE(inside_segments(&m, 0xff8, 16));          // across the end
  EXPECT_FALSE(inside_segments(&m, 0x2000, 8));          // in the gap
  EXPECT_FALSE(inside_segments(&m, 0x3000, ~0ull));      // no wrap-around
  EXPECT_FALSE(inside_segments(&m, ~0ull - 4, 8));
  m.readable_mask = 1;
  EXPECT_FALSE(inside_segments(&m, 0x3000, 8));          // not readable
}

}  // namespace
