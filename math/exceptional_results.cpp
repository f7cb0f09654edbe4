// The special results of the math functions, produced by real arithmetic so that the exception
// flags are raised exactly as the result requires: the operands are made opaque, so the compiler
// can neither fold them nor move them away from the result.
#include "math/math_internal.h"

namespace kest {

double math_divzero(u32 sign) { return opaque(sign ? -1.0 : 1.0) / 0.0; }
double math_invalid(double x) { return (x - x) / (x - x); }
double math_oflow(u32 sign) {
  double y = opaque(sign ? -0x1p769 : 0x1p769);
  return y * 0x1p769;
}
double math_uflow(u32 sign) {
  double y = opaque(sign ? -0x1p-767 : 0x1p-767);
  return y * 0x1p-767;
}
double math_check_uflow(double y) {
  // A tiny product that is exact raises nothing; multiplying a subnormal by itself raises
  // underflow (and inexact) without changing y.
  if ((asuint64(y) & 0x7ff0000000000000) == 0) force_eval(opaque(y) * y);
  return y;
}

float math_divzerof(u32 sign) { return opaque(sign ? -1.0f : 1.0f) / 0.0f; }
float math_invalidf(float x) { return (x - x) / (x - x); }
float math_oflowf(u32 sign) {
  float y = opaque(sign ? -0x1p97f : 0x1p97f);
  return y * 0x1p97f;
}
float math_uflowf(u32 sign) {
  float y = opaque(sign ? -0x1p-95f : 0x1p-95f);
  return y * 0x1p-95f;
}

ld_t math_divzerol(u32 sign) { return ld_t(sign ? -1 : 1) / opaque<ld_t>(0); }
ld_t math_invalidl(ld_t x) { return (x - x) / (x - x); }
ld_t math_oflowl(u32 sign) {
  ld_t y = opaque<ld_t>(sign ? -KEST_LD(0x1p10000) : KEST_LD(0x1p10000));
  return y * KEST_LD(0x1p10000);
}
ld_t math_uflowl(u32 sign) {
  ld_t y = opaque<ld_t>(sign ? -KEST_LD(0x1p-10000) : KEST_LD(0x1p-10000));
  return y * KEST_LD(0x1p-10000);
}

}  // namespace kest
