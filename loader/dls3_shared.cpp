// Stage 4 of the program interpreter: read the environment, load the program (or the program named
// on the command line), its preloads and dependencies, relocate everything, lay out the final TLS,
// and enter the program. Also the "Dynamic Program Loader" command mode and the ldd listing.
#include "loader/loader.h"
#include "loader/memory.h"
#include "loader/message.h"
#include "malloc/internal_alloc.h"
#include "runtime/error_table.h"
#include "runtime/force_crash.h"
#include "runtime/syscall.h"
#include "support/export.h"

extern "C" {
extern char **__environ;
[[noreturn]] void enter_program(kest::uptr *sp, kest::uptr entry) __attribute__((visibility("hidden")));
[[noreturn]] KEST_EXPORT void __dls3(kest::uptr *sp, kest::uptr *auxv);
}

namespace kest {

namespace {

// Equal to the number of bits in start_aux::present, which has one bit for each slot.
constexpr usize aux_count = 32;
constexpr char loader_version[] = "0.1";
constexpr long at_fdcwd = -100;
constexpr long open_read_cloexec = 0x80000;

// The auxiliary entries below 32, by type; a value is written (and read) only for a type present.
struct start_aux {
  uptr value[aux_count];
  u32 present;
  uptr sysinfo;
  uptr sysinfo_ehdr;
  // An absent entry reads as 0, so code that must tell absent from zero tests present itself. type
  // must be below 32 for the shift and the index to be valid.
  uptr get(usize type) const { return (present >> type) & 1 ? value[type] : 0; }
};

// Walks type and value pairs up to the terminating type 0. If a type is repeated, the last value
// stays.
void read_aux(const uptr *auxv, start_aux *out) {
  out->present = 0;
  out->sysinfo = out->sysinfo_ehdr = 0;
  for (; auxv[0]; auxv += 2) {
    if (auxv[0] < aux_count) {
      out->value[auxv[0]] = auxv[1];
      out->present |= 1u << auxv[0];
    } else if (auxv[0] == elf::at_sysinfo) {
      out->sysinfo = auxv[1];
    } else if (auxv[0] == elf::at_sysinfo_ehdr) {
      out->sysinfo_ehdr = auxv[1];
    }
  }
}

// Returns a pointer into the environment string, not a copy; the first match wins. For
// "LD_PRELOAD", n is 10, so "LD_PRELOAD=a.so" yields the text at offset 11, while
// "LD_PRELOADS=a.so" fails the '=' test.
char *environment_value(char **envp, const char *name) {
  usize n = ldmem::length(name);
  for (; *envp; ++envp)
    if (ldmem::equal_n(*envp, name, n) && (*envp)[n] == '=') return *envp + n + 1;
  return nullptr;
}

const elf::program_header &header_at(const elf::program_header *base, usize entry_size, usize i) {
  return *(const elf::program_header *)((const u8 *)base + i * entry_size);
}

// Needs a non-empty list, since it writes through module_tail. The global scope is not touched.
void append_to_module_list(loaded_module *m) {
  m->prev_loaded = loader_state.module_tail;
  m->next_loaded = nullptr;
  loader_state.module_tail->next_loaded = m;
  loader_state.module_tail = m;
}

// Overwrites entries in place; a type the kernel did not supply is not added.
void set_aux(uptr *auxv, uptr type, uptr value) {
  for (; auxv[0]; auxv += 2)
    if (auxv[0] == type) auxv[1] = value;
}

// Ends the process before the program runs. Not through _exit: the program may define its own.
[[noreturn]] void end_process(int status) {
  for (;;) raw_syscall(SYS_exit_group, status);
}

struct invocation {
  // The stack pointer the program is entered with. It points at the argument count, and
  // direct_invocation moves it up past the loader's own options.
  uptr *sp;
  // Replacement for the program's argv[0], stored just before entry; null keeps the original.
  const char *argv0;
  // Taken from LD_PRELOAD, and replaced by the --preload option if that is given.
  char *preload;
  // A run-time address, with the load bias already included.
  uptr entry;
};

[[noreturn]] void usage(const char *name) {
  print_message(2, "kest libc (aarch64)\nVersion %s\nDynamic Program Loader\nUsage: %s [options] [--] pathname%s\n",
                loader_version, name, loader_state.list_only ? "" : " [args]");
  end_process(1);
}

// Matches "--name", "--name=value" or "--name value"; returns the value, or null (with *stop set
// when the option is malformed or lacks its value).
char *option_value(char ***cursor, const char *option, const char *name, bool *matched, bool *stop) {
  // Tests a prefix first: "preload=a.so" returns the text at offset 8, "preload" takes the next
  // argument, and "preloads" sets *stop because neither '=' nor the end of the string follows the
  // name.
  usize n = ldmem::length(name);
  if (!ldmem::equal_n(option, name, n)) return nullptr;
  *matched = true;
  if (option[n] == '=') return (char *)option + n + 1;
  if (option[n] != 0 || !(*cursor)[1]) {
    *stop = true;
    return nullptr;
  }
  // Leaves the cursor on the value, so the caller's own increment then steps past it.
  ++*cursor;
  // Read before the slot is overwritten on the next line.
  char *value = **cursor;
  **cursor = (char *)~(uptr)0;
  return value;
}

// The library was run as a command: take the options, then load the named program.
void direct_invocation(uptr *sp, uptr *auxv, invocation *inv) {
  int argc = (int)sp[0];
  char **argv = (char **)(sp + 1);
  const char *name = argv[0] ? argv[0] : "";
  usize name_length = ldmem::length(name);
  // A name ending in "ldd" selects the listing mode. The length test keeps the comparison from
  // starting before the string.
  if (name_length >= 3 && ldmem::equal(name + name_length - 3, "ldd")) loader_state.list_only = 1;

  // Must come before argv + 1 is read: with a count of 0, argv[0] is the terminating null and the
  // next slot already belongs to the environment.
  if (argc < 1) usage(name);
  char **a = argv + 1;
  bool stop = false;
  while (*a && a[0][0] == '-' && a[0][1] == '-') {
    // Keeps the option text, because its slot is overwritten next.
    const char *option = *a + 2;
    *a = (char *)~(uptr)0;
    // A bare "--" ends the options, so the following argument is the pathname even if it starts
    // with dashes.
    if (!*option) {
      ++a;
      break;
    }
    bool matched = false;
    if (ldmem::equal(option, "list")) {
      loader_state.list_only = 1;
      // A null result can mean either "another option" or "malformed". The chain goes on in both
      // cases, and the test of stop and matched after it tells them apart.
      matched = true;
    } else if (char *v = option_value(&a, option, "library-path", &matched, &stop)) {
      loader_state.env_library_path = v;
    } else if (char *v = option_value(&a, option, "preload", &matched, &stop)) {
      inv->preload = v;
    } else if (char *v = option_value(&a, option, "argv0", &matched, &stop)) {
      inv->argv0 = v;
    }
    if (stop || !matched) usage(name);
    ++a;
  }
  if (!*a) usage(name);

  // The program sees its own argument count just below its arguments.
  uptr *new_sp = (uptr *)(a - 1);
  *new_sp = (uptr)(argc - (a - argv));
  // For "loader --preload a.so prog x" the count is 5 and a stops at argv + 3, so 2 is written
  // over argv[2]. The count, the program's arguments and the environment are then contiguous, as
  // an entry stack must be.
  inv->sp = new_sp;

  const char *path = *a;
  // The pathname is opened as given, relative to the current directory; no library path is
  // searched.
  long fd = raw_syscall(SYS_openat, at_fdcwd, path, open_read_cloexec);
  if (is_error_result(fd)) {
    print_message(2, "%s: cannot load %s: %s\n", name, path, error_message_text((int)-fd));
    end_process(1);
  }
  elf::file_header eh;
  // A short read counts as failure, since e_entry is taken from this header below.
  bool header_ok = raw_syscall(SYS_pread64, fd, &eh, sizeof eh, 0) == (long)sizeof eh;
  if (!header_ok || !map_module((int)fd, &program_module)) {
    print_message(2, "%s: %s: Not a valid dynamic program\n", name, path);
    end_process(1);
  }
  // The mapping does not depend on the descriptor staying open.
  raw_syscall(SYS_close, fd);
  self_module.path_name = name;
  program_module.path_name = path;
  inv->entry = program_module.load_bias + eh.e_entry;

  // The program's own view of the auxiliary vector describes the program, not this library.
  if (program_module.program_headers) {
    set_aux(auxv, elf::at_phdr, (uptr)program_module.program_headers);
    set_aux(auxv, elf::at_phnum, (uptr)program_module.header_count);
    set_aux(auxv, elf::at_phent, program_module.header_entry_size);
  }
  set_aux(auxv, elf::at_entry, inv->entry);

  if (loader_state.list_only) {
    // In a listing the library appears under the interpreter path the program asks for; without
    // such a header it keeps the name it was run as.
    for (int i = 0; i < program_module.header_count; ++i) {
      const elf::program_header &ph =
          header_at(program_module.program_headers, program_module.header_entry_size, (usize)i);
      if (ph.p_type == elf::pt_interp) self_module.path_name = (const char *)(program_module.load_bias + ph.p_vaddr);
    }
    print_message(1, "\t%s (%p)\n", self_module.path_name, (void *)self_module.load_bias);
  }
}

// The program was mapped by the kernel: describe it from its program headers.
void adopt_program(const start_aux &aux, char **argv, invocation *inv) {
  auto *headers = (const elf::program_header *)aux.get(elf::at_phdr);
  usize count = aux.get(elf::at_phnum), entry_size = aux.get(elf::at_phent);
  uptr bias = 0;
  // A first pass finds the bias, because the second needs it for its addresses. Headers found at
  // 0x5555554040 with a p_vaddr of 0x40 give 0x5555554000. Without a pt_phdr entry the bias stays
  // 0, which suits a program linked at fixed addresses.
  for (usize i = 0; i < count; ++i)
    if (header_at(headers, entry_size, i).p_type == elf::pt_phdr)
      bias = (uptr)headers - header_at(headers, entry_size, i).p_vaddr;
  for (usize i = 0; i < count; ++i) {
    const elf::program_header &ph = header_at(headers, entry_size, i);
    if (ph.p_type == elf::pt_interp) {
      self_module.path_name = (const char *)(bias + ph.p_vaddr);
    } else if (ph.p_type == elf::pt_tls) {
      program_module.tls.init_size = ph.p_filesz;
      program_module.tls.block_size = ph.p_memsz;
      program_module.tls.block_align = ph.p_align;
      // Left null for an empty segment; __dls3 assigns a TLS offset only when this is set.
      if (ph.p_memsz) program_module.tls.init_image = (const void *)(bias + ph.p_vaddr);
    }
  }
  program_module.load_bias = bias;
  program_module.program_headers = headers;
  program_module.header_count = (int)count;
  program_module.header_entry_size = entry_size;
  const char *execfn = (const char *)aux.get(elf::at_execfn);
  // An absent path or one under /proc/ gives way to argv[0].
  program_module.path_name = execfn && !ldmem::starts_with(execfn, "/proc/") ? execfn : argv[0];
  adopt_kernel_mapping(&program_module);
  // The kernel passes a run-time address, so no bias is added here, unlike in direct_invocation.
  inv->entry = aux.get(elf::at_entry);
}

// Whether the pages RELRO protection changes all belong to one of the module's segments.
bool relro_pages_inside(const loaded_module &m) {
  usize pg = libc_globals.page_bytes;
  // One segment must cover the whole range. With 4096-byte pages, a segment from 0x11d80 to
  // 0x12040 occupies 0x11000 to 0x13000, so a RELRO range of 0x11000 to 0x12000 passes.
  for (usize i = 0; i < m.segment_count; ++i)
    if (m.relro_begin >= align_down(m.segment_begin[i], pg) && m.relro_limit <= align_up(m.segment_end[i], pg))
      return true;
  return false;
}

// The kernel checked what it mapped, not the tables the loader reads: a program whose tables are
// malformed cannot be started.
void check_adopted_program() {
  loaded_module &p = program_module;
  // Holds the first fault found; each later check runs only while it is null.
  const char *wrong = nullptr;
  if (!p.dynamic_section || !p.segment_count)
    wrong = "no dynamic section";
  else if (p.tls.block_size || p.tls.init_size)
    wrong = tls_segment_fault(&p, (uptr)p.tls.init_image - (p.tls.init_image ? p.load_bias : 0));
  if (!wrong && p.relro_limit > p.relro_begin && !relro_pages_inside(p))
    wrong = "RELRO range outside the loadable segments";
  // Comes last, when a dynamic section is known to be present.
  if (!wrong) wrong = check_dynamic_tables(&p);
  if (!wrong) return;
  loader_state.refusal = wrong;
  print_message(2, "%s: %s: Not a valid dynamic program\n", self_module.path_name, p.path_name);
  end_process(127);
}

// The kernel's vDSO: already relocated, never in the global scope.
void adopt_vdso(uptr image) {
  auto *eh = (const elf::file_header *)image;
  loaded_module &v = vdso_module;
  v.program_headers = (const elf::program_header *)(image + eh->e_phoff);
  v.header_count = eh->e_phnum;
  v.header_entry_size = eh->e_phentsize;
  bool have_bias = false;
  for (int i = 0; i < v.header_count; ++i) {
    const elf::program_header &ph = header_at(v.program_headers, v.header_entry_size, (usize)i);
    // Found by file offset from the start of the image, so it does not depend on the bias, which a
    // later header may set.
    if (ph.p_type == elf::pt_dynamic) v.dynamic_section = (elf::dynamic_entry *)(image + ph.p_offset);
    if (ph.p_type == elf::pt_load && !have_bias) {
      // The first loadable segment fixes the bias: a p_vaddr of 0x1000 at offset 0 gives image -
      // 0x1000, so that bias plus p_vaddr is image again.
      v.load_bias = image - ph.p_vaddr + ph.p_offset;
      have_bias = true;
    }
  }
  // Without a dynamic section there are no symbols to find, and the vDSO is left off the module
  // list.
  if (!v.dynamic_section) return;
  v.path_name = "";
  v.search_name = "linux-gate.so.1";
  v.is_relocated = 1;
  // An empty list rather than null, since load_and_link takes null to mean that the dependencies
  // have yet to be loaded.
  v.dependency_list = empty_dependency_list;
  read_dynamic_section(&v);
  append_to_module_list(&v);
}

// Looks up each function as the program would bind it. A definition outside this library sets the
// matching flag, so the full module list must be in place first.
void note_interposed_allocator() {
  symbol_match m = find_symbol(loader_state.module_head, "malloc", true);
  if (m.sym && m.module != &self_module) malloc_interposed = 1;
  m = find_symbol(loader_state.module_head, "aligned_alloc", true);
  if (m.sym && m.module != &self_module) aligned_alloc_interposed = 1;
}

}  // namespace

}  // namespace kest

