/*
 * <sys/cdefs.h>: the traditional spellings of declaration helpers that
 * older and BSD-derived programs use in their own headers.
 */
#ifndef _SYS_CDEFS_H
#define _SYS_CDEFS_H

#include <features.h>

/* Maps the declaration helpers of BSD-derived headers onto the library's own __KEST_ macros or
   onto GNU attributes. On other compilers the attribute helpers expand to nothing, so the same
   declarations still parse. */
#define __BEGIN_DECLS __KEST_BEGIN_DECLS
#define __END_DECLS __KEST_END_DECLS

#if defined(__cplusplus)
# define __THROW __KEST_NOEXCEPT
# define __THROWNL __KEST_NOEXCEPT
#elif defined(__GNUC__)
# define __THROW __attribute__((__nothrow__))
# define __THROWNL __attribute__((__nothrow__))
#else
# define __THROW
# define __THROWNL
#endif
/* Wraps a whole declarator and puts the no-throw marker after it. */
#define __NTH(fct) fct __THROW
#define __LEAF
#define __wur __KEST_WARN_UNUSED_RESULT

/* Keeps the prototype's parameter list; args arrives with its own parentheses, as in int f
   __P((int)). */
#define __P(args) args
#define __PMT(args) args
/* Pastes its arguments unexpanded, so a macro passed in is not replaced first. */
#define __CONCAT(x, y) x##y
#define __STRING(x) #x
#define __ptr_t void *

#if defined(__cplusplus)
# define __restrict_arr
#else
# define __restrict_arr __KEST_RESTRICT
#endif

#if defined(__GNUC__)
# define __attribute_malloc__ __attribute__((__malloc__))
# define __attribute_pure__ __attribute__((__pure__))
# define __attribute_const__ __attribute__((__const__))
# define __attribute_used__ __attribute__((__used__))
# define __attribute_noinline__ __attribute__((__noinline__))
# define __attribute_deprecated__ __attribute__((__deprecated__))
# define __attribute_warn_unused_result__ __attribute__((__warn_unused_result__))
# define __attribute_format_arg__(x) __attribute__((__format_arg__(x)))
# define __attribute_format_strfmon__(a, b) __attribute__((__format__(__strfmon__, a, b)))
# define __always_inline __inline __attribute__((__always_inline__))
/* params brings its own parentheses: __nonnull((1, 2)) marks arguments 1 and 2. */
# define __nonnull(params) __attribute__((__nonnull__ params))
# define __packed __attribute__((__packed__))
# define __aligned(x) __attribute__((__aligned__(x)))
# define __dead2 __attribute__((__noreturn__))
/* Maps to const, which is stricter than __pure__: the function may not read changeable memory
   either. */
# define __pure2 __attribute__((__const__))
#else
/* Removes attributes written out directly in a program's headers. */
# define __attribute__(xyz)
# define __attribute_malloc__
# define __attribute_pure__
# define __attribute_const__
# define __attribute_used__
# define __attribute_noinline__
# define __attribute_deprecated__
# define __attribute_warn_unused_result__
# define __attribute_format_arg__(x)
# define __attribute_format_strfmon__(a, b)
# define __always_inline __inline
# define __nonnull(params)
# define __packed
# define __aligned(x)
# define __dead2
# define __pure2
#endif

#if !defined(__GNUC__)
# define __extension__
# define __inline
#endif

/* The condition's value passes through unchanged; only the expected branch differs. */
#define __predict_false(cond) __builtin_expect((cond), 0)
#define __predict_true(cond) __builtin_expect((cond), 1)

#endif /* _SYS_CDEFS_H */
