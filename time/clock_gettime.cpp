// clock_gettime: through the kernel's vDSO when it offers __kernel_clock_gettime, else the system
// call. The vDSO function is looked up on the first call.
#include <elf.h>
#include <errno.h>

#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"
#include "time/time_core.h"

namespace kest {

namespace {

bool same_name(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of a, so equality here means both strings
  // ended together; a mere prefix does not match.
  return *a == *b;
}

using clock_function = int (*)(clockid_t, struct timespec *);

int vdso_clock_init(clockid_t clock, struct timespec *ts);

// The initialiser until the first call, then the vDSO function or null.
constinit clock_function clock_gettime_entry = vdso_clock_init;

// Stands in for the vDSO function on early calls: it finds the real one, stores the result, null
// included, and then answers the current call itself. After a null is stored, clock_gettime goes
// straight to the system call.
int vdso_clock_init(clockid_t clock, struct timespec *ts) {
  auto found = reinterpret_cast<clock_function>(vdso_lookup("LINUX_2.6.39", "__kernel_clock_gettime"));
  clock_function expected = vdso_clock_init;
  // Concurrent first callers all find the same function; whichever exchange wins is right.
  __atomic_compare_exchange_n(&clock_gettime_entry, &expected, found, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  // clock_by_vdso treats this like any error but -EINVAL and retries with the system call, so the
  // first call still gets a time.
  if (!found) return -ENOSYS;
  return found(clock, ts);
}

}  // namespace

// Walks the ELF image the kernel mapped: auxiliary vector, program headers, dynamic section, then
// a linear scan of the symbol table. Returns null when any needed piece is absent.
void *vdso_lookup(const char *version, const char *name) {
  const uptr *aux = libc_globals.aux_vector;
  if (!aux) return nullptr;
  uptr image = 0;
  // The vector is a run of tag and value pairs, hence the step of two.
  for (; aux[0] != AT_NULL; aux += 2)
    if (aux[0] == AT_SYSINFO_EHDR) image = aux[1];
  if (!image) return nullptr;

  auto *eh = reinterpret_cast<const Elf64_Ehdr *>(image);
  auto *ph = reinterpret_cast<const Elf64_Phdr *>(image + eh->e_phoff);
  uptr bias = 0;
  bool have_load = false;
  const Elf64_Dyn *dynamic = nullptr;
  for (int i = 0; i < eh->e_phnum; ++i) {
    if (ph[i].p_type == PT_LOAD && !have_load) {
      // The bias turns the image's link-time addresses into mapped ones. With image 0x7000, offset
      // 0 and p_vaddr 0x1000 it is 0x6000, so address 0x1234 is found at 0x7234.
      bias = image + ph[i].p_offset - ph[i].p_vaddr;
      have_load = true;
    } else if (ph[i].p_type == PT_DYNAMIC) {
      dynamic = reinterpret_cast<const Elf64_Dyn *>(image + ph[i].p_offset);
    }
  }
  if (!have_load || !dynamic) return nullptr;

  const char *strings = nullptr;
  const Elf64_Sym *symbols = nullptr;
  const Elf64_Word *hash = nullptr;
  const Elf64_Half *versym = nullptr;
  const Elf64_Verdef *verdef = nullptr;
  for (const Elf64_Dyn *d = dynamic; d->d_tag != DT_NULL; ++d) {
    uptr p = bias + d->d_un.d_ptr;
    switch (d->d_tag) {
      case DT_STRTAB: strings = reinterpret_cast<const char *>(p); break;
      case DT_SYMTAB: symbols = reinterpret_cast<const Elf64_Sym *>(p); break;
      case DT_HASH: hash = reinterpret_cast<const Elf64_Word *>(p); break;
      case DT_VERSYM: versym = reinterpret_cast<const Elf64_Half *>(p); break;
      case DT_VERDEF: verdef = reinterpret_cast<const Elf64_Verdef *>(p); break;
    }
  }
  if (!strings || !symbols || !hash) return nullptr;
  // Version indexes mean nothing without the definitions they refer to, so matching then goes by
  // name alone.
  if (!verdef) versym = nullptr;

  constexpr unsigned types = 1u << STT_NOTYPE | 1u << STT_OBJECT | 1u << STT_FUNC | 1u << STT_COMMON;
  constexpr unsigned bindings = 1u << STB_GLOBAL | 1u << STB_WEAK | 1u << STB_GNU_UNIQUE;
  // The second word of a DT_HASH table is its chain count, which equals the number of symbols.
  for (Elf64_Word i = 0; i < hash[1]; ++i) {
    const Elf64_Sym &s = symbols[i];
    // Each mask has one bit per accepted type or binding: STT_FUNC is 2, so bit 2 is tested.
    if (!(types >> ELF64_ST_TYPE(s.st_info) & 1) || !(bindings >> ELF64_ST_BIND(s.st_info) & 1)) continue;
    if (!s.st_shndx || !same_name(strings + s.st_name, name)) continue;
    if (versym) {
      // The top bit only marks a hidden version; the low 15 bits are the index.
      Elf64_Half index = versym[i] & 0x7fff;
      const Elf64_Verdef *v = verdef;
      bool matched = false;
      for (;;) {
        // The base definition names the object itself, not a symbol version.
        if (!(v->vd_flags & VER_FLG_BASE) && (v->vd_ndx & 0x7fff) == index) {
          auto *aux_name = reinterpret_cast<const Elf64_Verdaux *>(reinterpret_cast<const char *>(v) + v->vd_aux);
          matched = same_name(strings + aux_name->vda_name, version);
          break;
        }
        if (!v->vd_next) break;
        v = reinterpret_cast<const Elf64_Verdef *>(reinterpret_cast<const char *>(v) + v->vd_next);
      }
      if (!matched) continue;
    }
    return reinterpret_cast<void *>(bias + s.st_value);
  }
  return nullptr;
}

}  // namespace kest

using namespace kest;

namespace kest {
namespace {

// Without a vDSO (some emulators): the system call, and gettimeofday for CLOCK_REALTIME on a
// kernel that has neither.
[[gnu::noinline, gnu::cold]] int clock_by_gettimeofday(clockid_t clock, struct timespec *ts) {
  if (clock != CLOCK_REALTIME) return (int)finish_syscall(-EINVAL);
  raw_syscall(SYS_gettimeofday, ts, 0);
  // The call stored microseconds in the second field, so 5 becomes 5000 nanoseconds.
  ts->tv_nsec *= 1000;
  return 0;
}

inline int clock_by_syscall(clockid_t clock, struct timespec *ts) {
  long r = raw_syscall(SYS_clock_gettime, clock, ts);
  if (r == -ENOSYS) [[unlikely]]
    return clock_by_gettimeofday(clock, ts);
  return (int)finish_syscall(r);
}

// Kept out of clock_gettime so that the system-call path needs no frame.
[[gnu::noinline]] int clock_by_vdso(clock_function f, clockid_t clock, struct timespec *ts) {
  int r = f(clock, ts);
  if (r == 0) return 0;
  // A bad clock id is a final answer; other failures are retried through the kernel.
  if (r == -EINVAL) return (int)finish_syscall(-EINVAL);
  return clock_by_syscall(clock, ts);
}

}  // namespace
}  // namespace kest

extern "C" KEST_EXPORT int clock_gettime(clockid_t clock, struct timespec *ts) {
  // Holds vdso_clock_init until a first call has replaced it, so a null here means the lookup was
  // done and failed.
  clock_function f = __atomic_load_n(&clock_gettime_entry, __ATOMIC_ACQUIRE);
  if (f) return clock_by_vdso(f, clock, ts);
  return clock_by_syscall(clock, ts);
}