using namespace kest;

[[noreturn]] void __dls3(uptr *sp, uptr *auxv) {
  int argc = (int)sp[0];
  char **argv = (char **)(sp + 1);
  // The kernel lays out the count, the arguments, a null, then the environment; the extra 1 skips
  // that null.
  char **envp = argv + argc + 1;
  __environ = envp;
  start_aux aux;
  read_aux(auxv, &aux);
  sysinfo_value = aux.sysinfo;
  current_thread()->auxv_sysinfo = aux.sysinfo;
  // Must be set before check_adopted_program, which rounds segment bounds with it.
  libc_globals.page_bytes = aux.get(elf::at_pagesz);

  // All four entries must be present: get returns 0 for a missing one, so two missing identities
  // would otherwise compare equal.
  constexpr u32 identity = 1u << elf::at_uid | 1u << elf::at_euid | 1u << elf::at_gid | 1u << elf::at_egid;
  bool trusted = (aux.present & identity) == identity && aux.get(elf::at_uid) == aux.get(elf::at_euid) &&
                 aux.get(elf::at_gid) == aux.get(elf::at_egid) && !aux.get(elf::at_secure);
  libc_globals.secure_mode = !trusted;
  invocation inv{sp, nullptr, nullptr, 0};
  // In secure mode neither variable is read, and both settings keep their defaults.
  if (trusted) {
    loader_state.env_library_path = environment_value(envp, "LD_LIBRARY_PATH");
    inv.preload = environment_value(envp, "LD_PRELOAD");
  }
  loader_error = report_loader_error;

  // The kernel's program headers describe the file that was executed. If they are this library's
  // own, it was run as a command.
  if (aux.get(elf::at_phdr) != (uptr)self_module.program_headers)
    adopt_program(aux, argv, &inv);
  else
    direct_invocation(sp, auxv, &inv);

  loaded_module *program = &program_module;
  if (program->kernel_mapped) check_adopted_program();
  // Done before any dependency is loaded, because the executable's own TLS accesses can have their
  // offsets fixed at link time and rely on its block coming first.
  if (program->tls.init_image) program->tls_index = assign_tls_offset(&program->tls, true);
  read_dynamic_section(program);
  loader_state.module_head = loader_state.module_tail = loader_state.scope_tail = program;
  program->next_loaded = program->prev_loaded = nullptr;
  // This library starts off the list; the list begins with the program alone.
  self_module.next_loaded = self_module.prev_loaded = nullptr;
  donate_page_gaps(program);
  donate_page_gaps(&self_module);

  self_module.dependency_list = empty_dependency_list;
  // Preloads go in ahead of the dependencies, so their definitions are found first.
  if (inv.preload) load_preloads(inv.preload);
  // The list grows while it is walked, so dependencies of dependencies are reached too, in
  // breadth-first order.
  for (loaded_module *m = program; m; m = m->next_loaded) load_direct_dependencies(m);
  for (loaded_module *m = program; m; m = m->next_loaded) add_to_scope(m);
  // Comes after the scope loop, which would otherwise add the vDSO to the global scope.
  if (aux.sysinfo_ehdr) adopt_vdso(aux.sysinfo_ehdr);

  // Debuggers read this entry to find the loader's list of modules.
  for (elf::dynamic_entry *d = program->dynamic_section; d && d->d_tag != elf::dt_null; ++d)
    if (d->d_tag == elf::dt_debug) d->d_val = (u64)&debug_rendezvous;

  // Before any relocation: it allocates, and the program may supply the allocator.
  loader_state.main_ctor_queue = order_constructors(program);

  // Needs the complete set of startup modules, since the choice of TLS area below rests on the
  // totals.
  recompute_tls_size();
  void *area = nullptr;
  if (libc_globals.static_tls_size > builtin_tls_bytes || libc_globals.static_tls_align > 8) {
    area = internal_calloc(1, libc_globals.static_tls_size);
    if (!area) {
      current_thread()->errno_value = 12;  // ENOMEM
      print_message(2, "%s: Error getting %zu bytes thread-local storage: %m\n", argv[0],
                    libc_globals.static_tls_size);
      end_process(127);
    }
  }
  // Records how many modules the startup TLS layout covers; dlopen can raise module_count
  // afterwards.
  tls_state.static_tls_count = tls_state.module_count;

  // The program last: its copy relocations read its libraries' relocated data.
  if (program->next_loaded) relocate_modules(program->next_loaded);
  relocate_modules(program);

  // Installed after relocation, since TLS images may hold relocated addresses.
  if (area) {
    if (init_main_thread_descriptor(copy_tls_images(area)) != 0) force_crash();
  } else {
    // The size is set to the whole built-in area for the copy, so that the thread descriptor comes
    // out where the running thread already has it. The real size is put back afterwards.
    usize size = libc_globals.static_tls_size;
    libc_globals.static_tls_size = builtin_tls_bytes;
    if (copy_tls_images(builtin_tls_area) != current_thread()) force_crash();
    libc_globals.static_tls_size = size;
  }

  // Tested after all modules have been relocated, and before the listing exit, so a listing with
  // failures ends with 127 and not 0.
  if (loader_state.startup_failed) end_process(127);
  if (loader_state.list_only) end_process(0);
  note_interposed_allocator();

  loader_state.run_time = 1;
  announce_modules(0);

  // Read again from inv.sp, because direct_invocation may have dropped leading arguments.
  argc = (int)inv.sp[0];
  argv = (char **)(inv.sp + 1);
  if (inv.argv0) argv[0] = (char *)inv.argv0;
  // dlopen passes these to the constructors of modules it loads later.
  entered_arguments = {argc, argv, argv + argc + 1};
  // Loading may have left an error behind; the program must start with errno at 0.
  current_thread()->errno_value = 0;
  enter_program(inv.sp, inv.entry);
}
