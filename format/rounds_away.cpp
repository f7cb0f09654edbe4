// The rounding decision shared by the printf engine and the number scanners.
#include "format/format.h"

namespace kest {

bool rounds_away(bool odd, int tail, bool negative) {
  // 2^53 has a spacing of 2 between neighbouring doubles, so adding 0.5, 1 or 1.5 to it (or to the
  // odd-mantissa 2^53 + 2) is an addition whose rounding behaves exactly like the rounding of the
  // digit string: below half, exactly half with a parity, above half.
  volatile double base = odd ? 0x1p53 + 2 : 0x1p53;
  double small = tail == 1 ? 0.5 : tail == 2 ? 1.0 : 1.5;
  double b = base;
  if (negative) b = -b, small = -small;
  volatile double sum = b + small;
  return sum != b;
}

}  // namespace kest
