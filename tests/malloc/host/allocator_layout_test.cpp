// The allocator's pure core on the host: size classes, slot placement, the size tail, pointer
// validation against hand-built slabs and descriptor pages, and the sizing of new slabs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "malloc/allocator.h"
#include "runtime/force_crash.h"

using namespace kest;

namespace {
struct crashed {};
}  // namespace

// Every consistency failure ends in force_crash; on the host it becomes an exception to catch.
void kest::force_crash() { throw crashed{}; }

namespace {

u32 plain_class_search(usize n) {
  for (u32 c = 0; c < size_class_count; ++c)
    if (16u * size_class_table[c] >= n + 4) return c;
  return 99;
}

TEST(SizeClass, MatchesThePlainSearchForEverySize) {
  for (usize n = 0; n <= direct_map_threshold; ++n) ASSERT_EQ(class_for_size(n), plain_class_search(n)) << n;
}

TEST(SizeClass, Boundaries) {
  struct {
    usize n;
    u32 c;
  } cases[] = {{0, 0}, {12, 0}, {13, 1}, {28, 1}, {29, 2}, {156, 9}, {157, 10}, {1004, 19}, {1005, 20}, {131051, 47}};
  for (auto &t : cases) EXPECT_EQ(class_for_size(t.n), t.c) << t.n;
}

// A slab of one class built in host memory, its descriptor on an aligned descriptor page.
struct fake_slab {
  static constexpr u64 check = 0x5eed5eed12345678ull;
  descriptor_page *page;
  slab_descriptor *g;
  u8 *memory;

  fake_slab(u32 c, u32 count, u32 map_pages = 0) {
    page = static_cast<descriptor_page *>(std::aligned_alloc(4096, 4096));
    std::memset(page, 0, 4096);
    page->check_value = check;
    g = &page->records[3];
    usize bytes = map_pages ? map_pages * 4096 : 16 + count * class_slot_bytes(c);
    memory = static_cast<u8 *>(std::aligned_alloc(4096, align_up(bytes, 4096)));
    std::memset(memory, 0, align_up(bytes, 4096));
    g->slab = memory;
    g->top_index = count - 1;
    g->class_index = c;
    g->releasable = 1;
    g->map_pages = map_pages;
    g->returned_mask = 0;
    *reinterpret_cast<slab_descriptor **>(memory) = g;
  }
  ~fake_slab() {
    std::free(memory);
    std::free(page);
  }
  u8 *place(u32 i, usize n, u32 counter) { return place_slot(g, i, n, counter); }
};

TEST(SlotPlacement, ConsecutiveUsesMoveThroughTheSlack) {
  fake_slab s(10, 4);  // 192-byte slots: an 8-byte request leaves 11 spare units
  std::vector<usize> offsets;
  for (int use = 0; use < 14; ++use) {
    u8 *p = s.place(1, 8, 0);
    u8 *start = slab_storage(s.g) + 192;
    offsets.push_back((usize)(p - start) / 16);
    EXPECT_EQ(lookup_descriptor_checked(p, fake_slab::check), s.g);
    EXPECT_EQ(read_nominal_size(p, slot_end(s.g, 1)), 8u);
    // free's overwrite of the header
    header_index_byte(p) = freed_index_byte;
    header_unit_offset(p) = 0;
  }
  // A fresh slot starts at the counter; each reuse one unit further in, wrapping within the slack.
  std::vector<usize> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1};
  EXPECT_EQ(offsets, expected);
}

TEST(SlotPlacement, CounterIsFoldedIntoTheSlack) {
  struct {
    usize n;
    u32 counter;
    usize offset;
  } cases[] = {
      {8, 5, 5},      // within the slack of 11
      {8, 13, 0},     // 13 & 15 = 13 > 11 → 13 - 12 = 1? no: see below
      {180, 77, 0},   // no slack at all
      {100, 300, 4},  // counter taken modulo 256: 44 & 7 = 4, slack 5
  };
  // slack 11 → mask 15: 13 & 15 = 13, still > 11, so 13 - 12 = 1.
  cases[1].offset = 1;
  for (auto &t : cases) {
    fake_slab s(10, 2);
    u8 *p = s.place(0, t.n, t.counter);
    EXPECT_EQ((usize)(p - slab_storage(s.g)) / 16, t.offset) << t.n << " " << t.counter;
    EXPECT_EQ(read_nominal_size(p, slot_end(s.g, 0)), t.n);
    if (t.offset) {
      EXPECT_EQ(header_index_byte(slab_storage(s.g)), slot_start_marker);
      EXPECT_EQ(header_unit_offset(slab_storage(s.g)), t.offset);
    }
  }
}

