// Host tests of the word-at-a-time scanning cores, under the sanitizers.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "string/string_core.h"

namespace {

TEST(StringScan, strlen_every_length_and_alignment) {
  alignas(16) char buf[300];
  for (unsigned align = 0; align < 16; ++align)
    for (unsigned len = 0; len < 260; ++len) {
      memset(buf, 'x', sizeof buf);
      buf[align + len] = 0;
      ASSERT_EQ(kest::strlen(buf + align), len) << align << " " << len;
    }
}

}  // namespace
