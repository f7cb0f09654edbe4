/* Preloaded into every case of the mutation test: reports a fault or a hang (SIGUSR1 from the
 * harness) with the faulting address, whether it lies in the C library, and the phase the
 * program had reached, then ends the process with status 70. */
#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

volatile int mut_phase; /* 0 loading, 1 inside dlopen/dlsym, 2 in the library's or program's code */
static unsigned long libc_low, libc_high;
static char alt_stack[65536];

static int find_libc(struct dl_phdr_info *info, size_t size, void *data) {
  int i;
  (void)size, (void)data;
  if (!info->dlpi_name || !strstr(info->dlpi_name, "libc.so")) return 0;
  for (i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr) *ph = &info->dlpi_phdr[i];
    unsigned long a = info->dlpi_addr + ph->p_vaddr, b = a + ph->p_memsz;
    if (ph->p_type != PT_LOAD) continue;
    if (!libc_low || a < libc_low) libc_low = a;
    if (b > libc_high) libc_high = b;
  }
  return 1;
}

static void report(int sig, siginfo_t *si, void *context) {
  char line[160];
  unsigned long pc = ((ucontext_t *)context)->uc_mcontext.pc;
  int n = snprintf(line, sizeof line, "@guard sig=%d pc=%#lx addr=%#lx in_libc=%d phase=%d\n", sig, pc,
                   (unsigned long)si->si_addr, pc >= libc_low && pc < libc_high, mut_phase);
  write(2, line, (size_t)n);
  _exit(70);
}

__attribute__((constructor)) static void guard_init(void) {
  static const int signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT, SIGUSR1};
  struct sigaction sa;
  stack_t st;
  unsigned i;
  dl_iterate_phdr(find_libc, 0);
  st.ss_sp = alt_stack;
  st.ss_size = sizeof alt_stack;
  st.ss_flags = 0;
  sigaltstack(&st, 0);
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = report;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (i = 0; i < sizeof signals / sizeof signals[0]; i++) sigaction(signals[i], &sa, 0);
  if (getenv("MUT_GUARD_SHOW_LIBC")) {
    char line[80];
    int n = snprintf(line, sizeof line, "@guard libc=%#lx-%#lx\n", libc_low, libc_high);
    write(2, line, (size_t)n);
  }
  mut_phase = 2; /* for a mutated program: the loader is done once preloads are constructed */
}
