// Pure pieces of the runtime core: the error-message table, the auxiliary-vector table, the
// program-name rules and the static TLS layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "loader/tls.h"
#include "runtime/error_table.h"
#include "runtime/start.h"

using namespace kest;

// Offset 0 of the pool holds the default message, and EXPECT_STREQ reads only up to its
// terminator. The pool size is fixed here, so a changed message text that alters the total length
// has to change 1914 too.
TEST(ErrorTable, PoolAndOffsetsMatchTheMessages) {
  EXPECT_EQ(error_pool_size, 1914u);
  EXPECT_STREQ(error_message_table.pool, "No error information");
  for (const auto &m : error_messages) EXPECT_STREQ(error_message_text(m.number), m.text) << m.number;
}

// Gaps inside the number range (41, 109) and numbers outside it (-1, 1 << 30) both have to give
// the default text; -1 must never be used as an index.
TEST(ErrorTable, NumbersWithoutMessageShareTheDefault) {
  struct {
    int number;
    const char *text;
  } cases[] = {{0, "No error information"},  {41, "No error information"},
               {-1, "No error information"}, {132, "No error information"},
               {109, "No error information"}, {1 << 30, "No error information"},
               {95, "Not supported"},        {2, "No such file or directory"},
               {131, "State not recoverable"}, {122, "Quota exceeded"}};
  for (auto &c : cases) EXPECT_STREQ(error_message_text(c.number), c.text) << c.number;
  int with_message = 0;
  // An offset of 0 points at the default message, so counting the nonzero offsets counts the
  // numbers that have their own text.
  for (int i = 0; i < error_table_limit; ++i)
    if (error_message_table.offset[i] != 0) ++with_message;
  EXPECT_EQ(with_message, 92);
}

TEST(AuxTable, LaterEntriesWinAndLargeTypesAreSkipped) {
  // Pairs of type and value, ended by type 0. Type 6 comes twice and the second value, 16384, must
  // win.
  uptr auxv[] = {6, 4096, 25, 0x1000, 6, 16384, 38, 7, 1000, 9, 0, 0};
  uptr table[aux_table_size];
  fill_aux_table(auxv, table);
  EXPECT_EQ(table[6], 16384u);
  EXPECT_EQ(table[25], 0x1000u);
  // The local table starts uninitialised, so the zeros at 37 and 11, types absent from the list,
  // show that the fill clears it.
  EXPECT_EQ(table[37], 0u);
  EXPECT_EQ(table[11], 0u);
}

// A null argv0 falls back to execfn, and if that is 0 too, both names are empty strings, not null.
// The short name is what follows the last slash, hence "" for "dir/".
TEST(ProgramNames, Rules) {
  char path[] = "/usr/local/bin/tool";
  char plain[] = "tool";
  char slash_end[] = "dir/";
  char execfn[] = "/opt/x/run";
  struct {
    char *argv0;
    uptr execfn;
    const char *full, *short_name;
  } cases[] = {
      {path, 0, "/usr/local/bin/tool", "tool"},
      {plain, 0, "tool", "tool"},
      {slash_end, 0, "dir/", ""},
      {nullptr, (uptr)execfn, "/opt/x/run", "run"},
      {nullptr, 0, "", ""},
  };
  for (auto &c : cases) {
    program_names n = choose_program_names(c.argv0, c.execfn);
    EXPECT_STREQ(n.full, c.full);
    EXPECT_STREQ(n.short_name, c.short_name);
  }
}

namespace {
// Offsets and the module list accumulate in globals, so each TLS test must call this before
// assigning a module.
void reset_tls() {
  tls_state = {0, 16, 8, 0, nullptr};
  libc_globals.tls_module_list = nullptr;
}
}  // namespace

TEST(StaticTls, OneEightByteVariableFitsTheBuiltinArea) {
  reset_tls();
  alignas(8) static unsigned long image = 0x1122334455667788;
  tls_module m = {nullptr, &image, 8, 8, 8, 0};
  EXPECT_EQ(assign_tls_offset(&m, true), 1u);
  // The first block starts 16 bytes above the thread pointer and ends at 16 + 8 = 24.
  EXPECT_EQ(m.tp_offset, 16u);
  EXPECT_EQ(tls_state.tls_end_offset, 24u);
  recompute_tls_size();
  EXPECT_EQ(libc_globals.static_tls_size, 256u);
  EXPECT_LE(libc_globals.static_tls_size, builtin_tls_bytes);

  alignas(16) static unsigned char area[256];
  std::memset(area, 0, sizeof area);
  thread_descriptor *td = copy_tls_images(area);
  // The thread pointer is the address just past the descriptor.
  unsigned char *tp = (unsigned char *)(td + 1);
  EXPECT_EQ((uptr)tp % 8, 0u);
  EXPECT_EQ(std::memcmp(tp + 16, &image, 8), 0);
  ASSERT_NE(td->dtv_pointer, nullptr);
  // Slot 0 reads 1 with one module loaded; slot 1 points to the block of module id 1.
  EXPECT_EQ((uptr)td->dtv_pointer[0], 1u);
  EXPECT_EQ(td->dtv_pointer[1], tp + 16);
  EXPECT_LE((unsigned char *)(td->dtv_pointer + 2), area + sizeof area);
}

TEST(StaticTls, AlignedBlockRaisesAlignmentAndPlacesCongruently) {
  reset_tls();
  alignas(64) static unsigned char image[100];
  for (int i = 0; i < 100; ++i) image[i] = (unsigned char)i;
  // 100 image bytes in a block of 200, aligned to 64. The first free offset, 16, is therefore
  // raised to 64.
  tls_module m = {nullptr, image, 100, 200, 64, 0};
  assign_tls_offset(&m, true);
  EXPECT_EQ(m.tp_offset, 64u);
  recompute_tls_size();
  EXPECT_EQ(libc_globals.static_tls_align, 64u);
  EXPECT_GT(libc_globals.static_tls_size, builtin_tls_bytes);

  alignas(64) static unsigned char area[1024 + 64];
  std::memset(area, 0, sizeof area);
  unsigned char *base = area + 8;  // 8-aligned, not 64-aligned
  // The copy has to find an aligned thread pointer inside the area itself, so the computed size
  // must include slack for a base that is only 8-aligned.
  thread_descriptor *td = copy_tls_images(base);
  unsigned char *tp = (unsigned char *)(td + 1);
  EXPECT_EQ((uptr)tp % 64, 0u);
  EXPECT_GE((unsigned char *)td, base);
  unsigned char *block = tp + m.tp_offset;
  EXPECT_EQ((uptr)block % 64, 0u);
  EXPECT_EQ(std::memcmp(block, image, 100), 0);
  // Byte 150 lies past the 100 image bytes, in the part of the block that must read as zero.
  EXPECT_EQ(block[150], 0);
  EXPECT_LE(block + 200, (unsigned char *)td->dtv_pointer);
  // The two pointer slots end exactly at the end of the computed size, behind the block.
  EXPECT_EQ((unsigned char *)(td->dtv_pointer + 2), base + libc_globals.static_tls_size);
}
