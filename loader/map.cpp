// Mapping an ELF object's segments, adopting the ones the kernel mapped, reading the dynamic array,
// and handing the unused ends of writable pages to the allocator.
#include "loader/loader.h"
#include "loader/memory.h"
#include "malloc/internal_alloc.h"
#include "runtime/syscall.h"

namespace kest {

namespace {

constexpr long prot_read = 1, prot_write = 2, prot_exec = 4;
constexpr long map_private = 2, map_fixed = 0x10, map_anonymous = 0x20;
constexpr int enoexec = 8, ebusy = 16;
constexpr u32 stack_size_cap = 0x800000;

long protection_of(u32 flags) {
  return (flags & elf::pf_r ? prot_read : 0) | (flags & elf::pf_w ? prot_write : 0) |
         (flags & elf::pf_x ? prot_exec : 0);
}

void set_errno(long raw) { current_thread()->errno_value = (int)-raw; }

usize page() { return libc_globals.page_bytes; }

// PT_GNU_RELRO and PT_GNU_STACK, alike for mapped and adopted modules.
void note_header(loaded_module *m, const elf::program_header &ph) {
  if (ph.p_type == elf::pt_gnu_relro) {
    m->relro_begin = align_down(ph.p_vaddr, page());
    m->relro_limit = align_down(ph.p_vaddr + ph.p_memsz, page());
  } else if (ph.p_type == elf::pt_gnu_stack && !loader_state.run_time) {
    u64 size = ph.p_memsz < stack_size_cap ? ph.p_memsz : stack_size_cap;
    if (size > module_stack_size) module_stack_size = (u32)size;
  }
}

const elf::program_header &header_at(const loaded_module *m, int i) {
  return *(const elf::program_header *)((const u8 *)m->program_headers + i * m->header_entry_size);
}

long read_fully_at(int fd, void *buffer, usize size, u64 offset) {
  return raw_syscall(SYS_pread64, fd, buffer, size, offset);
}

}  // namespace

void *map_module(int fd, loaded_module *record) {
  u64 buffer[120];  // 960 bytes: the ELF header and, usually, the program headers
  long got;
  do got = raw_syscall(SYS_read, fd, buffer, sizeof buffer);
  while (got == -4 /* EINTR */);
  if (is_error_result(got)) {
    set_errno(got);
    return nullptr;
  }
  auto *eh = (const elf::file_header *)buffer;
  if (got < 64 || (eh->e_type != elf::et_exec && eh->e_type != elf::et_dyn)) {
    set_errno(-enoexec);
    return nullptr;
  }

  usize header_bytes = (usize)eh->e_phentsize * eh->e_phnum;
  void *allocated = nullptr;
  const u8 *headers;
  if (header_bytes > sizeof buffer - 64) {
    allocated = internal_malloc(header_bytes);
    if (!allocated) {
      set_errno(-12 /* ENOMEM */);
      return nullptr;
    }
    if (read_fully_at(fd, allocated, header_bytes, eh->e_phoff) != (long)header_bytes) {
      set_errno(-enoexec);
      return nullptr;
    }
    headers = (const u8 *)allocated;
  } else if (eh->e_phoff + header_bytes > (u64)got) {
    if (read_fully_at(fd, (u8 *)buffer + 64, header_bytes, eh->e_phoff) != (long)header_bytes) {
      set_errno(-enoexec);
      return nullptr;
    }
    headers = (const u8 *)buffer + 64;
  } else {
    headers = (const u8 *)buffer + eh->e_phoff;
  }
  auto ph_at = [&](usize i) -> const elf::program_header & {
    return *(const elf::program_header *)(headers + i * eh->e_phentsize);
  };

  // Dimensions of the image.
  u64 dynamic_vaddr = 0, low = ~0ull, high = 0, low_offset = 0;
  u32 low_flags = 0;
  bool have_dynamic = false;
  for (usize i = 0; i < eh->e_phnum; ++i) {
    const elf::program_header &ph = ph_at(i);
    if (ph.p_type == elf::pt_dynamic) {
      dynamic_vaddr = ph.p_vaddr;
      have_dynamic = true;
    } else if (ph.p_type == elf::pt_tls) {
      record->tls.init_size = ph.p_filesz;
      record->tls.block_size = ph.p_memsz;
      record->tls.block_align = ph.p_align;
      record->tls.init_image = (const void *)ph.p_vaddr;
    } else if (ph.p_type == elf::pt_load) {
      if (ph.p_vaddr < low) {
        low = ph.p_vaddr;
        low_offset = ph.p_offset;
        low_flags = ph.p_flags;
      }
      if (ph.p_vaddr + ph.p_memsz > high) high = ph.p_vaddr + ph.p_memsz;
    } else {
      note_header(record, ph);
    }
  }
  if (!have_dynamic || high == 0) {
    set_errno(-enoexec);
    return nullptr;
  }

  usize pg = page();
  low = align_down(low, pg);
  high = align_up(high, pg);
  usize length = high - low + align_down(low_offset, pg);
  long r = raw_syscall(SYS_mmap, low, length, protection_of(low_flags), map_private, fd, align_down(low_offset, pg));
  if (is_error_result(r)) {
    set_errno(r);
    return nullptr;
  }
  record->map_base = (void *)r;
  record->map_length = length;
  if (eh->e_type != elf::et_dyn && low && (u64)r != low) {
    unmap_module(record);
    set_errno(-ebusy);
    return nullptr;
  }
  uptr bias = (uptr)r - low;

  for (usize i = 0; i < eh->e_phnum; ++i) {
    const elf::program_header &ph = ph_at(i);
    if (ph.p_type != elf::pt_load) continue;
    if (!record->program_headers && ph.p_offset <= eh->e_phoff &&
        eh->e_phoff + header_bytes <= ph.p_offset + ph.p_filesz) {
      record->program_headers = (const elf::program_header *)(bias + ph.p_vaddr + eh->e_phoff - ph.p_offset);
      record->header_count = eh->e_phnum;
      record->header_entry_size = eh->e_phentsize;
    }
    long prot = protection_of(ph.p_flags);
    uptr start = bias + align_down(ph.p_vaddr, pg);
    uptr file_end = bias + ph.p_vaddr + ph.p_filesz;
    if (align_down(ph.p_vaddr, pg) != low && file_end > start) {
      r = raw_syscall(SYS_mmap, start, file_end - start, prot, map_private | map_fixed, fd,
                      align_down(ph.p_offset, pg));
      if (is_error_result(r)) goto fail;
    }
    if ((ph.p_flags & elf::pf_w) && ph.p_memsz > ph.p_filesz) {
      uptr anon_start;
      if (ph.p_filesz) {
        anon_start = align_up(file_end, pg);
        ldmem::zero((void *)file_end, anon_start - file_end);
      } else {
        anon_start = start;  // nothing of the file: the whole range is fresh memory
      }
      uptr mem_end = align_up(bias + ph.p_vaddr + ph.p_memsz, pg);
      if (mem_end > anon_start) {
        r = raw_syscall(SYS_mmap, anon_start, mem_end - anon_start, prot, map_private | map_fixed | map_anonymous,
                        -1, 0);
        if (is_error_result(r)) goto fail;
      }
    }
  }

  record->load_bias = bias;
  record->dynamic_section = (elf::dynamic_entry *)(bias + dynamic_vaddr);
  for (const elf::dynamic_entry *d = record->dynamic_section; d->d_tag != elf::dt_null; ++d)
    if (d->d_tag == elf::dt_textrel) {
      r = raw_syscall(SYS_mprotect, record->map_base, record->map_length, prot_read | prot_write | prot_exec);
      if (is_error_result(r) && r != -38 /* ENOSYS */) goto fail;
      break;
    }
  if (record->tls.block_size)
    record->tls.init_image = (const void *)(bias + (uptr)record->tls.init_image);
  else
    record->tls.init_image = nullptr;
  return record->map_base;

fail:
  set_errno(r);
  unmap_module(record);
  return nullptr;
}

void unmap_module(loaded_module *record) {
  if (record->map_base && record->map_length) raw_syscall(SYS_munmap, record->map_base, record->map_length);
}

void adopt_kernel_mapping(loaded_module *m) {
  uptr low = ~(uptr)0, high = 0;
  for (int i = 0; i < m->header_count; ++i) {
    const elf::program_header &ph = header_at(m, i);
    if (ph.p_type == elf::pt_dynamic) {
      m->dynamic_section = (elf::dynamic_entry *)(m->load_bias + ph.p_vaddr);
    } else if (ph.p_type == elf::pt_load) {
      if (ph.p_vaddr < low) low = ph.p_vaddr;
      if (ph.p_vaddr + ph.p_memsz > high) high = ph.p_vaddr + ph.p_memsz;
    } else {
      note_header(m, ph);
    }
  }
  if (high) {
    m->map_base = (void *)(m->load_bias + align_down(low, page()));
    m->map_length = align_up(m->load_bias + high, page()) - (uptr)m->map_base;
  }
  m->kernel_mapped = 1;
}

void read_dynamic_section(loaded_module *m) {
  uptr bias = m->load_bias;
  const char *rpath = nullptr, *runpath = nullptr;
  u64 rpath_offset = 0, runpath_offset = 0;
  for (const elf::dynamic_entry *d = m->dynamic_section; d->d_tag != elf::dt_null; ++d) {
    switch (d->d_tag) {
      case elf::dt_symtab: m->symbol_table = (const elf::symbol *)(bias + d->d_val); break;
      case elf::dt_strtab: m->string_table = (const char *)(bias + d->d_val); break;
      case elf::dt_hash: m->sysv_hash_table = (const u32 *)(bias + d->d_val); break;
      case elf::dt_gnu_hash: m->gnu_hash_table = (const u32 *)(bias + d->d_val); break;
      case elf::dt_versym: m->version_table = (const u16 *)(bias + d->d_val); break;
      case elf::dt_init_array: m->init_array = bias + d->d_val; break;
      case elf::dt_init_arraysz: m->init_count = d->d_val / 8; break;
      case elf::dt_fini_array: m->fini_array = bias + d->d_val, m->has_finalizers = true; break;
      case elf::dt_fini_arraysz: m->fini_count = d->d_val / 8; break;
      case elf::dt_fini: m->has_finalizers = true; break;
      case elf::dt_preinit_array: m->preinit_array = bias + d->d_val; break;
      case elf::dt_preinit_arraysz: m->preinit_count = d->d_val / 8; break;
      case elf::dt_rpath: rpath = "", rpath_offset = d->d_val; break;
      case elf::dt_runpath: runpath = "", runpath_offset = d->d_val; break;
      default: break;
    }
  }
  // The string table is known only after the whole array has been read.
  if (rpath) m->search_path_raw = m->string_table + rpath_offset;
  if (runpath) m->search_path_raw = m->string_table + runpath_offset;
}

void donate_page_gaps(loaded_module *m) {
  if (!m->program_headers) return;
  usize pg = page();
  for (int i = 0; i < m->header_count; ++i) {
    const elf::program_header &ph = header_at(m, i);
    if (ph.p_type != elf::pt_load || (ph.p_flags & (elf::pf_r | elf::pf_w)) != (elf::pf_r | elf::pf_w)) continue;
    u64 end = ph.p_vaddr + ph.p_memsz;
    u64 ranges[2][2] = {{align_down(ph.p_vaddr, pg), ph.p_vaddr}, {end, align_up(end, pg)}};
    for (auto &range : ranges) {
      u64 a = range[0], b = range[1];
      if (a >= m->relro_begin && a < m->relro_limit) a = m->relro_limit;
      if (b > m->relro_begin && b <= m->relro_limit) b = m->relro_begin;
      if (a < b) donate_to_allocator((void *)(m->load_bias + a), (void *)(m->load_bias + b));
    }
  }
}

}  // namespace kest
