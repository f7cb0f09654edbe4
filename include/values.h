/*
 * <values.h>: the old System V names for the limits of the arithmetic
 * types.  New code uses <limits.h> and <float.h>.
 */
#ifndef _VALUES_H
#define _VALUES_H

#include <features.h>
#include <float.h>
#include <limits.h>

/* Maps the old names onto <limits.h> and <float.h>, deriving widths from sizeof. Those widths are
   therefore size_t expressions, which the preprocessor cannot evaluate in #if. */
#define CHARBITS (sizeof(char) * 8)
#define SHORTBITS (sizeof(short) * 8)
#define INTBITS (sizeof(int) * 8)
#define LONGBITS (sizeof(long) * 8)
#define PTRBITS (sizeof(char *) * 8)
#define DOUBLEBITS (sizeof(double) * 8)
#define FLOATBITS (sizeof(float) * 8)
#define BITS(type) (sizeof(type) * 8)

#define MINSHORT SHRT_MIN
#define MININT INT_MIN
#define MINLONG LONG_MIN
#define MAXSHORT SHRT_MAX
#define MAXINT INT_MAX
#define MAXLONG LONG_MAX
#define HIBITS MINSHORT
#define HIBITL MINLONG

#define MAXDOUBLE DBL_MAX
#define MAXFLOAT 3.40282346638528859812e+38F
#define MINDOUBLE DBL_MIN
#define MINFLOAT FLT_MIN
#define DMINEXP DBL_MIN_EXP
#define FMINEXP FLT_MIN_EXP
#define DMAXEXP DBL_MAX_EXP
#define FMAXEXP FLT_MAX_EXP
#define DSIGNIF (DBL_MANT_DIG - 1)
#define FSIGNIF (FLT_MANT_DIG - 1)
/* With a 53-bit mantissa DSIGNIF is 52, so this is 2 to the power 51; the shift needs a 64-bit
   long, as a 32-bit int would overflow. */
#define DMAXPOWTWO ((double)(1L << (DSIGNIF - 1)))
#define FMAXPOWTWO ((float)(1L << (FSIGNIF - 1)))

#endif /* _VALUES_H */
