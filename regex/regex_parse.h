// The compiler's stages over one syntax tree: the parser, the tag inserter, the expander of
// bounded repetitions, the position-set builder and the transition builder.
#pragma once

#include "regex/regex_core.h"

namespace kest {

struct regex_tree {
  regex_pool pool;             // the tree and its sets, freed at the end of regcomp
  regex_pool *lists = nullptr; // lists the finished automaton keeps
  work_stack stack;
  ast_node *root = nullptr;
  int num_positions = 0;
  bool have_backrefs = false;

  ast_node *node(ast_kind kind, void *obj);
  ast_node *literal(i64 lo, i64 hi, int position);
  ast_node *pair(ast_kind kind, ast_node *left, ast_node *right);
  ast_node *iteration(ast_node *arg, int min, int max);
};

// Parses the pattern into tree.root. Returns 0 or a REG_ error; *num_groups counts group 0.
int regex_parse(regex_tree &tree, const char *pattern, int cflags, int *num_groups);

// Inserts the tag literals and fills the automaton's tag directions and group table.
int regex_add_tags(regex_tree &tree, compiled_regex *re);

// Rewrites every bounded repetition as copies of its operand.
int regex_expand(regex_tree &tree, compiled_regex *re);

// Appends the end marker, computes nullable, firstpos and lastpos, and builds the transitions.
int regex_build_automaton(regex_tree &tree, compiled_regex *re);

}  // namespace kest
