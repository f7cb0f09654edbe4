// Packed relative relocations (RELR): even entries name a word, odd entries are bit maps of the
// 63 words that follow. Pure: adds the bias to words in memory.
#include "loader/loader.h"

namespace kest {

void apply_relr_words(uptr bias, const u64 *table, usize size) {
  uptr *where = nullptr;
  for (usize i = 0; i < size / 8; ++i) {
    u64 entry = table[i];
    if ((entry & 1) == 0) {
      where = (uptr *)(bias + entry);
      *where++ += bias;
    } else {
      for (unsigned n = 1; n < 64; ++n)
        if ((entry >> n) & 1) where[n - 1] += bias;
      where += 63;
    }
  }
}

}  // namespace kest
