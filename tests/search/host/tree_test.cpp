// Host tests of the AVL tree cores behind tsearch, tfind, tdelete, twalk and tdestroy: random
// insertion and deletion sequences against std::set, with every node's height and balance checked.
#include <gtest/gtest.h>

#include <stdint.h>

#include <random>
#include <set>
#include <vector>

#include "search/search_core.h"

namespace {

using kest::tree_node;

// Orders the pointer values themselves as integers, so no key is ever dereferenced. It compares
// instead of subtracting, because a difference of two distant values could overflow.
int compare_ints(const void *a, const void *b) {
  intptr_t x = (intptr_t)a, y = (intptr_t)b;
  return x < y ? -1 : x > y;
}

// Packs an integer into the key pointer. The random test also draws 0, which becomes a null key
// that the tree has to store and find like any other.
const void *as_key(intptr_t v) { return (const void *)v; }

// Checks heights, the AVL balance and the order of the keys; appends the keys in order.
int check_subtree(const tree_node *n, std::vector<intptr_t> &keys) {
  // An empty subtree has height 0, so a leaf has height 1.
  if (!n) return 0;
  int l = check_subtree(n->left, keys);
  // Appending between the two recursive calls yields the keys in order, so a misplaced node shows
  // up as a mismatch in check_tree.
  keys.push_back((intptr_t)n->key);
  int r = check_subtree(n->right, keys);
  EXPECT_LE(std::abs(l - r), 1) << "unbalanced at key " << (intptr_t)n->key;
  // The height is computed from the children and returned in place of the stored one, so a stale
  // height is reported at its own node and does not upset the checks above it.
  int h = std::max(l, r) + 1;
  EXPECT_EQ(n->height, h) << "stale height at key " << (intptr_t)n->key;
  return h;
}

void check_tree(const tree_node *root, const std::set<intptr_t> &reference) {
  std::vector<intptr_t> keys;
  int h = check_subtree(root, keys);
  // The set iterates in ascending order without duplicates, so equality rules out lost, repeated
  // and misordered keys at once. A failed ASSERT leaves only this function, not the calling test.
  ASSERT_EQ(keys, std::vector<intptr_t>(reference.begin(), reference.end()));
  // An AVL tree of n nodes is at most 1.4405 log2(n + 2) levels high.
  EXPECT_LE(h, 1.4405 * std::log2(reference.size() + 2.0));
}

TEST(AvlTree, random_insertions_and_deletions_match_a_reference_set) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    tree_node *root = nullptr;
    std::set<intptr_t> reference;
    // With 64 possible keys, 4000 steps hit many duplicates and refill a small tree again and
    // again; with 5000 the tree grows much larger.
    int range = round < 10 ? 64 : 5000;
    for (int step = 0; step < 4000; ++step) {
      intptr_t k = rng() % range;
      // Two steps in three insert on average, so the tree tends to fill up while deletions keep
      // interrupting.
      if (rng() % 3) {
        tree_node *n = kest::tree_insert(as_key(k), &root, compare_ints);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ((intptr_t)n->key, k);
        // second is false when the key was already present; the insertion must then have returned
        // the existing node, which the lookup confirms.
        bool fresh = reference.insert(k).second;
        if (!fresh) {
          EXPECT_EQ(n, kest::tree_find(as_key(k), &root, compare_ints));
        }
      } else {
        void *parent = kest::tree_remove(as_key(k), &root, compare_ints);
        // erase returns how many keys it removed, 1 or 0, which decides whether the tree's removal
        // had to succeed.
        if (reference.erase(k)) {
          EXPECT_NE(parent, nullptr);
        } else {
          EXPECT_EQ(parent, nullptr);
        }
      }
      if (step % 97 == 0) check_tree(root, reference);
    }
    check_tree(root, reference);
    for (intptr_t k = 0; k < range; ++k) {
      tree_node *n = kest::tree_find(as_key(k), &root, compare_ints);
      EXPECT_EQ(n != nullptr, reference.count(k) == 1);
      if (n) {
        EXPECT_EQ((intptr_t)n->key, k);
      }
    }
    kest::tree_free(root, nullptr);
  }
}

