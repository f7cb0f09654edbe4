// White-box test of relocation processing on hand-made modules: every supported type in REL
// (stride 2, addends in the words) and RELA (stride 3) form, symbol index 0, local and weak
// symbols, copy relocations, what JUMP_SLOT may bind to, the library's own REL addends kept across
// its two passes, and the messages for unsupported types and missing symbols.
#include "ktest.h"
#include "loader/loader.h"
#include "loader/message.h"

extern "C" void tlsdesc_static_resolver() __attribute__((visibility("hidden")));

using namespace kest;

namespace {

char messages[512];
usize message_length;
void capture_error(const char *format, ...) {
  __builtin_va_list args;
  __builtin_va_start(args, format);
  message_length += format_message(messages + message_length, sizeof messages - message_length, format, 0, args);
  __builtin_va_end(args);
  if (message_length + 1 < sizeof messages) messages[message_length++] = '\n';
  messages[message_length] = 0;
}

struct sym_spec {
  const char *name;
  u8 type, binding;
  u16 section;
  u64 value, size;
};

// A module whose "image" is a word array: its load bias is the array's address, so relocation
// offsets are byte offsets into it. Symbols are found through a one-bucket SysV table.
struct fake_module {
  loaded_module m{};
  char strings[256];
  elf::symbol symbols[8];
  u32 hash[2 + 1 + 8];
  u64 image[64];

  fake_module(const char *path, const sym_spec *list, u32 count) {
    usize at = 1;
    strings[0] = 0;
    symbols[0] = elf::symbol{};
    hash[0] = 1;          // buckets
    hash[1] = count + 1;  // chains
    hash[2] = 0;
    for (u32 i = 0; i < count; ++i) {
      elf::symbol &s = symbols[i + 1];
      s = elf::symbol{};
      s.st_name = (u32)at;
      for (const char *p = list[i].name; *p; ++p) strings[at++] = *p;
      strings[at++] = 0;
      s.st_info = (u8)(list[i].binding << 4 | list[i].type);
      s.st_shndx = list[i].section;
      s.st_value = list[i].value;
      s.st_size = list[i].size;
      hash[3 + i + 1] = hash[2];  // chain to the previous head
      hash[2] = i + 1;
    }
    hash[3] = 0;
    for (u64 &w : image) w = 0;
    m.path_name = path;
    m.load_bias = (uptr)image;
    m.symbol_table = symbols;
    m.string_table = strings;
    m.string_size = sizeof strings;
    m.sysv_hash_table = hash;
  }
};

constexpr u16 defined = 7;
constexpr u64 info(u32 symbol, u32 type) { return (u64)symbol << 32 | type; }

}  // namespace

