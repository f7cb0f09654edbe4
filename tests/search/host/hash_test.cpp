// Host tests of the hash-table cores behind hcreate, hsearch and hdestroy (and their _r forms).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "search/search_core.h"

namespace {

using kest::hash_table;

// The key member of ENTRY is a plain char *, so the const of literals and c_str() has to be cast
// away.
ENTRY item(const char *key, void *data = nullptr) { return ENTRY{const_cast<char *>(key), data}; }

// The requested count is rounded up to a power of two, with 8 as the minimum: 9 gives 16, 1025
// gives 2048. The mask is one less than the number of entries.
TEST(HashTable, sizes_are_powers_of_two_of_at_least_eight) {
  struct {
    size_t nel, entries;
  } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 16}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
  for (auto &c : cases) {
    hash_table *t = nullptr;
    ASSERT_TRUE(kest::hash_table_create(&t, c.nel));
    EXPECT_EQ(t->mask + 1, c.entries) << c.nel;
    EXPECT_EQ(t->used, 0u);
    kest::hash_table_destroy(&t);
    // Destroying also nulls the caller's pointer.
    EXPECT_EQ(t, nullptr);
  }
}

// Eight entries may hold 8 - 8 / 4 = 6 keys, so the first six leave the size alone and the seventh
// forces the move to 16.
TEST(HashTable, a_table_of_eight_grows_at_the_seventh_key) {
  hash_table *t = nullptr;
  ASSERT_TRUE(kest::hash_table_create(&t, 0));
  const char *keys[] = {"a", "b", "c", "d", "e", "f", "g"};
  for (int i = 0; i < 6; ++i) ASSERT_NE(kest::hash_table_search(t, item(keys[i]), ENTER), nullptr);
  EXPECT_EQ(t->mask + 1, 8u);
  ENTRY *e = kest::hash_table_search(t, item(keys[6], (void *)7), ENTER);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(t->mask + 1, 16u);
  EXPECT_EQ(t->used, 7u);
  // The returned entry is the key's place in the new array.
  EXPECT_EQ(e, kest::hash_table_search(t, item("g"), FIND));
  EXPECT_EQ(e->data, (void *)7);
  for (const char *k : keys) EXPECT_NE(kest::hash_table_search(t, item(k), FIND), nullptr);
  kest::hash_table_destroy(&t);
}

TEST(HashTable, filled_far_beyond_its_first_size) {
  // 50000 keys exceed 49152, three quarters of 65536, so at least 131072 entries are needed. The
  // first three sizes must grow on the way; 100000 already rounds up to 131072.
  for (size_t initial : {0u, 100u, 4096u, 100000u}) {
    hash_table *t = nullptr;
    ASSERT_TRUE(kest::hash_table_create(&t, initial));
    std::vector<std::string> keys;
    // All strings exist before the first is entered, so the c_str() pointers handed to the table
    // stay valid while it is in use.
    for (int i = 0; i < 50000; ++i) keys.push_back("key-" + std::to_string(i * 7919));
    for (size_t i = 0; i < keys.size(); ++i) {
      // The data is the index plus one, which makes it non-null and different for each key.
      ENTRY *e = kest::hash_table_search(t, item(keys[i].c_str(), (void *)(i + 1)), ENTER);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->data, (void *)(i + 1));
      // The table is never more than three quarters full.
      ASSERT_LE(t->used, (t->mask + 1) - (t->mask + 1) / 4);
    }
    EXPECT_EQ(t->used, keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      ENTRY *e = kest::hash_table_search(t, item(keys[i].c_str()), FIND);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->data, (void *)(i + 1));
      EXPECT_STREQ(e->key, keys[i].c_str());
    }
    EXPECT_EQ(kest::hash_table_search(t, item("absent"), FIND), nullptr);
    // Entering an existing key returns its entry unchanged.
    ENTRY *e = kest::hash_table_search(t, item(keys[5].c_str(), (void *)99), ENTER);
    // keys[5] was entered with 5 + 1 = 6; the new 99 is dropped and the count stays the same.
    EXPECT_EQ(e->data, (void *)6);
    EXPECT_EQ(t->used, keys.size());
    kest::hash_table_destroy(&t);
  }
}

TEST(HashTable, keys_that_collide_in_the_low_bits) {
  // Keys whose hashes are equal modulo the table size probe along the triangular sequence.
  hash_table *t = nullptr;
  // The 40 keys stay below the limit of 48 for 64 entries, so growth does not spread them out.
  ASSERT_TRUE(kest::hash_table_create(&t, 64));
  std::vector<std::string> keys;
  // Distinct keys: "Az" to "Zz" for i below 26, then "Azz" to "Nzz".
  for (int i = 0; i < 40; ++i) keys.push_back(std::string(1, char('A' + i % 26)) + std::string(i / 26 + 1, 'z'));
  for (auto &k : keys) ASSERT_NE(kest::hash_table_search(t, item(k.c_str()), ENTER), nullptr);
  for (auto &k : keys) EXPECT_NE(kest::hash_table_search(t, item(k.c_str()), FIND), nullptr);
  kest::hash_table_destroy(&t);
}

// ENTER without a table fails with null and creates nothing; destroying a null table is allowed.
TEST(HashTable, no_table) {
  EXPECT_EQ(kest::hash_table_search(nullptr, item("x"), ENTER), nullptr);
  hash_table *t = nullptr;
  kest::hash_table_destroy(&t);
}

}  // namespace
