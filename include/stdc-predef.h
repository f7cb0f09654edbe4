/*
 * <stdc-predef.h>: macros that describe the implementation, which the
 * compiler includes before every translation unit.
 */
#ifndef _STDC_PREDEF_H
#define _STDC_PREDEF_H

/* float and double are IEC 60559 binary32 and binary64, with the
   library's functions behaving as that standard's annexes require. */
#define __STDC_IEC_559__ 1
#define __STDC_IEC_60559_BFP__ 201404L
#define __STDC_IEC_559_COMPLEX__ 1
#define __STDC_IEC_60559_COMPLEX__ 201404L

/* wchar_t values are Unicode code points (ISO/IEC 10646). */
#define __STDC_ISO_10646__ 201706L

#endif /* _STDC_PREDEF_H */
