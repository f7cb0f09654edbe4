/*
 * <float.h>: characteristics of the floating types.  float and double are
 * IEEE binary32 and binary64, long double is IEEE binary128.  The
 * compiler's predefined macros are used where it has them, so the values
 * always match the code it generates.
 */
#ifndef _FLOAT_H
#define _FLOAT_H

#include <features.h>

/* Describes the range and precision of the three floating types through macros, each taken from
   the compiler or else from a literal for the IEEE format. Only the rounding direction needs a
   call at run time. The values depend on one another, since the digit counts follow from the
   mantissa widths and the limits from the exponents, so a fallback must not be changed alone. The
   last two groups appear only when the C99 or C11 library names are enabled. */
__KEST_BEGIN_DECLS

/* The current rounding direction, read from the floating-point control
   register: 0 toward zero, 1 to nearest, 2 upward, 3 downward. */
int __flt_rounds(void) __KEST_NOEXCEPT;
/* A function call and not a constant, so it follows fesetround but cannot be used in #if or a
   static initializer. */
#define FLT_ROUNDS (__flt_rounds())

#if defined(__FLT_RADIX__)
# define FLT_RADIX __FLT_RADIX__
#else
# define FLT_RADIX 2
#endif

#if defined(__FLT_MANT_DIG__)
# define FLT_MANT_DIG __FLT_MANT_DIG__
#else
/* Counts the implicit leading bit: 23 stored bits plus 1. */
# define FLT_MANT_DIG 24
#endif
#if defined(__FLT_DIG__)
# define FLT_DIG __FLT_DIG__
#else
/* Decimal digits that survive a trip from text to float and back: 23 * log10(2) is 6.92, rounded
   down to 6. */
# define FLT_DIG 6
#endif
#if defined(__FLT_MIN_EXP__)
# define FLT_MIN_EXP __FLT_MIN_EXP__
#else
/* The C standard scales the mantissa to lie between 0.5 and 1, so exponents are one higher than in
   the IEEE form: the smallest normal value is 2^(-125 - 1) = 2^-126. */
# define FLT_MIN_EXP (-125)
#endif
#if defined(__FLT_MIN_10_EXP__)
# define FLT_MIN_10_EXP __FLT_MIN_10_EXP__
#else
/* FLT_MIN is about 1.18e-38, so 1e-38 is already below the normal range and 1e-37 is the lowest
   power of ten inside it. */
# define FLT_MIN_10_EXP (-37)
#endif
#if defined(__FLT_MAX_EXP__)
# define FLT_MAX_EXP __FLT_MAX_EXP__
#else
# define FLT_MAX_EXP 128
#endif
#if defined(__FLT_MAX_10_EXP__)
# define FLT_MAX_10_EXP __FLT_MAX_10_EXP__
#else
# define FLT_MAX_10_EXP 38
#endif
#if defined(__FLT_MAX__)
# define FLT_MAX __FLT_MAX__
#else
/* (1 - 2^-24) * 2^128, the largest finite value. */
# define FLT_MAX 3.40282346638528859811704183484516925e+38F
#endif
#if defined(__FLT_EPSILON__)
# define FLT_EPSILON __FLT_EPSILON__
#else
/* The gap between 1 and the next float, 2^(1 - 24) = 2^-23. */
# define FLT_EPSILON 1.19209289550781250000000000000000000e-7F
#endif
#if defined(__FLT_MIN__)
# define FLT_MIN __FLT_MIN__
#else
/* The smallest normal value, not the smallest positive one, which is FLT_TRUE_MIN. */
# define FLT_MIN 1.17549435082228750796873653722224568e-38F
#endif
#if defined(__DBL_MANT_DIG__)
# define DBL_MANT_DIG __DBL_MANT_DIG__
#else
# define DBL_MANT_DIG 53
#endif
#if defined(__DBL_DIG__)
# define DBL_DIG __DBL_DIG__
#else
# define DBL_DIG 15
#endif
#if defined(__DBL_MIN_EXP__)
# define DBL_MIN_EXP __DBL_MIN_EXP__
#else
# define DBL_MIN_EXP (-1021)
#endif
#if defined(__DBL_MIN_10_EXP__)
# define DBL_MIN_10_EXP __DBL_MIN_10_EXP__
#else
# define DBL_MIN_10_EXP (-307)
#endif
#if defined(__DBL_MAX_EXP__)
# define DBL_MAX_EXP __DBL_MAX_EXP__
#else
# define DBL_MAX_EXP 1024
#endif
#if defined(__DBL_MAX_10_EXP__)
# define DBL_MAX_10_EXP __DBL_MAX_10_EXP__
#else
# define DBL_MAX_10_EXP 308
#endif
#if defined(__DBL_MAX__)
# define DBL_MAX __DBL_MAX__
#else
# define DBL_MAX 1.79769313486231570814527423731704357e+308
#endif
#if defined(__DBL_EPSILON__)
# define DBL_EPSILON __DBL_EPSILON__
#else
# define DBL_EPSILON 2.22044604925031308084726333618164062e-16
#endif
#if defined(__DBL_MIN__)
# define DBL_MIN __DBL_MIN__
#else
# define DBL_MIN 2.22507385850720138309023271733240406e-308
#endif
#if defined(__LDBL_MANT_DIG__)
# define LDBL_MANT_DIG __LDBL_MANT_DIG__
#else
/* 112 stored bits plus the implicit one, which gives LDBL_DIG as 112 * log10(2) = 33.7, rounded
   down to 33. */
