/*
 * <fenv.h>: the floating-point environment.  On this machine it is the
 * floating-point control register (rounding mode) and status register
 * (sticky exception flags).
 */
#ifndef _FENV_H
#define _FENV_H

#include <features.h>

__KEST_BEGIN_DECLS

/* Control register image first, then status register image. */
typedef struct {
    unsigned int __fpcr;
    unsigned int __fpsr;
} fenv_t;

typedef unsigned int fexcept_t;

#define FE_INVALID 1
#define FE_DIVBYZERO 2
#define FE_OVERFLOW 4
#define FE_UNDERFLOW 8
#define FE_INEXACT 16
#define FE_ALL_EXCEPT 0x1f

#define FE_TONEAREST 0
#define FE_UPWARD 0x400000
#define FE_DOWNWARD 0x800000
#define FE_TOWARDZERO 0xc00000

/* The default environment: round to nearest, no exception flags set. */
#define FE_DFL_ENV ((const fenv_t *)-1)

int feclearexcept(int) __KEST_NOEXCEPT;
int fegetexceptflag(fexcept_t *, int) __KEST_NOEXCEPT;
int feraiseexcept(int) __KEST_NOEXCEPT;
int fesetexceptflag(const fexcept_t *, int) __KEST_NOEXCEPT;
int fetestexcept(int) __KEST_NOEXCEPT;
int fegetround(void) __KEST_NOEXCEPT;
int fesetround(int) __KEST_NOEXCEPT;
int fegetenv(fenv_t *) __KEST_NOEXCEPT;
int feholdexcept(fenv_t *) __KEST_NOEXCEPT;
int fesetenv(const fenv_t *) __KEST_NOEXCEPT;
int feupdateenv(const fenv_t *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _FENV_H */
