// Start-up of a statically linked program: what the program interpreter does for a dynamic one.
// Only in libc.a.
#include "loader/elf.h"
#include "loader/startup.h"
#include "loader/tls.h"
#include "runtime/force_crash.h"
#include "runtime/syscall.h"

using init_function = void (*)(int, char **, char **);
using fini_function = void (*)();

// Provided by the static linker for the program being linked.
extern "C" {
extern init_function __preinit_array_start[] __attribute__((visibility("hidden")));
extern init_function __preinit_array_end[] __attribute__((visibility("hidden")));
extern init_function __init_array_start[] __attribute__((visibility("hidden")));
extern init_function __init_array_end[] __attribute__((visibility("hidden")));
extern fini_function __fini_array_start[] __attribute__((visibility("hidden")));
extern fini_function __fini_array_end[] __attribute__((visibility("hidden")));
// The legacy .init/.fini functions of the start files, when present.
void _init() __attribute__((weak));
void _fini() __attribute__((weak));
}

namespace kest {

namespace {

constinit tls_module program_tls = {};
constinit int saved_argc = 0;
constinit char **saved_argv = nullptr;
constinit char **saved_envp = nullptr;

uptr aux_value(const uptr *auxv, usize type) {
  for (; auxv[0] != elf::at_null; auxv += 2)
    if (auxv[0] == type) return auxv[1];
  return 0;
}

}  // namespace

void prepare_main_thread(int argc, char **argv, char **envp, uptr *auxv) {
  saved_argc = argc;
  saved_argv = argv;
  saved_envp = envp;

  auto *phdrs = (const elf::program_header *)aux_value(auxv, elf::at_phdr);
  usize phnum = aux_value(auxv, elf::at_phnum);
  // A position-independent static program is not loaded at its link address: its PT_PHDR tells
  // where the headers were meant to be.
  uptr bias = 0;
  for (usize i = 0; i < phnum; ++i)
    if (phdrs[i].p_type == elf::pt_phdr) bias = (uptr)phdrs - phdrs[i].p_vaddr;
  for (usize i = 0; i < phnum; ++i) {
    const elf::program_header &ph = phdrs[i];
    if (ph.p_type != elf::pt_tls || ph.p_memsz == 0) continue;
    program_tls.init_image = (const void *)(bias + ph.p_vaddr);
    program_tls.init_size = ph.p_filesz;
    program_tls.block_size = ph.p_memsz;
    program_tls.block_align = ph.p_align;
    assign_tls_offset(&program_tls, true);
  }
  tls_state.static_tls_count = tls_state.module_count;
  recompute_tls_size();

  void *area = builtin_tls_area;
  if (libc_globals.static_tls_size > builtin_tls_bytes || libc_globals.static_tls_align > 8) {
    long r = raw_syscall(SYS_mmap, 0, libc_globals.static_tls_size, 3 /* read|write */,
                         0x22 /* private|anonymous */, -1, 0);
    if (is_error_result(r)) force_crash();
    area = (void *)r;
  }
  if (init_main_thread_descriptor(copy_tls_images(area)) != 0) force_crash();
}

void run_startup_constructors() {
  for (init_function *f = __preinit_array_start; f < __preinit_array_end; ++f) (*f)(saved_argc, saved_argv, saved_envp);
  if (_init) _init();
  for (init_function *f = __init_array_start; f < __init_array_end; ++f) (*f)(saved_argc, saved_argv, saved_envp);
}

void run_module_finalizers() {
  for (fini_function *f = __fini_array_end; f > __fini_array_start;) (*--f)();
  if (_fini) _fini();
}

}  // namespace kest
