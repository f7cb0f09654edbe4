// The single-instruction members: each is one AArch64 instruction (frintp/frintm/frintz/frinta:
// toward +inf, -inf, zero and nearest-away; frintx: current mode, raising inexact; frinti:
// current mode without inexact; fabs, fsqrt, fmadd, fmaxnm/fminnm; fcvtas for lround; frintx
// then fcvtzs for lrint).
#include "math/math_internal.h"

// Builds the C rounding, square root, minimum, maximum and fused multiply-add functions from
// inline assembly, mostly through macros that differ in operand shape and in whether the asm is
// volatile. The reg string is pasted into the operand names, so "d" yields %d0 and "s" yields %s0.
// Plain asm lets the compiler merge or drop calls; the volatile forms keep the effects on the
// status flags.
#define KEST_UNARY(name, type, reg, insn)                                                  \
  KEST_MATH_EXPORT type name(type x) noexcept {                                           \
    type r;                                                                                \
    __asm__(insn " %" reg "0, %" reg "1" : "=w"(r) : "w"(x));                              \
    return r;                                                                              \
  }
// nearbyint and rint depend on the rounding mode and touch the status register.
#define KEST_UNARY_MODE(name, type, reg, insn)                                             \
  KEST_MATH_EXPORT type name(type x) noexcept {                                           \
    type r;                                                                                \
    __asm__ __volatile__(insn " %" reg "0, %" reg "1" : "=w"(r) : "w"(x));                 \
    return r;                                                                              \
  }
// The fmaxnm and fminnm passed in here return the number when the other operand is a quiet NaN, as
// C asks: fmax(NaN, 2.0) is 2.0.
#define KEST_BINARY(name, type, reg, insn)                                                 \
  KEST_MATH_EXPORT type name(type x, type y) noexcept {                                   \
    type r;                                                                                \
    __asm__(insn " %" reg "0, %" reg "1, %" reg "2" : "=w"(r) : "w"(x), "w"(y));           \
    return r;                                                                              \
  }
// %x0 names the full 64-bit register, which fits both long and long long here. Rounding and
// conversion are one step, so 2.5 gives 3 and -2.5 gives -3; out-of-range input saturates and NaN
// gives 0.
#define KEST_TO_INT(name, rtype, type, reg, insn)                                                 \
  KEST_MATH_EXPORT rtype name(type x) noexcept {                                          \
    rtype r;                                                                               \
    __asm__ __volatile__(insn " %x0, %" reg "1" : "=r"(r) : "w"(x));                       \
    return r;                                                                              \
  }
// frintx has already made t integral, so the truncating fcvtzs changes nothing more: in
// round-to-nearest mode 3.5 becomes 4.0, then 4, where fcvtzs alone would give 3.
#define KEST_RINT_TO_INT(name, rtype, type, reg)                                           \
  KEST_MATH_EXPORT rtype name(type x) noexcept {                                          \
    rtype r;                                                                                \
    type t;                                                                                \
    __asm__ __volatile__("frintx %" reg "1, %" reg "2\n\tfcvtzs %x0, %" reg "1"             \
                         : "=r"(r), "=&w"(t) : "w"(x));                                    \
    return r;                                                                              \
  }

extern "C" {
// The type and the register letter must agree, or the instruction would work at the wrong width.
KEST_UNARY(ceil, double, "d", "frintp")
KEST_UNARY(ceilf, float, "s", "frintp")
KEST_UNARY(floor, double, "d", "frintm")
KEST_UNARY(floorf, float, "s", "frintm")
KEST_UNARY(trunc, double, "d", "frintz")
KEST_UNARY(truncf, float, "s", "frintz")
KEST_UNARY(round, double, "d", "frinta")
KEST_UNARY(roundf, float, "s", "frinta")
KEST_UNARY_MODE(rint, double, "d", "frintx")
KEST_UNARY_MODE(rintf, float, "s", "frintx")
KEST_UNARY_MODE(nearbyint, double, "d", "frinti")
KEST_UNARY_MODE(nearbyintf, float, "s", "frinti")
KEST_UNARY(fabs, double, "d", "fabs")
KEST_UNARY(fabsf, float, "s", "fabs")
KEST_UNARY_MODE(sqrt, double, "d", "fsqrt")
KEST_UNARY_MODE(sqrtf, float, "s", "fsqrt")
KEST_BINARY(fmax, double, "d", "fmaxnm")
KEST_BINARY(fmaxf, float, "s", "fmaxnm")
KEST_BINARY(fmin, double, "d", "fminnm")
KEST_BINARY(fminf, float, "s", "fminnm")
KEST_RINT_TO_INT(lrint, long, double, "d")
KEST_RINT_TO_INT(lrintf, long, float, "s")
KEST_RINT_TO_INT(llrint, long long, double, "d")
KEST_RINT_TO_INT(llrintf, long long, float, "s")
KEST_TO_INT(lround, long, double, "d", "fcvtas")
KEST_TO_INT(lroundf, long, float, "s", "fcvtas")
KEST_TO_INT(llround, long long, double, "d", "fcvtas")
KEST_TO_INT(llroundf, long long, float, "s", "fcvtas")

KEST_MATH_EXPORT double fma(double x, double y, double z) noexcept {
  double r;
  // Computes x * y + z with a single rounding. With x = y = 1 + 2^-27 and z = -(1 + 2^-26) the
  // result is 2^-54; rounding the product first would give 0.
  __asm__ __volatile__("fmadd %d0, %d1, %d2, %d3" : "=w"(r) : "w"(x), "w"(y), "w"(z));
  return r;
}
KEST_MATH_EXPORT float fmaf(float x, float y, float z) noexcept {
  float r;
  // The %s operands round once, straight to float; going through a double sum could round twice.
  __asm__ __volatile__("fmadd %s0, %s1, %s2, %s3" : "=w"(r) : "w"(x), "w"(y), "w"(z));
  return r;
}
}

