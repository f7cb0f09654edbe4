// twalk and tdestroy: visiting and freeing a tsearch tree.
#include "search/search_core.h"

namespace kest {

namespace {

// Recursion is bounded by the tree's height (at most tree_max_height).
void walk(const tree_node *n, void (*action)(const void *, VISIT, int), int depth) {
  // A node of height 1 has no children and gets a single visit; a taller one gets three, even if
  // one child is absent. For a root holding just a left child the calls are root preorder 0, child
  // leaf 1, root postorder 0, root endorder 0.
  if (n->height == 1) {
    action(n, leaf, depth);
    return;
  }
  action(n, preorder, depth);
  if (n->left) walk(n->left, action, depth + 1);
  action(n, postorder, depth);
  if (n->right) walk(n->right, action, depth + 1);
  action(n, endorder, depth);
}

}  // namespace

void tree_walk(const tree_node *root, void (*action)(const void *, VISIT, int)) {
  if (root && action) walk(root, action, 0);
}

void tree_free(tree_node *root, void (*free_key)(void *)) {
  if (!root) return;
  // Both subtrees go first, because the node's links can't be read once it is freed.
  tree_free(root->left, free_key);
  tree_free(root->right, free_key);
  if (free_key) free_key(const_cast<void *>(root->key));
  free(root);
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {

KEST_EXPORT void twalk(const void *root, void (*action)(const void *, VISIT, int)) {
  kest::tree_walk(static_cast<const kest::tree_node *>(root), action);
}

KEST_EXPORT void tdestroy(void *root, void (*free_key)(void *)) {
  kest::tree_free(static_cast<kest::tree_node *>(root), free_key);
}

}
#endif
