/* The floating-point environment over the control and status registers. */
#include <fenv.h>
#include <float.h>

#include "ktest.h"

/* The steps depend on their order: the rounding mode and the sticky exception flags are thread
   state that each check inherits from those before it, so moving a line changes what later lines
   must see. */
int main(void) {
  fenv_t env, saved;
  fexcept_t flags;
  /* With volatile operands the divisions happen at run time, under the current rounding mode, and
     really raise their flags. */
  volatile double one = 1.0, three = 3.0, zero = 0.0, r;

  KT_CHECK_EQ(fesetround(FE_UPWARD | 1), -1);
  KT_CHECK_EQ(fegetround(), FE_TONEAREST);
  KT_CHECK_EQ(fesetround(0x1000000), -1);
  KT_CHECK_EQ(FLT_ROUNDS, 1);
  KT_CHECK_EQ(fesetround(FE_UPWARD), 0);
  KT_CHECK_EQ(FLT_ROUNDS, 2);
  /* The literal is the double just below 1/3, so rounding the quotient up must give the next
     double above it. */
  KT_CHECK(one / three > 0.3333333333333333);
  KT_CHECK_EQ(fesetround(FE_DOWNWARD), 0);
  KT_CHECK_EQ(FLT_ROUNDS, 3);
  KT_CHECK_EQ(fesetround(FE_TOWARDZERO), 0);
  KT_CHECK_EQ(FLT_ROUNDS, 0);
  KT_CHECK_EQ(fesetround(FE_TONEAREST), 0);

  KT_CHECK_EQ(feclearexcept(FE_ALL_EXCEPT), 0);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
  r = one / zero;
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
  r = zero / zero;
  KT_CHECK_EQ(fetestexcept(FE_INVALID | FE_DIVBYZERO), FE_INVALID | FE_DIVBYZERO);
  KT_CHECK_EQ(feclearexcept(FE_DIVBYZERO), 0);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), FE_INVALID);
  KT_CHECK_EQ(feraiseexcept(FE_OVERFLOW | FE_INEXACT), 0);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), FE_INVALID | FE_OVERFLOW | FE_INEXACT);
  /* bits outside FE_ALL_EXCEPT are ignored */
  KT_CHECK_EQ(fetestexcept(-1), FE_INVALID | FE_OVERFLOW | FE_INEXACT);
  (void)r;

  KT_CHECK_EQ(fegetexceptflag(&flags, FE_OVERFLOW | FE_UNDERFLOW), 0);
  KT_CHECK_EQ(flags, FE_OVERFLOW);
  feclearexcept(FE_ALL_EXCEPT);
  flags = FE_UNDERFLOW | FE_INEXACT;
  /* Just the bits in the mask are copied: underflow is set, divide-by-zero is cleared because
     flags lacks it, and inexact is ignored although flags has it. */
  KT_CHECK_EQ(fesetexceptflag(&flags, FE_UNDERFLOW | FE_DIVBYZERO), 0);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), FE_UNDERFLOW);

  /* environment save and restore */
  fesetround(FE_DOWNWARD);
  feraiseexcept(FE_INEXACT);
  KT_CHECK_EQ(fegetenv(&env), 0);
  KT_CHECK_EQ(env.__fpcr & 0xc00000, FE_DOWNWARD);
  KT_CHECK_EQ(env.__fpsr & FE_ALL_EXCEPT, FE_UNDERFLOW | FE_INEXACT);
  KT_CHECK_EQ(fesetenv(FE_DFL_ENV), 0);
  KT_CHECK_EQ(fegetround(), FE_TONEAREST);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
  KT_CHECK_EQ(fesetenv(&env), 0);
  KT_CHECK_EQ(fegetround(), FE_DOWNWARD);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), FE_UNDERFLOW | FE_INEXACT);

  /* hold: save and clear; update: restore and re-raise what happened meanwhile */
  KT_CHECK_EQ(feholdexcept(&saved), 0);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
  KT_CHECK_EQ(fegetround(), FE_DOWNWARD);
  fesetround(FE_UPWARD);
  r = one / zero;
  KT_CHECK_EQ(feupdateenv(&saved), 0);
  KT_CHECK_EQ(fegetround(), FE_DOWNWARD);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), FE_UNDERFLOW | FE_INEXACT | FE_DIVBYZERO);
  /* Even the default environment keeps the pending flags: the rounding mode resets to nearest,
     while the three raised exceptions are raised again on top. */
  KT_CHECK_EQ(feupdateenv(FE_DFL_ENV), 0);
  KT_CHECK_EQ(fegetround(), FE_TONEAREST);
  KT_CHECK_EQ(fetestexcept(FE_ALL_EXCEPT), FE_UNDERFLOW | FE_INEXACT | FE_DIVBYZERO);
  feclearexcept(FE_ALL_EXCEPT);
  return kt_finish();
}