TEST(NominalSize, TailCodesAndTheirChecks) {
  for (usize n : {0, 1, 150, 183, 184, 185, 186, 187, 188}) {
    fake_slab s(10, 1);
    u8 *p = s.place(0, n, 0);
    u8 *end = slot_end(s.g, 0);
    usize r = (usize)(end - p) - n;
    EXPECT_EQ(header_tail_code(p), r >= 5 ? 5u : r) << n;
    EXPECT_EQ(read_nominal_size(p, end), n);
    if (r) {
      // One byte written past the requested size is seen.
      p[n] = 0x41;
      EXPECT_THROW(read_nominal_size(p, end), crashed) << n;
      p[n] = 0;
    }
    end[0] = 1;  // the check byte
    EXPECT_THROW(read_nominal_size(p, end), crashed) << n;
    end[0] = 0;
    record_nominal_size(p, end, n / 2);
    EXPECT_EQ(read_nominal_size(p, end), n / 2);
  }
}

TEST(NominalSize, DamagedLongTailIsSeen) {
  fake_slab s(12, 1);  // 288-byte slot
  u8 *p = s.place(0, 10, 0);
  u8 *end = slot_end(s.g, 0);
  *reinterpret_cast<u32 *>(end - 4) = 3;  // a long tail below 5
  EXPECT_THROW(read_nominal_size(p, end), crashed);
  *reinterpret_cast<u32 *>(end - 4) = 100000;  // beyond the slot
  EXPECT_THROW(read_nominal_size(p, end), crashed);
}

TEST(Lookup, EachInconsistencyEndsTheProcess) {
  // Each damage returns the pointer to hand to the lookup.
  struct attack {
    const char *what;
    u8 *(*damage)(fake_slab &, u8 *p);
  } attacks[] = {
      {"misaligned", [](fake_slab &, u8 *p) { return p + 8; }},
      {"slot already returned", [](fake_slab &s, u8 *p) { s.g->returned_mask = 2; return p; }},
      {"slot already ready", [](fake_slab &s, u8 *p) { s.g->ready_mask = 2; return p; }},
      {"index above top", [](fake_slab &, u8 *p) { header_index_byte(p) = 7; return p; }},
      {"offset outside its slot", [](fake_slab &s, u8 *) {
         u8 *q = slab_storage(s.g) + 32;  // inside slot 0, claiming to be slot 1
         header_unit_offset(q) = 2;
         header_index_byte(q) = 1;
         return q;
       }},
      {"slab field does not lead back", [](fake_slab &s, u8 *p) { s.g->slab += 16; return p; }},
      {"wrong check word", [](fake_slab &s, u8 *p) { s.page->check_value ^= 1; return p; }},
      {"wide flag with a 16-bit offset", [](fake_slab &, u8 *p) { header_wide_flag(p) = 1; return p; }},
      {"unknown class", [](fake_slab &s, u8 *p) { s.g->class_index = 50; return p; }},
  };
  for (auto &a : attacks) {
    fake_slab s(10, 4);
    u8 *p = s.place(1, 20, 3);
    EXPECT_EQ(lookup_descriptor_checked(p, fake_slab::check), s.g);
    u8 *q = a.damage(s, p);
    EXPECT_THROW(lookup_descriptor_checked(q, fake_slab::check), crashed) << a.what;
  }
}

TEST(Lookup, AFreedHeaderFailsAgain) {
  // free overwrites the header with index 31 and offset 0: the walk leads to the slab start (for an
  // undisplaced first slot) and the index is out of range.
  fake_slab s(10, 4);
  u8 *p = s.place(0, 20, 0);
  ASSERT_EQ(p, slab_storage(s.g));
  header_index_byte(p) = freed_index_byte;
  header_unit_offset(p) = 0;
  EXPECT_THROW(lookup_descriptor_checked(p, fake_slab::check), crashed);
  fake_slab full(10, 32);
  p = full.place(0, 20, 0);
  header_index_byte(p) = freed_index_byte;
  header_unit_offset(p) = 0;
  EXPECT_THROW(lookup_descriptor_checked(p, fake_slab::check), crashed);
}

