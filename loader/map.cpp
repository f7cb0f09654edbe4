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

void *refuse(const char *reason) {
  loader_state.refusal = reason;
  set_errno(-enoexec);
  return nullptr;
}

// Addresses above this are beyond any user address space of the architecture.
constexpr u64 address_limit = 1ull << 52;
// TLS blocks and alignments up to this size keep every sum of offsets representable.
constexpr u64 tls_limit = 1ull << 40;

const char *identity_fault(const elf::file_header &eh, long length, bool program) {
  if (length < (long)sizeof eh || !ldmem::equal_n((const char *)eh.e_ident, (const char *)elf::elf_magic, 4))
    return "not an ELF object";
  if (eh.e_ident[elf::ei_class] != elf::elfclass64) return "not a 64-bit object";
  if (eh.e_ident[elf::ei_data] != elf::elfdata2lsb) return "not a little-endian object";
  if (eh.e_ident[elf::ei_version] != elf::ev_current || eh.e_version != elf::ev_current)
    return "unknown ELF version";
  if (eh.e_machine != elf::em_aarch64) return "not an AArch64 object";
  if (eh.e_type != elf::et_dyn && !(program && eh.e_type == elf::et_exec))
    return program ? "not an executable" : "not a shared library";
  if (eh.e_phentsize != sizeof(elf::program_header)) return "bad program header size";
  return nullptr;
}

bool power_of_two_or_zero(u64 v) { return (v & (v - 1)) == 0; }

// Records one PT_LOAD after checking it against the file and the segments before it.
const char *add_segment(loaded_module *m, const elf::program_header &ph, u64 file_size, usize pg) {
  if (ph.p_filesz > ph.p_memsz) return "segment file size above its memory size";
  if (ph.p_offset > file_size || ph.p_filesz > file_size - ph.p_offset) return "segment outside the file";
  if (ph.p_vaddr >= address_limit || ph.p_memsz >= address_limit - ph.p_vaddr) return "segment address out of range";
  if (!power_of_two_or_zero(ph.p_align)) return "bad segment alignment";
  u64 congruence = ph.p_align > pg ? ph.p_align : pg;
  if ((ph.p_vaddr - ph.p_offset) & (congruence - 1)) return "segment not aligned with its file offset";
  usize n = m->segment_count;
  if (n && ph.p_vaddr < m->segment_end[n - 1]) return "overlapping or unordered segments";
  if (n == max_load_segments) return "too many loadable segments";
  m->segment_begin[n] = ph.p_vaddr;
  m->segment_end[n] = ph.p_vaddr + ph.p_memsz;
  if (ph.p_flags & elf::pf_w) m->writable_mask |= (u8)(1u << n);
  if (ph.p_flags & elf::pf_r) m->readable_mask |= (u8)(1u << n);
  m->segment_count = (u8)(n + 1);
  return nullptr;
}


}  // namespace

const char *tls_segment_fault(const loaded_module *m, u64 image) {
  const tls_module &t = m->tls;
  if (t.init_size > t.block_size) return "TLS file size above its memory size";
  if (t.block_size >= tls_limit || t.block_align >= tls_limit || !power_of_two_or_zero(t.block_align))
    return "bad TLS size or alignment";
  if (!inside_segments(m, image, t.init_size)) return "TLS image outside the loadable segments";
  return nullptr;
}

void read_object_start(int fd, object_start *start) {
  long got;
  do got = raw_syscall(SYS_read, fd, start->bytes, sizeof start->bytes);
  while (got == -4 /* EINTR */);
  start->length = got;
}

bool is_foreign_object(const object_start &start) {
  auto *eh = (const elf::file_header *)start.bytes;
  if (start.length < (long)sizeof(elf::file_header) || !ldmem::equal_n((const char *)eh->e_ident,
                                                                       (const char *)elf::elf_magic, 4))
    return false;
  return eh->e_ident[elf::ei_class] != elf::elfclass64 || eh->e_machine != elf::em_aarch64;
}

