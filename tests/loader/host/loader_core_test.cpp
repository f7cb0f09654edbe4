// Host tests of the loader's pure cores: name rules, hashes and hash-table lookups with the
// definition rules, the message formatter and packed relative relocations.
#include <gtest/gtest.h>

#include <cstdarg>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "loader/loader.h"
#include "loader/message.h"

using namespace kest;

namespace {

// A name matches only when the dot follows the stem directly: "libm." is enough for index 3, while
// "libc" has no dot and "libcrypt.so.1" continues with other letters, so both give -1.
TEST(ReservedNames, StemsWithTheirDot) {
  struct {
    const char *name;
    int index;
  } cases[] = {
      {"libc.so", 0},       {"libc.so.6", 0},    {"libpthread.so.0", 1}, {"librt.so.1", 2}, {"libm.so.6", 3},
      {"libdl.so.2", 4},    {"libutil.so.1", 5}, {"libxnet.so", 6},      {"libcrypt.so.1", -1},
      {"libc", -1},         {"libcx.so", -1},    {"libmx.so", -1},       {"c.so", -1},      {"libpthread", -1},
      {"liblibc.so", -1},   {"libm.", 3},
  };
  for (auto &c : cases) EXPECT_EQ(reserved_library_index(c.name), c.index) << c.name;
}

// Collects what next_path_element reports as start and length; each call moves path forward until
// the function returns false. The elements are not terminated, hence the explicit length.
std::vector<std::string> elements(const char *path) {
  std::vector<std::string> out;
  const char *e;
  usize n;
  while (next_path_element(&path, &e, &n)) out.emplace_back(e, n);
  return out;
}

// Empty elements are dropped wherever they occur, at the start, at the end or between separators,
// so a string of separators alone yields nothing. A space does not separate.
TEST(SearchPath, ElementsSplitAtColonsAndNewlines) {
  EXPECT_EQ(elements(""), std::vector<std::string>{});
  EXPECT_EQ(elements("::\n:"), std::vector<std::string>{});
  EXPECT_EQ(elements("/lib:/usr/local/lib:/usr/lib"), (std::vector<std::string>{"/lib", "/usr/local/lib", "/usr/lib"}));
  EXPECT_EQ(elements("\n/a\n\n/b::/c\n"), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(elements("relative dir"), std::vector<std::string>{"relative dir"});
}

// Runs the two steps in the order a caller needs: first the size, then the expansion into a buffer
// of that size. Size 0 means the string must not be used, and nothing is expanded.
std::string expand(const char *raw, const char *dir) {
  usize size = expanded_origin_size(raw, strlen(dir));
  if (!size) return "<unused>";
  // The size is an upper bound: the raw length plus one directory per occurrence.
  EXPECT_EQ(size, strlen(raw) + 1 + strlen(dir) * (usize)std::count(raw, raw + strlen(raw), '$'));
  // The filler makes a missing terminator visible, since leftover '#' characters would then appear
  // in the returned text.
  std::string out(size, '#');
  expand_origin_into(out.data(), raw, dir, strlen(dir));
  return out.c_str();
}

TEST(Origin, ExpansionOfBothForms) {
  EXPECT_EQ(expand("$ORIGIN/../lib", "/opt/x/bin"), "/opt/x/bin/../lib");
  // The raw text has 19 characters, so the size is 19 + 1 + 2 * 2 = 24, although the result needs
  // only 8 bytes with its terminator.
  EXPECT_EQ(expand("${ORIGIN}/a:$ORIGIN", "/d"), "/d/a:/d");
  // The token is matched without regard to what follows it, so the letters AL stay behind the
  // directory.
  EXPECT_EQ(expand("/plain:$ORIGINAL", "/d"), "/plain:/dAL");
  EXPECT_EQ(expand("$ORIGIN$ORIGIN", "."), "..");
  // One unknown or incomplete token rejects the whole string, even when a valid $ORIGIN stands
  // before it.
  EXPECT_EQ(expand("$LIB/x", "/d"), "<unused>");
  EXPECT_EQ(expand("$ORIGIN:${LIB}", "/d"), "<unused>");
  EXPECT_EQ(expand("${ORIGIN", "/d"), "<unused>");
  EXPECT_EQ(expand("trailing$", "/d"), "<unused>");
}

// Four occurrences of a directory about half the range of usize need about twice that range. The
// sum must be reported as 0, not wrapped round to a small size that the expansion would then
// overrun.
TEST(Origin, SizeOverflowMeansUnused) {
  std::string raw;
  for (int i = 0; i < 4; ++i) raw += "$ORIGIN";
  EXPECT_EQ(expanded_origin_size(raw.c_str(), ~(usize)0 / 2), 0u);
}

// The 64 is not always a suffix: "readdir64_r" loses it from the middle, while "readdir_r64" is
// refused. Ending in 64 is not enough either, as "read64" shows; the name has to be on the list.
TEST(LargeFileNames, StemsOfTheList) {
  struct {
    const char *name;
    const char *stem;
  } cases[] = {
      {"open64", "open"},       {"fopen64", "fopen"},         {"stat64", "stat"},        {"readdir64_r", "readdir_r"},
      {"__fxstatat64", "__fxstatat"}, {"versionsort64", "versionsort"}, {"mmap64", "mmap"}, {"lseek64", "lseek"},
      {"open", nullptr},        {"read64", nullptr},          {"posix_fallocate64", nullptr},  // 17 bytes: too long
      {"64", nullptr},          {"open6", nullptr},           {"readdir_r64", nullptr},
  };
  for (auto &c : cases) {
    char stem[16];
    bool found = large_file_stem(c.name, stem);
    EXPECT_EQ(found, c.stem != nullptr) << c.name;
    // The stem is compared only after a match, because nothing here relies on its contents when
    // the function returns false.
    if (found && c.stem) {
      EXPECT_STREQ(stem, c.stem) << c.name;
    }
  }
}

// The empty name shows each hash's start value, 0x1505 for GNU and 0 for SysV. The long name runs
// the SysV hash past 32 bits of input, where its top four bits are folded back and cleared.
TEST(Hashes, KnownValues) {
  struct {
    const char *name;
    u32 gnu, sysv;
  } cases[] = {
      {"", 0x1505, 0},
      {"printf", 0x156b2bb8, 0x077905a6},
      {"exit", 0x7c967e3f, 0x0006cf04},
      {"_dl_debug_state", 0x1ceb853a, 0x0f3074a5},
      {"a_very_long_symbol_name_for_hashing_1234567890", 0x78da10e2, 0x046959d0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(gnu_hash_of(c.name), c.gnu) << c.name;
    EXPECT_EQ(sysv_hash_of(c.name), c.sysv) << c.name;
  }
}

// A module with both hash tables built from a list of symbols, as a static linker would.
struct test_symbol {
  const char *name;
  u8 type, binding;
  // elf::shn_undef here makes the entry a reference instead of a definition.
  u16 section;
  u64 value;
  // Bit 0x8000 marks the version as hidden; the remaining bits are the version index.
  u16 version;
  // Defaults to 0 so that lists that do not test sizes can leave it out.
  u64 size = 0;
};

// The module m holds raw pointers into the vectors and the string of the same object. They must
// not grow after construction, and a copy of the object would still point into the original's
// storage.
struct fake_module {
  std::string strings;
  std::vector<elf::symbol> symbols;
  std::vector<u16> versions;
  std::vector<u32> gnu, sysv;
  loaded_module m{};

  // Both hash tables are always built; the flags only decide which pointers the module gets, so
  // that a test can force a lookup through one table or leave versions out.
  fake_module(const std::vector<test_symbol> &list, bool with_gnu, bool with_sysv, bool with_versions) {
    // Offset 0 of the strings is the empty name and symbol 0 the null entry, so real symbols start
    // at index 1 and all three arrays stay in step.
    strings.push_back('\0');
    symbols.push_back(elf::symbol{});
    versions.push_back(0);
    // The GNU table needs the hashed symbols sorted by bucket.
    const u32 nbuckets = 3;
    std::vector<test_symbol> sorted = list;
    // A GNU chain is a run of consecutive symbols, so those of one bucket must be neighbours. The
    // stable sort keeps the list's order within a bucket.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const test_symbol &a, const test_symbol &b) {
      return gnu_hash_of(a.name) % nbuckets < gnu_hash_of(b.name) % nbuckets;
    });
    for (auto &t : sorted) {
      elf::symbol s{};
      s.st_name = (u32)strings.size();
      strings += t.name;
      strings.push_back('\0');
      // Binding goes into the high four bits and type into the low four: a global function is 1 <<
      // 4 | 2 = 0x12.
      s.st_info = (u8)(t.binding << 4 | t.type);
      s.st_shndx = t.section;
      s.st_value = t.value;
      s.st_size = t.size;
      symbols.push_back(s);
      versions.push_back(t.version);
    }
    // Hashing starts at symbol 1, so chain entry 0 belongs to symbol 1 and only the null symbol is
    // left out.
    u32 first = 1, count = (u32)symbols.size();
    // GNU: one Bloom word, shift 6.
    gnu = {nbuckets, first, 1, 6, 0, 0};
    u64 bloom = 0;
    std::vector<u32> bucket(nbuckets, 0), chain;
    for (u32 i = first; i < count; ++i) {
      u32 h = gnu_hash_of(strings.c_str() + symbols[i].st_name);
      // Each name sets two bits, chosen by its hash and by the hash shifted right by 6. A lookup
      // may reject a name at once if either bit is clear, so every hashed name must set both.
      bloom |= 1ull << (h % 64) | 1ull << ((h >> 6) % 64);
      // Only the first symbol of a run is recorded. Index 0 can stand for an empty bucket because
      // the null symbol is never hashed.
      if (!bucket[h % nbuckets]) bucket[h % nbuckets] = i;
      // The run ends at the last symbol or where the next one falls into another bucket.
      bool last = i + 1 == count || gnu_hash_of(strings.c_str() + symbols[i + 1].st_name) % nbuckets != h % nbuckets;
      // The low bit marks the end of the chain and is no longer part of the hash: 0x156b2bb8 is
      // stored as 0x156b2bb9 when it ends its run. A lookup has to ignore that bit when it
      // compares.
      chain.push_back(last ? (h | 1) : (h & ~1u));
    }
    // The 64-bit Bloom word fills the two 32-bit slots 4 and 5 that were reserved above; buckets
    // and chain follow it in that order.
    memcpy(&gnu[4], &bloom, 8);
    gnu.insert(gnu.end(), bucket.begin(), bucket.end());
    gnu.insert(gnu.end(), chain.begin(), chain.end());
    // SysV: 2 buckets.
    sysv = {2, count, 0, 0};
    // Two header words, two buckets and one chain entry per symbol, the null one included, make 4
    // + count words.
    sysv.resize(4 + count, 0);
    for (u32 i = 1; i < count; ++i) {
      u32 b = sysv_hash_of(strings.c_str() + symbols[i].st_name) % 2;
      // Each symbol is put at the head of its bucket's list, and 0 ends the list. If symbols 1 and
      // 3 share bucket 0, sysv[2] is 3, sysv[7] is 1 and sysv[5] is 0. The old head must be saved
      // before it is overwritten.
      sysv[4 + i] = sysv[2 + b];
      sysv[2 + b] = i;
    }
    // The pointers are taken last, when no vector grows any more; an earlier one could be left
    // dangling by a reallocation.
    m.symbol_table = symbols.data();
    m.string_table = strings.c_str();
    m.string_size = strings.size();
    m.gnu_hash_table = with_gnu ? gnu.data() : nullptr;
    m.sysv_hash_table = with_sysv ? sysv.data() : nullptr;
    m.version_table = with_versions ? versions.data() : nullptr;
  }
};

// Any ordinary section index would do here; what matters is that it differs from elf::shn_undef.
constexpr u16 defined = 5;

const std::vector<test_symbol> table_symbols = {
    {"alpha", elf::stt_func, elf::stb_global, defined, 0x100, 1},
    {"beta", elf::stt_object, elf::stb_weak, defined, 0x200, 2},
    {"gamma", elf::stt_func, elf::stb_global, defined, 0x300, 0x8002},  // hidden version
    {"delta", elf::stt_tls, elf::stb_global, defined, 0, 1},            // TLS at offset 0
    {"epsilon", elf::stt_func, elf::stb_global, elf::shn_undef, 0x400, 0},  // canonical PLT address
    {"zeta", elf::stt_func, elf::stb_global, elf::shn_undef, 0, 0},         // plain reference
    {"eta", elf::stt_object, elf::stb_global, defined, 0, 1},               // value 0, not TLS
    {"theta", elf::stt_func, elf::stb_local, defined, 0x500, 1},
    {"iota", elf::stt_section, elf::stb_global, defined, 0x600, 1},
    {"kappa", elf::stt_object, elf::stb_gnu_unique, defined, 0x700, 1},
    {"lambda", elf::stt_common, elf::stb_global, defined, 0x800, 1},
};

// Uses the GNU table when the module has both, so the SysV table is reached only when the GNU
// pointer is null.
const elf::symbol *lookup(fake_module &f, const char *name) {
  if (f.m.gnu_hash_table) return lookup_gnu(gnu_hash_of(name), f.m.gnu_hash_table, &f.m, name);
  return lookup_sysv(name, sysv_hash_of(name), &f.m);
}

// The table lookups match name and version only. Undefined, local and section entries are
// therefore found here too, although find_symbol later refuses some of them.
TEST(HashTables, BothTablesFindTheSameEntries) {
  for (bool gnu : {true, false}) {
    fake_module f(table_symbols, gnu, !gnu, true);
    for (auto &t : table_symbols) {
      const elf::symbol *s = lookup(f, t.name);
      if (t.version & 0x8000) {
        EXPECT_EQ(s, nullptr) << t.name << " has a hidden version";
        continue;
      }
      ASSERT_NE(s, nullptr) << t.name << (gnu ? " (GNU)" : " (SysV)");
      EXPECT_EQ(s->st_value, t.value);
    }
    EXPECT_EQ(lookup(f, "missing"), nullptr);
    // A prefix of an existing name must not match; the comparison has to reach the end of both
    // strings.
    EXPECT_EQ(lookup(f, "alph"), nullptr);
    EXPECT_EQ(lookup(f, ""), nullptr);
  }
}

// Hiding depends on the version table alone: "gamma" carries 0x8002 in the list, but with no table
// to read it from it is found like the others.
TEST(HashTables, WithoutVersionTableNothingIsHidden) {
  fake_module f(table_symbols, true, true, false);
  EXPECT_NE(lookup(f, "gamma"), nullptr);
}

// Value 0 is refused for "eta" but accepted for "delta", because 0 is a valid offset for a TLS
// symbol. "epsilon" is undefined with a nonzero value, so it serves as an address but not when a
// definition is required.
TEST(FindSymbol, DefinitionRules) {
  fake_module f(table_symbols, true, true, true);
  f.m.load_bias = 0x10000;
  struct {
    const char *name;
    bool need_definition;
    bool found;
  } cases[] = {
      {"alpha", true, true},    {"beta", true, true},     {"gamma", false, false},  {"delta", true, true},
      {"epsilon", false, true}, {"epsilon", true, false}, {"zeta", false, false},   {"eta", false, false},
      {"theta", false, false},  {"iota", false, false},   {"kappa", true, true},    {"lambda", true, true},
  };
  for (auto &c : cases) {
    symbol_match r = find_symbol(&f.m, c.name, c.need_definition);
    EXPECT_EQ(r.sym != nullptr, c.found) << c.name << (c.need_definition ? " (definition)" : "");
    if (r.sym) {
      EXPECT_EQ(r.module, &f.m);
    }
  }
}

// One module has only a GNU table and the other only a SysV table, so the walk along next_in_scope
// must choose the lookup anew for each module. Binding does not matter between modules: the order
// of the scope decides.
TEST(FindSymbol, FirstAcceptedModuleWinsAlongTheScope) {
  fake_module a({{"shared", elf::stt_func, elf::stb_weak, defined, 0x10, 1},
                 {"only_ref", elf::stt_func, elf::stb_global, elf::shn_undef, 0, 0}},
                true, false, true);
  fake_module b({{"shared", elf::stt_func, elf::stb_global, defined, 0x20, 1},
                 {"only_ref", elf::stt_func, elf::stb_global, defined, 0x30, 1}},
                false, true, true);
  a.m.next_in_scope = &b.m;
  symbol_match r = find_symbol(&a.m, "shared", true);
  EXPECT_EQ(r.module, &a.m) << "a weak definition found first wins";
  r = find_symbol(&a.m, "only_ref", false);
  EXPECT_EQ(r.module, &b.m) << "an undefined entry without a value is passed over";
  // The search starts at the module it is given and goes forward, so starting at b never sees a's
  // definition.
  EXPECT_EQ(find_symbol(&b.m, "shared", true).module, &b.m);
  EXPECT_EQ(find_symbol(&a.m, "nowhere", false).sym, nullptr);
}

// The count includes the null symbol: 11 listed symbols give 12. The SysV table states this
// number, while for the GNU table it has to be derived from the buckets and the end of the last
// chain.
TEST(Addresses, SymbolCountFromEitherTable) {
  for (bool gnu : {true, false}) {
    fake_module f(table_symbols, gnu, !gnu, true);
    EXPECT_EQ(symbol_count(&f.m), table_symbols.size() + 1) << (gnu ? "GNU" : "SysV");
  }
  // With no hashed symbol there is no chain to follow, so the result is 0 even though the null
  // symbol exists.
  fake_module none({}, true, false, false);
  EXPECT_EQ(symbol_count(&none.m), 0u) << "every GNU bucket empty";
  fake_module neither(table_symbols, false, false, false);
  EXPECT_EQ(symbol_count(&neither.m), 0u);
}

TEST(Addresses, NearestSymbolAtOrBelow) {
  // Sizes decide whether an address past a symbol's start still belongs to it.
  const std::vector<test_symbol> list = {
      {"f_small", elf::stt_func, elf::stb_global, defined, 0x1000, 1, 0x20},
      {"f_unsized", elf::stt_func, elf::stb_weak, defined, 0x2000, 1, 0},
      {"o_object", elf::stt_object, elf::stb_global, defined, 0x3000, 1, 0x100},
      {"o_alias", elf::stt_object, elf::stb_global, defined, 0x3000, 1, 0x100},
      {"t_tls", elf::stt_tls, elf::stb_global, defined, 0x3050, 1, 8},
      {"l_local", elf::stt_func, elf::stb_local, defined, 0x3080, 1, 8},
      {"s_section", elf::stt_section, elf::stb_global, defined, 0x3090, 1, 8},
      {"u_canonical", elf::stt_func, elf::stb_global, elf::shn_undef, 0x4000, 0, 0x10},
      {"u_reference", elf::stt_func, elf::stb_global, elf::shn_undef, 0, 0, 0},
  };
  for (bool gnu : {true, false}) {
    fake_module f(list, gnu, !gnu, true);
    // The addresses in the cases are link-time ones; the bias is added at the call, so a lookup
    // that forgot to subtract it would find wrong names.
    f.m.load_bias = 0x10000000;
    struct {
      uptr address;
      const char *name;  // null: none
    } cases[] = {
        {0x0800, nullptr},          // below every symbol
        {0x1000, "f_small"},        // exact
        {0x101f, "f_small"},        // last byte
        {0x1020, nullptr},          // one past its end, before the next symbol
        {0x2000, "f_unsized"},      // size 0: kept at any distance
        {0x2fff, "f_unsized"},
        {0x3000, nullptr},          // exact: either of the two names at that address
        {0x3050, nullptr},          // TLS values are offsets, not addresses: o_ / alias wins
        {0x3088, nullptr},          // local and section symbols are not names for dladdr
        {0x4008, "u_canonical"},    // an executable's canonical function address
        {0x4010, nullptr},
    };
    for (auto &c : cases) {
      const elf::symbol *s = nearest_symbol(&f.m, f.m.load_bias + c.address);
      // An empty string stands for no symbol, which works because every listed symbol has a name.
      std::string got = s ? f.m.string_table + s->st_name : "";
      // These three addresses lie in the 0x100 bytes of the two objects at 0x3000. Which of the
      // two names is returned depends on the table's order, so either is accepted, and the null in
      // their rows does not mean that nothing is found.
      if (c.address == 0x3000 || c.address == 0x3050 || c.address == 0x3088) {
        EXPECT_TRUE(got == "o_object" || got == "o_alias") << std::hex << c.address << ": " << got;
        continue;
      }
      EXPECT_EQ(got, c.name ? c.name : "") << std::hex << c.address << (gnu ? " GNU" : " SysV");
    }
  }
}

// The error number comes before the variable arguments because %m takes its number from there and
// consumes no argument. The text is cut at 255 characters, so expected results must be shorter.
std::string format(const char *fmt, int error_number, ...) {
  va_list ap;
  va_start(ap, error_number);
  char buffer[256];
  format_message(buffer, sizeof buffer, fmt, error_number, ap);
  va_end(ap);
  return buffer;
}

TEST(Messages, TheConversionsOfTheLoadersMessages) {
  EXPECT_EQ(format("Error relocating %s: %s: symbol not found", 0, "./prog", "f"),
            "Error relocating ./prog: f: symbol not found");
  EXPECT_EQ(format("Error loading shared library %s: %m (needed by %s)", 2, "liba.so", "./p"),
            "Error loading shared library liba.so: No such file or directory (needed by ./p)");
  EXPECT_EQ(format("unsupported relocation type %d", 0, 1032), "unsupported relocation type 1032");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int. It also
  // has no positive counterpart, so a formatter that simply negates the value would overflow.
  EXPECT_EQ(format("%d %d %d", 0, 0, -7, -2147483647 - 1), "0 -7 -2147483648");
  EXPECT_EQ(format("%zu bytes", 0, (usize)18446744073709551615ull), "18446744073709551615 bytes");
  EXPECT_EQ(format("\t%s => %s (%p)\n", 0, "libc.so", "/lib/libc.so", (void *)0x5500000000),
            "\tlibc.so => /lib/libc.so (0x5500000000)\n");
  EXPECT_EQ(format("(%p)", 0, (void *)nullptr), "(0x0)");
  // The precision limits how much is read: 4 characters of "/usr/lib" give "/usr", and the literal
  // text follows. A precision beyond the string's end, as in the next case, adds no padding.
  EXPECT_EQ(format("%.*s/etc/x", 0, 4, "/usr/lib"), "/usr/etc/x");
  EXPECT_EQ(format("%.*s|", 0, 10, "short"), "short|");
  // A conversion the formatter does not know is copied as it stands, percent sign included.
  EXPECT_EQ(format("100%% %q", 0), "100% %q");
  EXPECT_EQ(format("%m", 131), "State not recoverable");
  EXPECT_EQ(format("%m", 4096), "No error information");
}

// The return value is the length of the whole text, not of what was stored: 10 characters into 8
// bytes leave 7 and a terminator. With a null buffer of size 0 the call only measures, so "ab-42"
// gives 5.
TEST(Messages, TruncationAndMeasuring) {
  char small[8];
  EXPECT_EQ(format_into(small, sizeof small, "%s", "0123456789"), 10u);
  EXPECT_STREQ(small, "0123456");
  EXPECT_EQ(format_into(nullptr, 0, "%s-%d", "ab", 42), 5u);
}

TEST(Relr, AddressesAndBitmaps) {
  // 200 words at "link address" 0 in a buffer; the bias makes them the buffer's run-time address.
  std::vector<uptr> words(200, 7);
  // The table holds offsets from 0, so with this bias entry 0 is word 0 and 150 * 8 is word 150.
  uptr bias = (uptr)words.data();
  // Word 0; then bitmap over words 1..63 (bits for 1, 2 and 63); then bitmap over 64..126 with
  // bit for 64; then an address entry for word 150 followed by a bitmap covering 151.
  std::vector<u64> table = {0, (1ull << 1 | 1ull << 2 | 1ull << 63) | 1, (1ull << 1) | 1, 150 * 8, (1ull << 1) | 1};
  // The size is passed in bytes: 5 entries of 8 bytes are 40.
  apply_relr_words(bias, table.data(), table.size() * 8);
  for (usize i = 0; i < words.size(); ++i) {
    // An even entry is an address and an odd one a bitmap, whose bit 0 is only the mark. After
    // word 0 the first bitmap starts at word 1, so bit 63 is word 63, and the next bitmap starts
    // at word 64. After word 150 bit 1 means word 151.
    bool patched = i == 0 || i == 1 || i == 2 || i == 63 || i == 64 || i == 150 || i == 151;
    // The bias is added to what the word held, so 7 becomes 7 + bias. The nonzero start value
    // exposes a word that was overwritten or patched twice.
    EXPECT_EQ(words[i], patched ? 7 + bias : 7) << "word " << i;
  }
}

}  // namespace