TEST(AvlTree, ascending_insertions_stay_balanced_and_deletion_returns_the_parent) {
  tree_node *root = nullptr;
  std::set<intptr_t> reference;
  for (intptr_t k = 1; k <= 1 << 14; ++k) {
    kest::tree_insert(as_key(k), &root, compare_ints);
    reference.insert(k);
  }
  check_tree(root, reference);
  // 2^14 = 16384 nodes are one more than the 16383 that fit in 14 levels, so 15 is the least
  // possible height.
  EXPECT_EQ(root->height, 15);
  // Deleting a leaf returns its parent, whose key is one of the leaf's neighbours.
  intptr_t leaf_key = 1;
  void *parent = kest::tree_remove(as_key(leaf_key), &root, compare_ints);
  reference.erase(leaf_key);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ((intptr_t) static_cast<tree_node *>(parent)->key, 2);
  // Deleting the root returns a non-null pointer that is not a node.
  intptr_t root_key = (intptr_t)root->key;
  EXPECT_EQ(kest::tree_remove(as_key(root_key), &root, compare_ints), (void *)&root);
  reference.erase(root_key);
  check_tree(root, reference);
  // Absent keys change nothing.
  EXPECT_EQ(kest::tree_remove(as_key(-5), &root, compare_ints), nullptr);
  check_tree(root, reference);
  // Key 1 and the former root key are already gone, so those two removals must change nothing.
  for (intptr_t k = 1 << 14; k >= 1; --k) {
    kest::tree_remove(as_key(k), &root, compare_ints);
    reference.erase(k);
    if (k % 1000 == 0) check_tree(root, reference);
  }
  EXPECT_EQ(root, nullptr);
}

// A null pointer to the root is different from a root that is null: the first has nowhere to store
// a tree, the second is a valid empty tree.
TEST(AvlTree, null_root_pointer) {
  EXPECT_EQ(kest::tree_insert(as_key(1), nullptr, compare_ints), nullptr);
  EXPECT_EQ(kest::tree_find(as_key(1), nullptr, compare_ints), nullptr);
  EXPECT_EQ(kest::tree_remove(as_key(1), nullptr, compare_ints), nullptr);
  tree_node *root = nullptr;
  EXPECT_EQ(kest::tree_find(as_key(1), &root, compare_ints), nullptr);
  EXPECT_EQ(kest::tree_remove(as_key(1), &root, compare_ints), nullptr);
}

// Kept at file scope because the walk callback receives no context argument; a test clears it
// before each walk.
std::vector<std::pair<intptr_t, int>> visits;  // (key * 10 + kind, depth)

void record(const void *node, VISIT v, int depth) {
  visits.push_back({(intptr_t) static_cast<const tree_node *>(node)->key * 10 + v, depth});
}

TEST(AvlTree, walk_visits_inner_nodes_three_times_and_leaves_once) {
  tree_node *root = nullptr;
  visits.clear();
  kest::tree_insert(as_key(5), &root, compare_ints);
  kest::tree_walk(root, record);
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_EQ(visits[0], std::make_pair(intptr_t(5 * 10 + leaf), 0));
  kest::tree_insert(as_key(3), &root, compare_ints);
  kest::tree_insert(as_key(8), &root, compare_ints);
  // The tree is now 5 with children 3 and 8, and 9 to the right of 8. Node 8 has a single child,
  // yet it is no leaf and gets all three visits.
  kest::tree_insert(as_key(9), &root, compare_ints);
  visits.clear();
  kest::tree_walk(root, record);
  std::vector<std::pair<intptr_t, int>> expected = {
      {50 + preorder, 0},  {30 + leaf, 1}, {50 + postorder, 0}, {80 + preorder, 1},
      {80 + postorder, 1}, {90 + leaf, 2}, {80 + endorder, 1},  {50 + endorder, 0}};
  EXPECT_EQ(visits, expected);
  kest::tree_free(root, nullptr);
}

int freed_keys;
void free_key(void *key) {
  ++freed_keys;
  free(key);
}

TEST(AvlTree, destroy_frees_every_node_and_key) {
  tree_node *root = nullptr;
  auto compare_strings = [](const void *a, const void *b) { return strcmp((const char *)a, (const char *)b); };
  char name[16];
  for (int i = 0; i < 1000; ++i) {
    snprintf(name, sizeof name, "key%d", i);
    char *k = strdup(name);
    tree_node *n = kest::tree_insert(k, &root, compare_strings);
    // The names are all distinct, so each insertion makes a new node that holds the caller's
    // pointer, not a copy of the string.
    ASSERT_EQ(n->key, k);
  }
  freed_keys = 0;
  kest::tree_free(root, free_key);  // LeakSanitizer reports anything left
  EXPECT_EQ(freed_keys, 1000);
}

}  // namespace
