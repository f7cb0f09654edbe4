// tsearch, tfind and tdelete: an AVL tree of the caller's keys.
//
// The walk down keeps the links it followed, so that rebalancing can go back up without parent
// pointers; it stops at the first node whose height comes out unchanged, since nothing above it
// can change either.
#include "search/search_core.h"

namespace kest {

namespace {

inline int height(const tree_node *n) { return n ? n->height : 0; }

inline void update_height(tree_node *n) {
  int l = height(n->left), r = height(n->right);
  n->height = (l > r ? l : r) + 1;
}

tree_node *rotate_right(tree_node *n) {
  tree_node *l = n->left;
  n->left = l->right;
  l->right = n;
  update_height(n);
  update_height(l);
  return l;
}

tree_node *rotate_left(tree_node *n) {
  tree_node *r = n->right;
  n->right = r->left;
  r->left = n;
  update_height(n);
  update_height(r);
  return r;
}

// Restores the balance of the subtree held by *link, whose children are balanced and differ in
// height by at most two. Returns whether the subtree's height changed.
bool rebalance(tree_node **link) {
  tree_node *n = *link;
  int before = n->height;
  int l = height(n->left), r = height(n->right);
  if (l - r > 1) {
    if (height(n->left->right) > height(n->left->left)) n->left = rotate_left(n->left);
    n = *link = rotate_right(n);
  } else if (r - l > 1) {
    if (height(n->right->left) > height(n->right->right)) n->right = rotate_right(n->right);
    n = *link = rotate_left(n);
  } else {
    n->height = (l > r ? l : r) + 1;
  }
  return n->height != before;
}

// Rebalances the subtrees held by path[top], path[top - 1], ..., path[0] until one keeps its height.
void rebalance_path(tree_node **const *path, int top) {
  for (int i = top; i >= 0; --i)
    if (!rebalance(path[i])) break;
}

}  // namespace

tree_node *tree_find(const void *key, tree_node *const *root, tree_compare cmp) {
  if (!root) return nullptr;
  for (tree_node *n = *root; n;) {
    int sign = cmp(key, n->key);
    if (sign == 0) return n;
    n = sign < 0 ? n->left : n->right;
  }
  return nullptr;
}

tree_node *tree_insert(const void *key, tree_node **root, tree_compare cmp) {
  if (!root) return nullptr;
  tree_node **path[tree_max_height + 1];
  int depth = 0;
  tree_node **link = root;
  path[depth++] = link;
  while (tree_node *n = *link) {
    int sign = cmp(key, n->key);
    if (sign == 0) return n;
    link = sign < 0 ? &n->left : &n->right;
    path[depth++] = link;
  }
  auto *node = static_cast<tree_node *>(malloc(sizeof(tree_node)));
  if (!node) return nullptr;
  *node = {key, nullptr, nullptr, 1};
  *link = node;
  rebalance_path(path, depth - 2);
  return node;
}

// Returns the deleted node's parent; for the root, root itself (not a node, but not null either).
void *tree_remove(const void *key, tree_node **root, tree_compare cmp) {
  if (!root) return nullptr;
  tree_node **path[tree_max_height + 1];
  int depth = 0;
  tree_node **link = root;
  void *parent = root;
  path[depth++] = link;
  for (;;) {
    tree_node *n = *link;
    if (!n) return nullptr;
    int sign = cmp(key, n->key);
    if (sign == 0) break;
    parent = n;
    link = sign < 0 ? &n->left : &n->right;
    path[depth++] = link;
  }
  tree_node *found = *link;
  if (found->left) {
    // The rightmost node of the left subtree gives its key to the found node and leaves.
    tree_node **r = &found->left;
    path[depth++] = r;
    while ((*r)->right) {
      r = &(*r)->right;
      path[depth++] = r;
    }
    tree_node *gone = *r;
    found->key = gone->key;
    *r = gone->left;
    free(gone);
  } else {
    *link = found->right;
    free(found);
  }
  // The link that held the removed node now holds a balanced subtree; rebalance above it.
  rebalance_path(path, depth - 2);
  return parent;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
using kest::tree_node;

extern "C" {

KEST_EXPORT void *tsearch(const void *key, void **rootp, int (*cmp)(const void *, const void *)) {
  return kest::tree_insert(key, reinterpret_cast<tree_node **>(rootp), cmp);
}

KEST_EXPORT void *tfind(const void *key, void *const *rootp, int (*cmp)(const void *, const void *)) {
  return kest::tree_find(key, reinterpret_cast<tree_node *const *>(rootp), cmp);
}

KEST_EXPORT void *tdelete(const void *__restrict key, void **__restrict rootp,
                          int (*cmp)(const void *, const void *)) {
  return kest::tree_remove(key, reinterpret_cast<tree_node **>(rootp), cmp);
}

}
#endif