TEST(Lookup, WideOffsetsAndMappedLimits) {
  fake_slab s(direct_map_class, 1, 300);
  u8 *p = s.place(0, 100000, 0);
  EXPECT_EQ(lookup_descriptor_checked(p, fake_slab::check), s.g);
  // An aligned pointer more than 0x10000 units in keeps its offset in the wide field.
  u8 *far = slab_storage(s.g) + 0x10000 * 16 + 4096;
  header_unit_offset(far) = 0;
  header_wide_offset(far) = (u32)((far - slab_storage(s.g)) / 16);
  header_wide_flag(far) = 1;
  header_index_byte(far) = 0;
  s.g->map_pages = 300;
  EXPECT_EQ(lookup_descriptor_checked(far, fake_slab::check), s.g);
  s.g->map_pages = 200;  // the offset no longer lies inside the mapping
  EXPECT_THROW(lookup_descriptor_checked(far, fake_slab::check), crashed);
  s.g->map_pages = 300;
  header_wide_offset(far) = 0xFFFF;  // a wide offset must need the wide field
  EXPECT_THROW(lookup_descriptor_checked(far, fake_slab::check), crashed);
}

TEST(SlabSizing, SmallClassesFollowUsage) {
  struct {
    u32 c;
    usize usage;
    u32 count;
  } cases[] = {{0, 0, 30},  {1, 0, 15},  {1, 59, 15}, {1, 60, 15}, {1, 124, 31}, {3, 27, 7},
               {3, 28, 7}, {3, 124, 31}, {6, 0, 4},  {8, 56, 14}, {8, 112, 28}};
  for (auto &t : cases) EXPECT_EQ(initial_slot_count(t.c, t.usage, 4096), t.count) << t.c << " " << t.usage;
}

TEST(SlabSizing, MediumClassesHalveWhileLittleUsed) {
  struct {
    u32 c;
    usize usage;
    u32 count;
  } cases[] = {{9, 0, 3},   {9, 1000, 24},  {10, 0, 5},     {10, 96, 20},  {11, 0, 2},    {12, 0, 7},
               {12, 127, 28}, {12, 111, 14}, {47, 1000, 8}, {43, 1000, 16}, {44, 0, 7}, {39, 0, 1}};
  for (auto &t : cases) EXPECT_EQ(initial_slot_count(t.c, t.usage, 4096), t.count) << t.c << " " << t.usage;
  // One slot becomes two when two still fit in half a page.
  EXPECT_EQ(initial_slot_count(23, 0, 65536), 2u);
}

TEST(SlabSizing, MappedSlabsShrinkForLightUseAndLoneRequests) {
  // Class 36 (18704-byte slots), 28 slots would be 512 KiB: with no usage it drops to three.
  slab_plan a = plan_mapped_slab(36, 7, 0, 18000, 4096, false);
  EXPECT_EQ(a.count, 1u);  // a lone request of 18000 bytes: 20 KiB just for it
  EXPECT_EQ(a.needed, 20480u);
  slab_plan b = plan_mapped_slab(36, 7, 0, 18000, 4096, true);  // bouncing: no reduction
  EXPECT_EQ(b.count, 7u);
  EXPECT_EQ(b.needed, align_up(7 * 18704 + 16, 4096));
  slab_plan c = plan_mapped_slab(37, 24, 1000, 20000, 4096, false);  // well used: unchanged
  EXPECT_EQ(c.count, 24u);
  // A request far below the slot gets a reduced single-slot mapping.
  slab_plan d = plan_mapped_slab(47, 8, 100, 66000, 4096, false);
  EXPECT_EQ(d.count, 8u);
  slab_plan e = plan_mapped_slab(47, 2, 0, 66000, 4096, false);
  EXPECT_EQ(e.count, 1u);
  EXPECT_EQ(e.needed, align_up(66020, 4096));
}

TEST(Activation, EndsAtTheNext4096ByteBoundary) {
  // 1024-byte slots after a 16-byte header: slots 0-2 end in the first block, 3 crosses it.
  EXPECT_EQ(activation_count(2, 1008, 27), 4u);
  EXPECT_EQ(activation_count(0, 128, 30), 31u);  // 16 + 31 * 128 < 4096 ... capped by top
  EXPECT_EQ(activation_count(30, 128, 30), 31u);
  EXPECT_EQ(activation_count(3, 2032, 31), 6u);  // slot 5 (ending at 12208) still ends in block 2
}

}  // namespace
