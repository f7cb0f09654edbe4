// regcomp, regfree: compiling a regular expression into a tagged automaton, and releasing it.
#include "regex/regex_parse.h"

#ifndef KEST_HOST_TEST
#include "support/export.h"
#endif

namespace kest {

// Turns a pattern into a tagged automaton held by preg, or leaves preg empty and returns an error
// code. The parsed tree goes through tagging, expansion and automaton building in that order, each
// stage running only while err is zero. The result starts zeroed, so regex_free can release it
// after a failure at any stage, and a second release finds a null pointer and returns.
int regex_compile(regex_t *preg, const char *pattern, int cflags) {
  preg->re_nsub = 0;
  preg->__compiled = nullptr;
  auto *re = static_cast<compiled_regex *>(calloc(1, sizeof(compiled_regex)));
  if (!re) return REG_ESPACE;
  re->cflags = cflags;
  preg->__compiled = re;

  regex_tree tree;
  tree.lists = &re->lists;
  int groups = 0;
  int err = regex_parse(tree, pattern, cflags, &groups);
  if (!err) {
    // groups includes the whole match, so three groups give a re_nsub of 2.
    preg->re_nsub = usize(groups - 1);
    re->num_submatches = usize(groups);
    re->have_backrefs = tree.have_backrefs;
    re->submatch_data = static_cast<submatch_info *>(calloc(usize(groups), sizeof(submatch_info)));
    if (!re->submatch_data) err = REG_ESPACE;
  }
  if (!err) {
    for (int i = 0; i < groups; ++i) re->submatch_data[i].so_tag = re->submatch_data[i].eo_tag = -1;
    // Without submatches and back-references the automaton needs no tags at all.
    if (!(cflags & REG_NOSUB) || tree.have_backrefs) {
      err = regex_add_tags(tree, re);
    } else {
      // num_tags is still 0 from calloc here; the single element makes the array non-null.
      re->tag_directions = static_cast<int *>(calloc(1, sizeof(int)));
      if (!re->tag_directions) err = REG_ESPACE;
    }
  }
  if (!err) err = regex_expand(tree, re);
  if (!err) err = regex_build_automaton(tree, re);
  // The tree goes away on success and failure alike, so whatever the automaton keeps must live in
  // re or re->lists.
  tree.pool.destroy();
  tree.stack.destroy();
  if (err) {
    regex_free(preg);
    preg->re_nsub = 0;
  }
  return err;
}

void regex_free(regex_t *preg) {
  auto *re = static_cast<compiled_regex *>(preg->__compiled);
  if (!re) return;
  preg->__compiled = nullptr;
  free(re->transitions);
  free(re->initial);
  free(re->submatch_data);
  free(re->tag_directions);
  re->lists.destroy();
  free(re);
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT int regcomp(regex_t *__restrict preg, const char *__restrict pattern, int cflags) {
  return kest::regex_compile(preg, pattern, cflags);
}

extern "C" KEST_EXPORT void regfree(regex_t *preg) { kest::regex_free(preg); }
#endif
