// The parts of the 64-bit ELF format the library reads at run time: file and program headers, the
// dynamic array, symbols, relocation entries, and the constants of the AArch64 ABI that go with them.
#pragma once

#include "support/types.h"

namespace kest::elf {

// Filled straight from the file by direct_invocation, so field order and widths must match the
// format.
struct file_header {
  u8 e_ident[16];
  u16 e_type;
  u16 e_machine;
  u32 e_version;
  // A link-time address; the load bias is added before it is used.
  u64 e_entry;
  u64 e_phoff;
  u64 e_shoff;
  u32 e_flags;
  u16 e_ehsize;
  // The stride between program headers, which the header_at helpers use in place of the struct's
  // size.
  u16 e_phentsize;
  u16 e_phnum;
  u16 e_shentsize;
  u16 e_shnum;
  u16 e_shstrndx;
};
static_assert(sizeof(file_header) == 64);

// Identification bytes and the values this library accepts.
inline constexpr u8 elf_magic[4] = {0x7f, 'E', 'L', 'F'};
// Indexes into e_ident. A 64-bit little-endian file has 2 at index 4 and 1 at index 5.
inline constexpr usize ei_class = 4, ei_data = 5, ei_version = 6;
inline constexpr u8 elfclass64 = 2, elfdata2lsb = 1, ev_current = 1;
// et_dyn covers position-independent executables as well as shared libraries.
inline constexpr u16 et_exec = 2, et_dyn = 3;
inline constexpr u16 em_aarch64 = 183;

// p_offset locates the segment in the file and p_vaddr in memory before the bias. Where p_memsz
// exceeds p_filesz, the remainder is zero-filled.
struct program_header {
  u32 p_type;
  u32 p_flags;
  u64 p_offset;
  u64 p_vaddr;
  u64 p_paddr;
  u64 p_filesz;
  u64 p_memsz;
  u64 p_align;
};
static_assert(sizeof(program_header) == 56);

inline constexpr u32 pt_load = 1, pt_dynamic = 2, pt_interp = 3, pt_phdr = 6, pt_tls = 7;
inline constexpr u32 pt_gnu_stack = 0x6474e551, pt_gnu_relro = 0x6474e552;
// Bits that combine: 5 is readable and executable, 6 readable and writable.
inline constexpr u32 pf_x = 1, pf_w = 2, pf_r = 4;

struct dynamic_entry {
  i64 d_tag;
  // A number or an unbiased address, depending on the tag.
  u64 d_val;
};

// Dynamic tags. The loader keeps those below dt_table_size in a table indexed by tag.
inline constexpr i64 dt_null = 0, dt_needed = 1, dt_pltrelsz = 2, dt_pltgot = 3, dt_hash = 4, dt_strtab = 5,
                     dt_symtab = 6, dt_rela = 7, dt_relasz = 8, dt_relaent = 9, dt_strsz = 10, dt_syment = 11,
                     dt_init = 12, dt_fini = 13, dt_soname = 14, dt_rpath = 15, dt_symbolic = 16, dt_rel = 17,
                     dt_relsz = 18, dt_relent = 19, dt_pltrel = 20, dt_debug = 21, dt_textrel = 22,
                     dt_jmprel = 23, dt_bind_now = 24, dt_init_array = 25, dt_fini_array = 26,
                     dt_init_arraysz = 27, dt_fini_arraysz = 28, dt_runpath = 29, dt_flags = 30,
                     dt_preinit_array = 32, dt_preinit_arraysz = 33, dt_relrsz = 35, dt_relr = 36;
// One more than dt_relr, the highest tag in the table. The tags below are far too large to serve
// as indexes and must be handled separately.
inline constexpr usize dt_table_size = 37;
inline constexpr i64 dt_gnu_hash = 0x6ffffef5, dt_versym = 0x6ffffff0, dt_relacount = 0x6ffffff9,
                     dt_flags_1 = 0x6ffffffb;
// df_bind_now belongs to the value of dt_flags, the other two to that of dt_flags_1.
inline constexpr u64 df_bind_now = 8, df_1_now = 1, df_1_pie = 0x08000000;

struct symbol {
  // An offset into the module's string table.
  u32 st_name;
  u8 st_info;
  u8 st_other;
  u16 st_shndx;
  // An unbiased address, or for stt_tls an offset within the module's TLS block.
  u64 st_value;
  u64 st_size;
};
static_assert(sizeof(symbol) == 24);

inline constexpr u32 stt_notype = 0, stt_object = 1, stt_func = 2, stt_section = 3, stt_file = 4,
                     stt_common = 5, stt_tls = 6;
inline constexpr u32 stb_local = 0, stb_global = 1, stb_weak = 2, stb_gnu_unique = 10;
inline constexpr u16 shn_undef = 0;

// st_info packs two fields: 0x12 is type 2, a function, with binding 1, global.
constexpr u32 symbol_type(const symbol &s) { return s.st_info & 0xf; }
constexpr u32 symbol_binding(const symbol &s) { return s.st_info >> 4; }

// AArch64 dynamic relocation types.
inline constexpr u32 r_none = 0, r_abs64 = 257, r_copy = 1024, r_glob_dat = 1025, r_jump_slot = 1026,
                     r_relative = 1027, r_tls_dtpmod64 = 1028, r_tls_dtprel64 = 1029, r_tls_tprel64 = 1030,
                     r_tlsdesc = 1031;

// Auxiliary-vector types.
inline constexpr usize at_null = 0, at_phdr = 3, at_phent = 4, at_phnum = 5, at_pagesz = 6, at_base = 7,
                       at_entry = 9, at_uid = 11, at_euid = 12, at_gid = 13, at_egid = 14, at_hwcap = 16,
                       at_secure = 23, at_random = 25, at_hwcap2 = 26, at_execfn = 31, at_sysinfo = 32,
                       at_sysinfo_ehdr = 33;

}  // namespace kest::elf