int main() {
  loader_error = capture_error;
  tls_state.static_tls_count = 5;

  const sym_spec lib_symbols[] = {
      {"target_a", elf::stt_func, elf::stb_global, defined, 0x100, 0},
      {"weak_missing", elf::stt_func, elf::stb_weak, elf::shn_undef, 0, 0},
      {"tls_var", elf::stt_tls, elf::stb_global, defined, 0x10, 8},
      {"local_obj", elf::stt_object, elf::stb_local, defined, 0x200, 8},
      {"missing", elf::stt_object, elf::stb_global, elf::shn_undef, 0, 0},
  };
  fake_module lib("liblib.so", lib_symbols, 5);
  lib.m.tls_index = 3;
  lib.m.tls.tp_offset = 48;
  loader_state.module_head = &lib.m;
  uptr b = lib.m.load_bias;

  // REL form: the addends are in the words.
  u64 *w = lib.image;
  w[0] = 8, w[1] = 0xdead, w[2] = 0x40, w[3] = 5, w[4] = 0xdead, w[5] = 4, w[6] = 4, w[8] = 0xdead, w[9] = 2,
  w[10] = 1, w[11] = 0xdead;
  const u64 rel[] = {
      0,  info(1, elf::r_abs64),          8,  info(1, elf::r_glob_dat),      16, info(0, elf::r_relative),
      24, info(2, elf::r_abs64),          32, info(3, elf::r_tls_dtpmod64),  40, info(3, elf::r_tls_dtprel64),
      48, info(3, elf::r_tls_tprel64),    64, info(3, elf::r_tlsdesc),       80, info(4, elf::r_abs64),
      88, info(0, elf::r_tls_dtpmod64),   96, info(0, elf::r_none),          104, info(1, 1100),
      112, info(5, elf::r_glob_dat),
  };
  w[12] = 77, w[13] = 0x5555, w[14] = 0x6666;
  apply_relocations(&lib.m, rel, sizeof rel, 2);
  KT_CHECK_EQ(w[0], b + 0x100 + 8);
  KT_CHECK_EQ(w[1], b + 0x100);
  KT_CHECK_EQ(w[2], b + 0x40);
  KT_CHECK_EQ(w[3], 5);  // weak, undefined everywhere: 0 + addend
  KT_CHECK_EQ(w[4], 3);
  KT_CHECK_EQ(w[5], 0x10 + 4);
  KT_CHECK_EQ(w[6], 0x10 + 4 + 48);
  KT_CHECK_EQ(w[8], (u64)&tlsdesc_static_resolver);
  KT_CHECK_EQ(w[9], 0x10 + 2 + 48);
  KT_CHECK_EQ(w[10], b + 0x200 + 1);  // local symbol: its own definition
  KT_CHECK_EQ(w[11], 3);              // index 0: the module itself
  KT_CHECK_EQ(w[12], 77);             // untouched: R_AARCH64_NONE, then the unsupported type
  KT_CHECK_EQ(w[13], 0x5555);
  KT_CHECK_EQ(w[14], 0x6666);         // the missing symbol leaves its word alone
  KT_CHECK_STR(messages, "Error relocating liblib.so: unsupported relocation type 1100\n"
                         "Error relocating liblib.so: missing: symbol not found\n");

  // RELA form: addends in the entries, the words' contents are ignored.
  message_length = 0;
  messages[0] = 0;
  for (u64 &x : lib.image) x = 0xfeed;
  const u64 rela[] = {
      0,  info(1, elf::r_abs64),       16,  8,  info(1, elf::r_jump_slot),    0,  16, info(0, elf::r_relative), 0x40,
      24, info(3, elf::r_tls_tprel64), 8,   32, info(3, elf::r_tlsdesc),      3,
  };
  apply_relocations(&lib.m, rela, sizeof rela, 3);
  KT_CHECK_EQ(w[0], b + 0x100 + 16);
  KT_CHECK_EQ(w[1], b + 0x100);
  KT_CHECK_EQ(w[2], b + 0x40);
  KT_CHECK_EQ(w[3], 0x10 + 8 + 48);
  KT_CHECK_EQ(w[4], (u64)&tlsdesc_static_resolver);
  KT_CHECK_EQ(w[5], 0x10 + 3 + 48);
  KT_CHECK_STR(messages, "");

  // A program with a copy relocation and a canonical PLT address, and a library defining both.
  const sym_spec data_symbols[] = {
      {"copied", elf::stt_object, elf::stb_global, defined, 0x80, 16},
      {"func", elf::stt_func, elf::stb_global, defined, 0x90, 0},
  };
  fake_module data("libdata.so", data_symbols, 2);
  data.image[16] = 0x1111, data.image[17] = 0x2222;
  const sym_spec program_symbols[] = {
      {"copied", elf::stt_object, elf::stb_global, defined, 0x100, 16},
      {"func", elf::stt_func, elf::stb_global, elf::shn_undef, 0x180, 0},
  };
  fake_module program("prog", program_symbols, 2);
  program.m.next_in_scope = &data.m;
  loader_state.module_head = &program.m;
  const u64 program_rela[] = {
      0x100, info(1, elf::r_copy), 0, 8, info(2, elf::r_jump_slot), 0, 16, info(2, elf::r_glob_dat), 0,
  };
  apply_relocations(&program.m, program_rela, sizeof program_rela, 3);
  KT_CHECK_EQ(program.image[32], 0x1111);  // offset 0x100
  KT_CHECK_EQ(program.image[33], 0x2222);
  KT_CHECK_EQ(program.image[1], data.m.load_bias + 0x90);     // JUMP_SLOT: the definition
  KT_CHECK_EQ(program.image[2], program.m.load_bias + 0x180);  // GLOB_DAT: the canonical address
  // The library's own reference to the copied object binds to the program's copy.
  const u64 data_rela[] = {0, info(1, elf::r_glob_dat), 0};
  apply_relocations(&data.m, data_rela, sizeof data_rela, 3);
  KT_CHECK_EQ(data.image[0], program.m.load_bias + 0x100);

  // The library's own DT_REL table: addends saved in the first pass (the library alone on the
  // list) are used in the second, after the words were overwritten.
  fake_module self("libc.so", lib_symbols, 5);
  self_module.path_name = "libc.so";
  self_module.load_bias = self.m.load_bias;
  self_module.symbol_table = self.m.symbol_table;
  self_module.string_table = self.m.string_table;
  self_module.sysv_hash_table = self.m.sysv_hash_table;
  const u64 self_rel[] = {0, info(1, elf::r_abs64), 8, info(0, elf::r_relative), 16, info(1, elf::r_abs64)};
  uptr saved[3] = {};
  self_rel_table = self_rel;
  saved_self_addends = saved;
  self.image[0] = 24, self.image[1] = 0x4242, self.image[2] = 40;
  loader_state.module_head = &self_module;
  apply_relocations(&self_module, self_rel, sizeof self_rel, 2);
  uptr sb = self_module.load_bias;
  KT_CHECK_EQ(self.image[0], sb + 0x100 + 24);
  KT_CHECK_EQ(self.image[1], 0x4242);  // relative entries are stage 1's
  KT_CHECK_EQ(self.image[2], sb + 0x100 + 40);
  loader_state.module_head = &program.m;
  program.m.next_in_scope = &self_module;
  apply_relocations(&self_module, self_rel, sizeof self_rel, 2);
  KT_CHECK_EQ(self.image[0], sb + 0x100 + 24);
  KT_CHECK_EQ(self.image[2], sb + 0x100 + 40);

  // A checked module (one mapped from a file): entries may only name symbols its tables hold,
  // write into its writable segment (here the second half of the image), and use TLS of a module
  // that has it; a copy may only read inside the defining module. Refused entries leave their
  // words alone.
  loader_state.module_head = &lib.m;
  lib.m.next_in_scope = nullptr;
  lib.m.checked = 1;
  lib.m.symbol_limit = 6;
  lib.m.segment_count = 2;
  lib.m.segment_begin[0] = 0, lib.m.segment_end[0] = 0x100;
  lib.m.segment_begin[1] = 0x100, lib.m.segment_end[1] = 0x200;
  lib.m.readable_mask = 3;
  lib.m.writable_mask = 2;
  lib.m.writable_begin = 0x100;
  lib.m.writable_limit = 0x100 - 15;
  message_length = 0;
  messages[0] = 0;
  for (u64 &x : lib.image) x = 0xfeed;
  const u64 checked_rela[] = {
      0x100, info(1, elf::r_abs64), 0,          // allowed
      0x1f8, info(1, elf::r_abs64), 0,          // the last word: allowed (the exact check)
      0x1fc, info(1, elf::r_abs64), 0,          // crosses the end
      0x8, info(0, elf::r_relative), 0,         // the read-only segment
      0x108, info(0xffffff, elf::r_relative), 0,  // symbol index out of range
      0x1f8, info(3, elf::r_tlsdesc), 0,        // a descriptor does not fit in the last word
  };
  apply_relocations(&lib.m, checked_rela, sizeof checked_rela, 3);
  KT_CHECK_EQ(lib.image[32], b + 0x100);
  KT_CHECK_EQ(lib.image[63], b + 0x100);
  KT_CHECK_EQ(lib.image[1], 0xfeed);
  KT_CHECK_EQ(lib.image[33], 0xfeed);
  KT_CHECK_STR(messages, "Error relocating liblib.so: relocation target 0x1fc outside the writable segments\n"
                         "Error relocating liblib.so: relocation target 0x8 outside the writable segments\n"
                         "Error relocating liblib.so: symbol index 16777215 out of range\n"
                         "Error relocating liblib.so: relocation target 0x1f8 outside the writable segments\n");
  message_length = 0;
  messages[0] = 0;
  lib.m.tls_index = 0;
  const u64 tls_rela[] = {0x110, info(3, elf::r_tls_dtpmod64), 0, 0x118, info(0, elf::r_tls_tprel64), 0};
  apply_relocations(&lib.m, tls_rela, sizeof tls_rela, 3);
  KT_CHECK_EQ(lib.image[34], 0xfeed);
  KT_CHECK_EQ(lib.image[35], 0xfeed);
  KT_CHECK_STR(messages,
               "Error relocating liblib.so: tls_var: TLS relocation against a module without thread-local storage\n"
               "Error relocating liblib.so: (local): TLS relocation against a module without thread-local storage\n");
  return kt_finish();
}
