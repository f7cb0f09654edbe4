// The parts of the 64-bit ELF format the library reads at run time.
#pragma once

#include "support/types.h"

namespace kest::elf {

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

inline constexpr u32 pt_load = 1, pt_dynamic = 2, pt_interp = 3, pt_phdr = 6, pt_tls = 7;

// Auxiliary-vector types.
inline constexpr usize at_null = 0, at_phdr = 3, at_phent = 4, at_phnum = 5, at_pagesz = 6, at_base = 7,
                       at_entry = 9, at_uid = 11, at_euid = 12, at_gid = 13, at_egid = 14, at_hwcap = 16,
                       at_secure = 23, at_random = 25, at_hwcap2 = 26, at_execfn = 31, at_sysinfo = 32,
                       at_sysinfo_ehdr = 33;

}  // namespace kest::elf
