/*
 * <complex.h>: complex arithmetic in float, double and long double.
 */
#ifndef _COMPLEX_H
#define _COMPLEX_H

#include <features.h>

/* Declares the complex functions in three precisions and, for C compilers that define __GNUC__,
   then covers the real and imaginary part accessors with macros. __KEST_C picks the spelling of a
   complex type that C or C++ accepts, and every prototype is built on it. __KEST_CDECL3 puts the c
   in front of its argument, which is why onj yields conj, conjf and conjl. The prototypes of
   creal, cimag and their variants must come before the macros of the same names, or the macros
   would expand inside the declarations. */
__KEST_BEGIN_DECLS

#if !defined(__cplusplus)
# define complex _Complex
# define _Complex_I (__extension__ 1.0iF)
# define I _Complex_I
# if __KEST_C11 && defined(__GNUC__)
#  define CMPLX(x, y) __builtin_complex((double)(x), (double)(y))
#  define CMPLXF(x, y) __builtin_complex((float)(x), (float)(y))
#  define CMPLXL(x, y) __builtin_complex((long double)(x), (long double)(y))
# endif
# define __KEST_C(t) t _Complex
#else
# define __KEST_C(t) __complex__ t
#endif

/* One function in the three precisions (no empty macro arguments: C90 does not allow them). */
#define __KEST_CDECL3(name)                                                  \
  __KEST_EXTENSION __KEST_C(double) c##name(__KEST_C(double)) __KEST_NOEXCEPT;                \
  __KEST_EXTENSION __KEST_C(float) c##name##f(__KEST_C(float)) __KEST_NOEXCEPT;               \
  __KEST_EXTENSION __KEST_C(long double) c##name##l(__KEST_C(long double)) __KEST_NOEXCEPT;

__KEST_CDECL3(acos)
__KEST_CDECL3(asin)
__KEST_CDECL3(atan)
__KEST_CDECL3(cos)
__KEST_CDECL3(sin)
__KEST_CDECL3(tan)
__KEST_CDECL3(acosh)
__KEST_CDECL3(asinh)
__KEST_CDECL3(atanh)
__KEST_CDECL3(cosh)
__KEST_CDECL3(sinh)
__KEST_CDECL3(tanh)
__KEST_CDECL3(exp)
__KEST_CDECL3(log)
__KEST_CDECL3(sqrt)
__KEST_CDECL3(onj)
__KEST_CDECL3(proj)

__KEST_EXTENSION double cabs(__KEST_C(double)) __KEST_NOEXCEPT;
/* A real result from a complex argument does not fit __KEST_CDECL3, which uses one complex type
   for both, so these prototypes are written out. */
__KEST_EXTENSION float cabsf(__KEST_C(float)) __KEST_NOEXCEPT;
__KEST_EXTENSION long double cabsl(__KEST_C(long double)) __KEST_NOEXCEPT;
__KEST_EXTENSION double carg(__KEST_C(double)) __KEST_NOEXCEPT;
__KEST_EXTENSION float cargf(__KEST_C(float)) __KEST_NOEXCEPT;
__KEST_EXTENSION long double cargl(__KEST_C(long double)) __KEST_NOEXCEPT;
/* Still needed beside the macros below: C++ gets no macros, and in C a function-like macro expands
   only before a parenthesis, so &creal and (creal)(z) reach the function. */
__KEST_EXTENSION double creal(__KEST_C(double)) __KEST_NOEXCEPT;
__KEST_EXTENSION float crealf(__KEST_C(float)) __KEST_NOEXCEPT;
__KEST_EXTENSION long double creall(__KEST_C(long double)) __KEST_NOEXCEPT;
__KEST_EXTENSION double cimag(__KEST_C(double)) __KEST_NOEXCEPT;
__KEST_EXTENSION float cimagf(__KEST_C(float)) __KEST_NOEXCEPT;
__KEST_EXTENSION long double cimagl(__KEST_C(long double)) __KEST_NOEXCEPT;
__KEST_EXTENSION __KEST_C(double) cpow(__KEST_C(double), __KEST_C(double)) __KEST_NOEXCEPT;
__KEST_EXTENSION __KEST_C(float) cpowf(__KEST_C(float), __KEST_C(float)) __KEST_NOEXCEPT;
__KEST_EXTENSION __KEST_C(long double) cpowl(__KEST_C(long double), __KEST_C(long double)) __KEST_NOEXCEPT;

#undef __KEST_CDECL
#undef __KEST_CDECL3

#if defined(__GNUC__) && !defined(__cplusplus)
/* __real__ selects the part without a call. The cast fixes the result type whatever type z has, as
   the prototype would, and stops the expression from being assignable, which a bare __real__ z is. */
# define creal(z) ((double)__real__(z))
# define crealf(z) ((float)__real__(z))
# define creall(z) ((long double)__real__(z))
# define cimag(z) ((double)__imag__(z))
# define cimagf(z) ((float)__imag__(z))
# define cimagl(z) ((long double)__imag__(z))
#endif

__KEST_END_DECLS

#endif /* _COMPLEX_H */
