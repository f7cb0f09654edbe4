// The first three stages of the program interpreter. Stage 1 relocates the library's own relative
// relocations without calling anything or reading any relocated data; stage 2 binds its symbolic
// relocations to its own definitions; __dls2b gives the main thread a descriptor and thread pointer
// in the built-in TLS area. Each stage reaches the next through a data word or a symbol lookup, so
// no load of relocated data can be moved ahead of the relocation work.
#include "loader/loader.h"
#include "runtime/force_crash.h"
#include "support/export.h"

extern "C" {
extern const kest::elf::file_header __ehdr_start __attribute__((visibility("hidden")));
[[noreturn]] void relocate_self(kest::uptr *sp, const kest::elf::dynamic_entry *dynamic)
    __attribute__((visibility("hidden"), used));
[[noreturn]] KEST_EXPORT void __dls2b(kest::uptr *sp, kest::uptr *auxv);
[[noreturn]] void __dls3(kest::uptr *sp, kest::uptr *auxv);
}

namespace kest {

namespace {

using stage2_function = void (*)(uptr bias, uptr *sp);
using stage_function = void (*)(uptr *sp, uptr *auxv);

[[noreturn]] __attribute__((noinline)) void stage2_link_self(uptr bias, uptr *sp);

// Relocated by stage 1; reading it is the only way stage 1 continues.
constinit stage2_function stage2_entry = stage2_link_self;

uptr *aux_vector_of(uptr *sp) {
  uptr *p = sp + 1 + sp[0] + 1;
  while (*p) ++p;
  return p + 1;
}

// Finds an exported stage of the library and jumps to it.
[[noreturn]] void continue_with(const char *name, uptr *sp, uptr *auxv) {
  const elf::symbol *s = find_definition_in(&self_module, name);
  if (!s) force_crash();
  ((stage_function)(self_module.load_bias + s->st_value))(sp, auxv);
  __builtin_unreachable();
}

[[noreturn]] __attribute__((noinline)) void stage2_link_self(uptr bias, uptr *sp) {
  uptr *auxv = aux_vector_of(sp);
  for (uptr *a = auxv; a[0]; a += 2)
    if (a[0] == elf::at_pagesz) libc_globals.page_bytes = a[1];
  self_module.load_bias = bias;
  self_module.path_name = "libc.so";
  self_module.search_name = "libc.so";
  const elf::file_header &eh = __ehdr_start;
  self_module.program_headers = (const elf::program_header *)((const u8 *)&eh + eh.e_phoff);
  self_module.header_count = eh.e_phnum;
  self_module.header_entry_size = eh.e_phentsize;
  adopt_kernel_mapping(&self_module);
  read_dynamic_section(&self_module);

  // Addends of the symbolic DT_REL entries, which the first pass overwrites.
  u64 rel_address = 0, rel_size = 0;
  bool have_rel = false;
  for (const elf::dynamic_entry *d = self_module.dynamic_section; d->d_tag != elf::dt_null; ++d) {
    if (d->d_tag == elf::dt_rel) rel_address = d->d_val, have_rel = true;
    if (d->d_tag == elf::dt_relsz) rel_size = d->d_val;
  }
  usize symbolic = 0;
  if (have_rel) {
    auto *rel = (const u64 *)(bias + rel_address);
    for (usize i = 0; i < rel_size / 16; ++i)
      symbolic += (rel[2 * i + 1] & 0x7fffffff) != elf::r_relative;
    self_rel_table = rel;
  }
  if (symbolic >= 4096) force_crash();
  saved_self_addends = (uptr *)__builtin_alloca((symbolic + 1) * sizeof(uptr));

  loader_state.module_head = loader_state.module_tail = &self_module;
  relocate_modules(&self_module);
  // Relocated again in stage 4, when the program's definitions take precedence.
  self_module.is_relocated = 0;
  continue_with("__dls2b", sp, auxv);
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

// Stage 1. Makes no call and reads no relocated data (nothing here may become a memset call, so
// no table is cleared wholesale); the only data word read is the stage 2 entry, after the
// relocations that fix it.
[[noreturn]] void relocate_self(uptr *sp, const elf::dynamic_entry *dynamic) {
  // Only the entries stage 1 needs are picked out; absent ones read as 0.
  uptr base = 0, phdr = 0, phent = 0, phnum = 0;
  uptr *a = sp + 1 + sp[0] + 1;
  while (*a) ++a;
  for (++a; a[0]; a += 2) {
    if (a[0] == elf::at_base) base = a[1];
    else if (a[0] == elf::at_phdr) phdr = a[1];
    else if (a[0] == elf::at_phent) phent = a[1];
    else if (a[0] == elf::at_phnum) phnum = a[1];
  }
  u64 rel = 0, relsz = 0, rela = 0, relasz = 0, relacount = 0, relr = 0, relrsz = 0;
  for (const elf::dynamic_entry *d = dynamic; d->d_tag; ++d) {
    switch (d->d_tag) {
      case elf::dt_rel: rel = d->d_val; break;
      case elf::dt_relsz: relsz = d->d_val; break;
      case elf::dt_rela: rela = d->d_val; break;
      case elf::dt_relasz: relasz = d->d_val; break;
      case elf::dt_relacount: relacount = d->d_val; break;
      case elf::dt_relr: relr = d->d_val; break;
      case elf::dt_relrsz: relrsz = d->d_val; break;
      default: break;
    }
  }

  uptr bias = base;
  if (!bias) {
    // Run as a command: the kernel mapped the library as the program.
    auto *ph = (const u8 *)phdr;
    for (usize i = 0; i < phnum; ++i, ph += phent) {
      auto *h = (const elf::program_header *)ph;
      if (h->p_type == elf::pt_dynamic) bias = (uptr)dynamic - h->p_vaddr;
    }
  }

  if (rel) {
    auto *r = (const u64 *)(bias + rel), *end = r + relsz / 16 * 2;
    for (; r != end; r += 2)
      if ((r[1] & 0x7fffffff) == elf::r_relative) *(uptr *)(bias + r[0]) += bias;
  }
  if (rela) {
    // The linker puts the DT_RELACOUNT relative entries first: they need no type test. The
    // count is trusted only as far as the table goes.
    usize entries = relasz / 24;
    if (relacount > entries) relacount = entries;
    auto *r = (const u64 *)(bias + rela), *lead = r + 3 * relacount, *end = r + 3 * entries;
#pragma GCC unroll 4
    for (; r != lead; r += 3) *(uptr *)(bias + r[0]) = bias + r[2];
    for (; r != end; r += 3)
      if ((r[1] & 0x7fffffff) == elf::r_relative) *(uptr *)(bias + r[0]) = bias + r[2];
  }
  if (relr) {
    auto *r = (const u64 *)(bias + relr);
    uptr *where = nullptr;
    for (usize i = 0; i < relrsz / 8; ++i) {
      u64 entry = r[i];
      if ((entry & 1) == 0) {
        where = (uptr *)(bias + entry);
        *where++ += bias;
      } else {
        for (unsigned n = 1; n < 64; ++n)
          if ((entry >> n) & 1) where[n - 1] += bias;
        where += 63;
      }
    }
  }

  __asm__ __volatile__("" ::: "memory");
  stage2_function next = *(volatile stage2_function *)&stage2_entry;
  next(bias, sp);
  __builtin_unreachable();
}

// Stage 3: the main thread in the built-in TLS area, with no module blocks yet.
[[noreturn]] KEST_EXPORT void __dls2b(uptr *sp, uptr *auxv) {
  for (uptr *a = auxv; a[0]; a += 2)
    if (a[0] == elf::at_hwcap) hwcap_bits = a[1];
  libc_globals.aux_vector = auxv;
  libc_globals.static_tls_size = builtin_tls_bytes;
  libc_globals.static_tls_align = tls_state.tls_max_align;
  libc_globals.tls_module_count = 0;
  if (init_main_thread_descriptor(copy_tls_images(builtin_tls_area)) != 0) force_crash();
  continue_with("__dls3", sp, auxv);
}

}