# define LDBL_MANT_DIG 113
#endif
#if defined(__LDBL_DIG__)
# define LDBL_DIG __LDBL_DIG__
#else
# define LDBL_DIG 33
#endif
#if defined(__LDBL_MIN_EXP__)
# define LDBL_MIN_EXP __LDBL_MIN_EXP__
#else
# define LDBL_MIN_EXP (-16381)
#endif
#if defined(__LDBL_MIN_10_EXP__)
# define LDBL_MIN_10_EXP __LDBL_MIN_10_EXP__
#else
# define LDBL_MIN_10_EXP (-4931)
#endif
#if defined(__LDBL_MAX_EXP__)
# define LDBL_MAX_EXP __LDBL_MAX_EXP__
#else
# define LDBL_MAX_EXP 16384
#endif
#if defined(__LDBL_MAX_10_EXP__)
# define LDBL_MAX_10_EXP __LDBL_MAX_10_EXP__
#else
# define LDBL_MAX_10_EXP 4932
#endif
#if defined(__LDBL_MAX__)
# define LDBL_MAX __LDBL_MAX__
#else
# define LDBL_MAX 1.18973149535723176508575932662800702e+4932L
#endif
#if defined(__LDBL_EPSILON__)
# define LDBL_EPSILON __LDBL_EPSILON__
#else
# define LDBL_EPSILON 1.92592994438723585305597794258492732e-34L
#endif
#if defined(__LDBL_MIN__)
# define LDBL_MIN __LDBL_MIN__
#else
# define LDBL_MIN 3.36210314311209350626267781732175260e-4932L
#endif

#if __KEST_C99
# if defined(__FLT_EVAL_METHOD__)
#  define FLT_EVAL_METHOD __FLT_EVAL_METHOD__
# else
/* 0 means operations are evaluated in the precision of their own type, with no extra bits kept. */
#  define FLT_EVAL_METHOD 0
# endif
# if defined(__DECIMAL_DIG__)
#  define DECIMAL_DIG __DECIMAL_DIG__
# else
/* Enough digits for the widest type, so it equals LDBL_DECIMAL_DIG. */
#  define DECIMAL_DIG 36
# endif
#endif

#if __KEST_C11
# if defined(__FLT_DECIMAL_DIG__)
#  define FLT_DECIMAL_DIG __FLT_DECIMAL_DIG__
# else
/* Digits needed to print a float and read back the same value: 1 + 24 * log10(2) is 8.22, rounded
   up to 9. */
#  define FLT_DECIMAL_DIG 9
# endif
# if defined(__FLT_DENORM_MIN__)
#  define FLT_TRUE_MIN __FLT_DENORM_MIN__
# else
/* The smallest subnormal, 2^-126 * 2^-23 = 2^-149. */
#  define FLT_TRUE_MIN 1.40129846432481707092372958328991613e-45F
# endif
# if defined(__DBL_DECIMAL_DIG__)
#  define DBL_DECIMAL_DIG __DBL_DECIMAL_DIG__
# else
#  define DBL_DECIMAL_DIG 17
# endif
# if defined(__DBL_DENORM_MIN__)
#  define DBL_TRUE_MIN __DBL_DENORM_MIN__
# else
#  define DBL_TRUE_MIN 4.94065645841246544176568792868221372e-324
# endif
# if defined(__LDBL_DECIMAL_DIG__)
#  define LDBL_DECIMAL_DIG __LDBL_DECIMAL_DIG__
# else
#  define LDBL_DECIMAL_DIG 36
# endif
# if defined(__LDBL_DENORM_MIN__)
#  define LDBL_TRUE_MIN __LDBL_DENORM_MIN__
# else
#  define LDBL_TRUE_MIN 6.47517511943802511092443895822764655e-4966L
# endif
/* 1 says that the type has subnormal numbers. */
# define FLT_HAS_SUBNORM 1
# define DBL_HAS_SUBNORM 1
# define LDBL_HAS_SUBNORM 1
#endif

__KEST_END_DECLS

#endif /* _FLOAT_H */
