// __libc_start_main and the process initialisation it performs.
#include "runtime/start.h"

#include "loader/elf.h"
#include "loader/startup.h"
#include "runtime/force_crash.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

extern "C" {
KEST_EXPORT constinit char **__environ = nullptr;
KEST_WEAK_ALIAS(__environ, environ);
KEST_WEAK_ALIAS(__environ, _environ);
KEST_WEAK_ALIAS(__environ, ___environ);

KEST_EXPORT constinit char *__progname_full = nullptr;
KEST_WEAK_ALIAS(__progname_full, program_invocation_name);
KEST_EXPORT constinit char *__progname = nullptr;
KEST_WEAK_ALIAS(__progname, program_invocation_short_name);

KEST_EXPORT constinit kest::uptr __stack_chk_guard = 0;

[[noreturn]] void exit(int);
}

namespace kest {

namespace {

// Any fixed odd multiplier; used only when the kernel supplies no random bytes.
constexpr uptr guard_multiplier = 1103515245u;

struct poll_record {
  int fd;
  short events;
  short revents;
};
constexpr short poll_invalid = 0x20;
constexpr long at_fdcwd = -100;
constexpr long open_read_write_large = 0x20002;

// A privileged program never runs with one of its standard descriptors free: a later open would
// reuse the number and the program would write its output into whatever file that is.
void fill_standard_descriptors() {
  poll_record fds[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  long zero_time[2] = {0, 0};
  if (is_error_result(raw_syscall(SYS_ppoll, fds, 3, zero_time, 0, 8))) force_crash();
  for (auto &p : fds) {
    if (!(p.revents & poll_invalid)) continue;
    if (is_error_result(raw_syscall(SYS_openat, at_fdcwd, "/dev/null", open_read_write_large, 0))) force_crash();
  }
}

}  // namespace

void init_process(char **envp, char *argv0) {
  __environ = envp;
  char **end = envp;
  while (*end) ++end;
  uptr *auxv = (uptr *)(end + 1);
  libc_globals.aux_vector = auxv;
  uptr aux[aux_table_size];
  fill_aux_table(auxv, aux);

  hwcap_bits = aux[elf::at_hwcap];
  if (aux[elf::at_sysinfo]) sysinfo_value = aux[elf::at_sysinfo];
  libc_globals.page_bytes = aux[elf::at_pagesz];

  program_names names = choose_program_names(argv0, aux[elf::at_execfn]);
  __progname_full = names.full;
  __progname = names.short_name;

  if (aux[elf::at_random])
    __builtin_memcpy(&__stack_chk_guard, (const void *)aux[elf::at_random], sizeof __stack_chk_guard);
  else
    __stack_chk_guard = (uptr)&__stack_chk_guard * guard_multiplier;
  // A zero byte stops string functions from reading or writing past the guard.
  ((u8 *)&__stack_chk_guard)[1] = 0;
  current_thread()->stack_canary = __stack_chk_guard;

  if (aux[elf::at_uid] == aux[elf::at_euid] && aux[elf::at_gid] == aux[elf::at_egid] && !aux[elf::at_secure]) return;
  fill_standard_descriptors();
  libc_globals.secure_mode = 1;
}

namespace {

using main_function = int (*)(int, char **, char **);

// The second stage is a separate function, reached through a pointer: it must not be inlined into
// the first, whose frame existed before the stack guard was set.
[[noreturn]] __attribute__((noinline)) void start_main_stage2(main_function main, int argc, char **argv) {
  run_startup_constructors();
  exit(main(argc, argv, argv + argc + 1));
}

using stage2_function = void (*)(main_function, int, char **);
constinit volatile stage2_function start_stage2 = start_main_stage2;

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT int __libc_start_main(main_function main, int argc, char **argv, void (*)(), void (*)(),
                                             void (*)()) {
  char **envp = argv + argc + 1;
  char **end = envp;
  while (*end) ++end;
  prepare_main_thread(argc, argv, envp, (uptr *)(end + 1));
  init_process(envp, argv[0]);
  start_stage2(main, argc, argv);
  __builtin_unreachable();
}
