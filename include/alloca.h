/* <alloca.h>: allocation in the caller's stack frame, freed when it returns. */
#ifndef _ALLOCA_H
#define _ALLOCA_H

#include <features.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

#undef alloca
#define alloca(size) __builtin_alloca(size)

#endif /* _ALLOCA_H */
