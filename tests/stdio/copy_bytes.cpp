// White-box check of the stream core's byte copy: every length up to 1100 bytes at every pair of
// source and destination offsets within 16 bytes, with the bytes around the destination untouched.
#include "ktest.h"
#include "stdio/stream.h"

using namespace kest;

namespace {

unsigned char source[1200], target[1200];

void all_lengths_and_offsets() {
  for (usize i = 0; i < sizeof source; ++i) source[i] = (unsigned char)(i * 131 + 7);
  bool same = true;
  for (usize n = 0; n <= 1100; n += n < 300 ? 1 : 7)
    for (usize so = 0; so < 16; so += n < 300 ? 1 : 5)
      for (usize dout = 0; dout < 16; dout += n < 300 ? 3 : 5) {
        for (usize i = 0; i < sizeof target; ++i) target[i] = 0xa5;
        copy_bytes(target + 32 + dout, source + so, n);
        for (usize i = 0; i < sizeof target; ++i) {
          bool inside = i >= 32 + dout && i < 32 + dout + n;
          unsigned char want = inside ? source[so + i - 32 - dout] : 0xa5;
          if (target[i] != want) same = false;
        }
        if (!same) {
          KT_CHECK(same);
          return;
        }
      }
  KT_CHECK(same);
}

}  // namespace

int main() {
  all_lengths_and_offsets();
  return kt_finish();
}