void *map_module(int fd, loaded_module *record) {
  object_start start;
  read_object_start(fd, &start);
  u64 st[16];  // the generic Linux stat record: st_size at offset 48
  long r = raw_syscall(SYS_fstat, fd, st);
  if (is_error_result(r)) {
    set_errno(r);
    return nullptr;
  }
  start.file_size = st[6];
  return map_object(fd, start, record);
}

void *map_object(int fd, const object_start &start, loaded_module *record) {
  if (is_error_result(start.length)) {
    set_errno(start.length);
    return nullptr;
  }
  auto *eh = (const elf::file_header *)start.bytes;
  const bool program = record == &program_module;
  if (const char *wrong = identity_fault(*eh, start.length, program)) return refuse(wrong);

  const u64 file_size = start.file_size;
  usize header_bytes = (usize)eh->e_phentsize * eh->e_phnum;
  if (eh->e_phoff > file_size || header_bytes > file_size - eh->e_phoff) return refuse("program headers outside the file");
  void *allocated = nullptr;
  const u8 *headers;
  if (header_bytes > sizeof start.bytes - 64) {
    allocated = internal_malloc(header_bytes);
    if (!allocated) {
      set_errno(-12 /* ENOMEM */);
      return nullptr;
    }
    if (read_fully_at(fd, allocated, header_bytes, eh->e_phoff) != (long)header_bytes) {
      internal_free(allocated);
      return refuse("program headers cannot be read");
    }
    headers = (const u8 *)allocated;
  } else if (eh->e_phoff + header_bytes > (u64)start.length) {
    u64 *spare = (u64 *)__builtin_alloca(header_bytes);
    if (read_fully_at(fd, spare, header_bytes, eh->e_phoff) != (long)header_bytes)
      return refuse("program headers cannot be read");
    headers = (const u8 *)spare;
  } else {
    headers = (const u8 *)start.bytes + eh->e_phoff;
  }
  auto ph_at = [&](usize i) -> const elf::program_header & {
    return *(const elf::program_header *)(headers + i * sizeof(elf::program_header));
  };

  // Dimensions of the image, and the checks that need only the headers.
  usize pg = page();
  const char *wrong = nullptr;
  u64 dynamic_vaddr = 0, dynamic_size = 0, low = ~0ull, high = 0, low_offset = 0;
  u64 relro_vaddr = 0, relro_size = 0;
  u32 low_flags = 0;
  bool have_dynamic = false, have_tls = false;
  for (usize i = 0; i < eh->e_phnum && !wrong; ++i) {
    const elf::program_header &ph = ph_at(i);
    if (ph.p_type == elf::pt_dynamic) {
      dynamic_vaddr = ph.p_vaddr;
      dynamic_size = ph.p_memsz;
      have_dynamic = true;
    } else if (ph.p_type == elf::pt_tls) {
      record->tls.init_size = ph.p_filesz;
      record->tls.block_size = ph.p_memsz;
      record->tls.block_align = ph.p_align;
      record->tls.init_image = (const void *)ph.p_vaddr;
      have_tls = true;
    } else if (ph.p_type == elf::pt_load) {
      wrong = add_segment(record, ph, file_size, pg);
      if (ph.p_vaddr < low) {
        low = ph.p_vaddr;
        low_offset = ph.p_offset;
        low_flags = ph.p_flags;
      }
      if (ph.p_vaddr + ph.p_memsz > high) high = ph.p_vaddr + ph.p_memsz;
    } else {
      if (ph.p_type == elf::pt_gnu_relro) relro_vaddr = ph.p_vaddr, relro_size = ph.p_memsz;
      note_header(record, ph);
    }
  }
  if (!wrong && !record->segment_count) wrong = "no loadable segment";
  if (!wrong && !have_dynamic) wrong = "no dynamic section";
  if (!wrong && !inside_segments(record, dynamic_vaddr, dynamic_size < 16 ? 16 : dynamic_size))
    wrong = "dynamic section outside the loadable segments";
  if (!wrong && have_tls) wrong = tls_segment_fault(record, (u64)record->tls.init_image);
  if (!wrong && relro_size && !inside_segments(record, relro_vaddr, relro_size))
    wrong = "RELRO range outside the loadable segments";
  if (wrong) {
    if (allocated) internal_free(allocated);
    return refuse(wrong);
  }

  low = align_down(low, pg);
  high = align_up(high, pg);
  usize length = high - low + align_down(low_offset, pg);
  long r = raw_syscall(SYS_mmap, low, length, protection_of(low_flags), map_private, fd, align_down(low_offset, pg));
  if (is_error_result(r)) {
    if (allocated) internal_free(allocated);
    set_errno(r);
    return nullptr;
  }
  record->map_base = (void *)r;
  record->map_length = length;
  if (eh->e_type != elf::et_dyn && low && (u64)r != low) {
    if (allocated) internal_free(allocated);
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
    uptr start_address = bias + align_down(ph.p_vaddr, pg);
    uptr file_end = bias + ph.p_vaddr + ph.p_filesz;
    if (align_down(ph.p_vaddr, pg) != low && file_end > start_address) {
      r = raw_syscall(SYS_mmap, start_address, file_end - start_address, prot, map_private | map_fixed, fd,
                      align_down(ph.p_offset, pg));
      if (is_error_result(r)) goto fail;
    }
    // Memory beyond the file data is fresh zeroed memory (the page holding the end of the data is
    // zeroed only when it may be written), so that no part of a segment reads past the file.
    if (ph.p_memsz > ph.p_filesz) {
      uptr anon_start;
      if (ph.p_filesz) {
        anon_start = align_up(file_end, pg);
        if (ph.p_flags & elf::pf_w) ldmem::zero((void *)file_end, anon_start - file_end);
      } else {
        anon_start = start_address;  // nothing of the file: the whole range is fresh memory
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
  if (const char *bad = check_dynamic_tables(record)) {
    if (allocated) internal_free(allocated);
    unmap_module(record);
    return refuse(bad);
  }
  for (const elf::dynamic_entry *d = record->dynamic_section; d->d_tag != elf::dt_null; ++d)
    if (d->d_tag == elf::dt_textrel) {
      r = raw_syscall(SYS_mprotect, record->map_base, record->map_length, prot_read | prot_write | prot_exec);
      if (is_error_result(r) && r != -38 /* ENOSYS */) goto fail;
      break;
    }
  if (allocated) internal_free(allocated);
  if (record->tls.block_size)
    record->tls.init_image = (const void *)(bias + (uptr)record->tls.init_image);
  else
    record->tls.init_image = nullptr;
  return record->map_base;

fail:
  if (allocated) internal_free(allocated);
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
      // The library's own extents are not needed: its tables are trusted.
      usize n = m->segment_count;
      if (m != &self_module && n < max_load_segments) {
        m->segment_begin[n] = ph.p_vaddr;
        m->segment_end[n] = ph.p_vaddr + ph.p_memsz;
        if (ph.p_flags & elf::pf_w) m->writable_mask |= (u8)(1u << n);
        if (ph.p_flags & elf::pf_r) m->readable_mask |= (u8)(1u << n);
        m->segment_count = (u8)(n + 1);
      }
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
  if (m->checked) return;  // check_dynamic_tables has read it
  uptr bias = m->load_bias;
  const char *rpath = nullptr, *runpath = nullptr;
  u64 rpath_offset = 0, runpath_offset = 0;
  for (const elf::dynamic_entry *d = m->dynamic_section; d->d_tag != elf::dt_null; ++d) {
    switch (d->d_tag) {
      case elf::dt_symtab: m->symbol_table = (const elf::symbol *)(bias + d->d_val); break;
      case elf::dt_strtab: m->string_table = (const char *)(bias + d->d_val); break;
      case elf::dt_strsz: m->string_size = d->d_val; break;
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
