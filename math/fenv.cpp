// The floating-point environment: direct reads and writes of the control register (rounding mode
// in bits 22-23) and the status register (cumulative exception flags in bits 0-4).
#include <fenv.h>

#include "math/math_internal.h"

namespace kest {
namespace {
constexpr u32 rounding_bits = 0xc00000;

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int feclearexcept(int mask) {
  write_fpsr(read_fpsr() & ~(u32(mask) & fe_all_except));
  return 0;
}

KEST_EXPORT int feraiseexcept(int mask) {
  // Setting the status bits is how the hardware records an exception; with traps disabled (the
  // only mode Linux offers on this architecture) nothing else happens.
  write_fpsr(read_fpsr() | (u32(mask) & fe_all_except));
  return 0;
}

KEST_EXPORT int fetestexcept(int mask) { return int(read_fpsr() & u32(mask) & fe_all_except); }

KEST_EXPORT int fegetexceptflag(fexcept_t *flags, int mask) {
  *flags = read_fpsr() & u32(mask) & fe_all_except;
  return 0;
}

KEST_EXPORT int fesetexceptflag(const fexcept_t *flags, int mask) {
  u32 m = u32(mask) & fe_all_except;
  write_fpsr((read_fpsr() & ~m) | (*flags & m));
  return 0;
}

KEST_EXPORT int fegetround(void) { return int(read_fpcr() & rounding_bits); }

KEST_EXPORT int fesetround(int mode) {
  if (u32(mode) & ~rounding_bits) return -1;
  write_fpcr((read_fpcr() & ~rounding_bits) | u32(mode));
  return 0;
}

KEST_EXPORT int fegetenv(fenv_t *env) {
  env->__fpcr = read_fpcr();
  env->__fpsr = read_fpsr();
  return 0;
}

KEST_EXPORT int fesetenv(const fenv_t *env) {
  if (env == FE_DFL_ENV) {
    write_fpcr(0);
    write_fpsr(0);
  } else {
    write_fpcr(env->__fpcr);
    write_fpsr(env->__fpsr);
  }
  return 0;
}

KEST_EXPORT int feholdexcept(fenv_t *env) {
  fegetenv(env);
  write_fpsr(env->__fpsr & ~fe_all_except);
  return 0;
}

KEST_EXPORT int feupdateenv(const fenv_t *env) {
  u32 raised = read_fpsr() & fe_all_except;
  fesetenv(env);
  write_fpsr(read_fpsr() | raised);
  return 0;
}

// FLT_ROUNDS: 1 to nearest, 2 upward, 3 downward, 0 toward zero.
KEST_EXPORT int __flt_rounds(void) {
  switch (read_fpcr() & rounding_bits) {
    case fe_tonearest: return 1;
    case fe_upward: return 2;
    case fe_downward: return 3;
    case fe_towardzero: return 0;
  }
  return -1;
}
}
