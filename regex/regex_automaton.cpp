// From syntax tree to automaton: tags, expansion of bounded repetitions, position sets and the
// transition table. Every walk over the tree runs on the explicit work stack.
#include "regex/regex_parse.h"

namespace kest {

namespace {

// ---- Tags -------------------------------------------------------------------------------------

enum tag_op : uptr { op_recurse, op_after_group, op_set_count, op_cat_after_left, op_iter_after,
                     op_union_after_left, op_union_after_right };

// Gives tag numbers to the places where group boundaries must be recorded. Boundaries collect in
// regset until something that consumes, repeats or branches follows, and one tag then serves them
// all. The counting pass leaves the tree's shape alone and fills in num_tags; the placing pass
// needs those counts to hand out the final numbers.
struct tagger {
  regex_tree &tree;
  compiled_regex *re;
  bool placing;  // false: the counting pass
  // tag is the number the next placed tag gets, and next_tag the one handed out after it. They
  // need not be adjacent, because catenations and alternations reserve numbers.
  int tag = 0, next_tag = 1, direction = tag_minimize, count = 0;
  // Pending boundaries: 2 * g is the start of group g and 2 * g + 1 its end, so 5 means the end of
  // group 2. Entries below regset_base are hidden while a right alternative is walked.
  int *regset = nullptr;
  usize regset_size = 0, regset_base = 0;
  int *parents = nullptr;
  usize num_parents = 0;
  bool broken = false;

  ast_node *tag_literal(int t) { return tree.literal(literal_tag, t, -1); }

  // Gives the current tag its direction and the pending boundaries, then moves to the next number.
  void take_tag() {
    if (placing) {
      if (tag >= re->num_tags) {
        broken = true;
      } else {
        re->tag_directions[tag] = direction;
        for (usize i = regset_base; i < regset_size; ++i) {
          int e = regset[i];
          if (e & 1)
            re->submatch_data[e / 2].eo_tag = tag;
          else
            re->submatch_data[e / 2].so_tag = tag;
        }
      }
    }
    regset_size = regset_base;
    ++count;
    tag = next_tag++;
  }

  // Turns n into catenation(TAG, old content of n).
  void place_before(ast_node *n) {
    // n itself is rewritten because its parent points at it. The counting pass skips the rewrite
    // but still takes the tag, so both passes count alike.
    if (placing) {
      ast_node *moved = tree.pool.make<ast_node>();
      auto *p = tree.pool.make<ast_pair>();
      ast_node *t = tag_literal(tag);
      // The tag is taken even when allocation fails, and the walk goes on; regex_add_tags reports
      // the failure through pool.failed.
      if (!moved || !p || !t) return take_tag();
      *moved = *n;
      // The group stays with n, so the moved node must not announce it a second time.
      moved->submatch_id = -1;
      p->left = t;
      p->right = moved;
      n->kind = ast_kind::catenation;
      n->obj = p;
    }
    take_tag();
  }

  bool pending() const { return regset_size > regset_base; }

  // Operands go on in reverse so that run pops op, a, b, c. Every operation fills four slots, even
  // when it needs fewer operands.
  bool push_op(tag_op op, uptr a = 0, uptr b = 0, uptr c = 0) {
    return tree.stack.push(c) && tree.stack.push(b) && tree.stack.push(a) && tree.stack.push(op);
  }

  // Follow-up work is pushed before the subtree it waits for, since the stack is last in, first
  // out. A group's end is therefore noted after its children, and op_set_count runs after that.
  int run() {
    work_stack &st = tree.stack;
    st.size = 0;
    if (!push_op(op_recurse, uptr(tree.root))) return REG_ESPACE;
    while (st.size) {
      auto op = tag_op(st.pop());
      uptr a = st.pop(), b = st.pop(), c = st.pop();
      switch (op) {
        case op_recurse: {
          auto *n = reinterpret_cast<ast_node *>(a);
          // Saves the count on entry; the difference at op_set_count is the number of tags in this
          // subtree, including one placed in front of it.
          if (!placing && !push_op(op_set_count, a, uptr(count))) return REG_ESPACE;
          if (n->submatch_id >= 0) {
            int g = n->submatch_id;
            regset[regset_size++] = 2 * g;
            // The list names the enclosing groups from the outside in: a group inside groups 0 and
            // 1 gets {0, 1, -1}. An outermost group keeps a null list.
            if (placing && num_parents) {
              int *copy = re->lists.make<int>(num_parents + 1);
              if (copy) {
                memcpy(copy, parents, num_parents * sizeof(int));
                copy[num_parents] = -1;
              }
              re->submatch_data[g].parents = copy;
            }
            parents[num_parents++] = g;
            if (!push_op(op_after_group, uptr(g))) return REG_ESPACE;
          }
          switch (n->kind) {
            case ast_kind::literal: {
              auto *l = static_cast<ast_literal *>(n->obj);
              // Tags, assertions and empty literals consume nothing, so boundaries stay pending
              // across them.
              if ((l->code_min >= 0 || l->code_min == literal_backref) && pending()) place_before(n);
              break;
            }
            case ast_kind::catenation: {
              auto *p = static_cast<ast_pair *>(n->obj);
              // When both sides hold tags, the right side's first number comes before the left
              // side's later ones. Say tag is 0, next_tag 1, and the sides hold 2 and 1 tags:
              // restore is 3 and 1 is reserved, so the left takes 0 and 2, the right takes 1, and
              // 3 comes next.
              int restore = next_tag + p->left->num_tags;
              int reserved = -1;
              if (p->left->num_tags > 0 && p->right->num_tags > 0) reserved = next_tag++;
              // reserved is passed plus one, so that 0 can mean nothing was reserved.
              if (!push_op(op_recurse, uptr(p->right)) ||
                  !push_op(op_cat_after_left, uptr(restore), uptr(reserved + 1)) ||
                  !push_op(op_recurse, uptr(p->left)))
                return REG_ESPACE;
              break;
            }
            case ast_kind::iteration: {
              auto *it = static_cast<ast_iteration *>(n->obj);
              // The iteration was read from n->obj beforehand, because the placing pass replaces
              // n->obj in this call.
              if (pending()) place_before(n);
              direction = tag_minimize;
              if (!push_op(op_iter_after) || !push_op(op_recurse, uptr(it->arg))) return REG_ESPACE;
              break;
            }
            case ast_kind::alternation: {
              auto *p = static_cast<ast_pair *>(n->obj);
              int left_tag, right_tag;
              // With groups inside, each branch gets a closing tag numbered before the tags within
              // the branches. With boundaries pending, tag 0 and next_tag 1, place_before uses 0,
              // left_tag is 1, right_tag is 2, and the walk goes on with tag 3.
              if (pending()) {
                left_tag = next_tag;
                right_tag = next_tag + 1;
              } else {
                left_tag = tag;
                right_tag = next_tag;
              }
              bool groups = n->num_submatches > 0;
              if (pending()) place_before(n);
              if (groups) {
                next_tag += 1;
                tag = next_tag++;
              }
              // Two tag numbers share one operand and the top bit of the next holds the groups
              // flag, so uptr must have 64 bits.
              if (!push_op(op_union_after_right, uptr(p), uptr(left_tag) | (uptr(right_tag) << 32),
                           regset_base | (uptr(groups) << 63)) ||
                  !push_op(op_recurse, uptr(p->right)) || !push_op(op_union_after_left, regset_base) ||
                  !push_op(op_recurse, uptr(p->left)))
                return REG_ESPACE;
              break;
            }
          }
          break;
        }
        case op_after_group:
          regset[regset_size++] = 2 * int(a) + 1;
          --num_parents;
          break;
        case op_set_count:
          reinterpret_cast<ast_node *>(a)->num_tags = count - int(b);
          break;
        case op_cat_after_left:
          next_tag = int(a);
          if (b) tag = int(b) - 1;
          break;
        case op_iter_after:
          direction = tag_maximize;
          break;
        case op_union_after_left:
          // Boundaries still pending after the left alternative are not for tags in the right one.
          regset_base = regset_size;
          break;
        case op_union_after_right: {
          auto *p = reinterpret_cast<ast_pair *>(a);
          // Restoring the base makes boundaries left over from both branches pending again, for
          // whatever follows the alternation.
          regset_base = c & ~(uptr(1) << 63);
          if (c >> 63) {
            int tags[2] = {int(b & 0xFFFFFFFF), int(b >> 32)};
            ast_node **sides[2] = {&p->left, &p->right};
            for (int i = 0; i < 2; ++i) {
              if (placing) {
                if (tags[i] >= re->num_tags) {
                  broken = true;
                } else {
                  // Set directly and not through take_tag, because these numbers were set aside
                  // when the alternation was entered.
                  re->tag_directions[tags[i]] = tag_maximize;
                  *sides[i] = tree.pair(ast_kind::catenation, *sides[i], tag_literal(tags[i]));
                  if (!*sides[i]) return REG_ESPACE;
                }
              }
              ++count;
            }
          }
          direction = tag_maximize;
          break;
        }
      }
      if (st.failed) return REG_ESPACE;
    }
    if (placing) {
      // Boundaries still pending here lie where the match ends, so they share the number of the
      // end tag. In (a)|b the end of the group is one of them.
      for (usize i = 0; i < regset_size; ++i) {
        int e = regset[i];
        if (e & 1)
          re->submatch_data[e / 2].eo_tag = tag;
        else
          re->submatch_data[e / 2].so_tag = tag;
      }
    }
    return 0;
  }
};

}  // namespace

// Runs the tagger twice over the same tree. The first run yields the number of tags, which sizes
// tag_directions; the second rewrites nodes and fills in directions and boundaries.
int regex_add_tags(regex_tree &tree, compiled_regex *re) {
  usize groups = re->num_submatches;
  // A group enters regset at most twice, for its start and its end, so groups * 2 entries are
  // enough.
  auto *regset = tree.pool.make<int>(groups * 2 + 1);
  auto *parents = tree.pool.make<int>(groups + 1);
  if (!regset || !parents) return REG_ESPACE;

  tagger counter{tree, re, false};
  counter.regset = regset;
  counter.parents = parents;
  if (int e = counter.run()) return e;

  re->num_tags = counter.count;
  re->end_tag = counter.count;
  // The extra element belongs to the end tag, whose number equals num_tags.
  re->tag_directions = static_cast<int *>(malloc(sizeof(int) * usize(counter.count + 1)));
  if (!re->tag_directions) return REG_ESPACE;
  for (int i = 0; i <= counter.count; ++i) re->tag_directions[i] = -1;

  tagger placer{tree, re, true};
  placer.regset = regset;
  placer.parents = parents;
  if (int e = placer.run()) return e;
  if (tree.pool.failed || re->lists.failed) return REG_ESPACE;
  // Both passes place the same tags; the numbering must come out as 0 .. num_tags - 1 with the
  // end of the match as num_tags.
  if (placer.broken || placer.count != counter.count || placer.tag != counter.count) return REG_ESPACE;
  return 0;
}

// ---- Expansion of bounded repetitions ---------------------------------------------------------

namespace {

// Caps position numbers at 1048576, so nested repetitions end in REG_ESPACE instead of growing
// without limit.
inline constexpr int max_positions = 1 << 20;

// Replaces counted repetitions by copies of their operand. Each copy needs positions of its own,
// because a position later becomes a state; tag numbers are shared by the copies that keep them.
struct expander {
  regex_tree &tree;
  compiled_regex *re;
  int next_position;

  bool is_positioned(const ast_literal *l) { return l->code_min >= 0 || l->code_min == literal_backref; }

  // The lowest and highest positions in a subtree (lo > hi when it has none).
  void position_range(ast_node *root, int *lo, int *hi) {
    *lo = int_max;
    *hi = -1;
    work_stack &st = tree.stack;
    // Works above the caller's entries and restores the size at the end, so it can run in the
    // middle of another walk.
    usize base = st.size;
    st.push_ptr(root);
    while (st.size > base && !st.failed) {
      auto *n = st.pop_ptr<ast_node>();
      switch (n->kind) {
        case ast_kind::literal: {
          auto *l = static_cast<ast_literal *>(n->obj);
          if (is_positioned(l)) {
            if (l->position < *lo) *lo = l->position;
            if (l->position > *hi) *hi = l->position;
          }
          break;
        }
        case ast_kind::catenation:
        case ast_kind::alternation:
          st.push_ptr(static_cast<ast_pair *>(n->obj)->right);
          st.push_ptr(static_cast<ast_pair *>(n->obj)->left);
          break;
        case ast_kind::iteration:
          st.push_ptr(static_cast<ast_iteration *>(n->obj)->arg);
          break;
      }
    }
    st.size = base;
  }

  // What happens to tags in a copy: kept, turned into empty literals, or kept with the leftmost
  // one switched to tag_maximize.
  enum copy_mode { keep_tags, remove_tags, maximize_first_tag };

  // A copy of the subtree with fresh positions.
  ast_node *copy(ast_node *root, copy_mode mode) {
    int lo, hi;
    position_range(root, &lo, &hi);
    // All positions move by the same distance, so their order holds and literals sharing a
    // position still share one. For positions 3 to 5 and next_position 10, shift is 7, the copies
    // get 10 to 12, and next_position becomes 13.
    int shift = hi >= lo ? next_position - lo : 0;
    if (hi >= lo) {
      if (next_position > max_positions - (hi - lo + 1)) return nullptr;
      next_position += hi - lo + 1;
    }
    ast_node *result = nullptr;
    work_stack &st = tree.stack;
    usize base = st.size;
    st.push_ptr(root);
    // Each source node travels with the address that must receive its copy; the address lies on
    // top and is popped first.
    st.push_ptr(&result);
    while (st.size > base && !st.failed) {
      auto **slot = st.pop_ptr<ast_node *>();
      auto *src = st.pop_ptr<ast_node>();
      ast_node *n = tree.pool.make<ast_node>();
      if (!n) break;
      *n = *src;
      *slot = n;
      switch (src->kind) {
        case ast_kind::literal: {
          auto *l = tree.pool.make<ast_literal>();
          // This break leaves only the switch; the failure shows up through pool.failed in the
          // final test.
          if (!l) break;
          *l = *static_cast<ast_literal *>(src->obj);
          n->obj = l;
          if (is_positioned(l)) l->position += shift;
          if (l->code_min == literal_tag) {
            if (mode == remove_tags) {
              l->code_min = literal_empty;
            } else if (mode == maximize_first_tag) {
              // Directions belong to tag numbers, so this affects each copy that keeps the tag.
              // Left children are popped first, which makes this the leftmost tag.
              re->tag_directions[l->code_max] = tag_maximize;
              mode = keep_tags;
            }
          }
          break;
        }
        case ast_kind::catenation:
        case ast_kind::alternation: {
          auto *p = tree.pool.make<ast_pair>();
          if (!p) break;
          auto *sp = static_cast<ast_pair *>(src->obj);
          n->obj = p;
          st.push_ptr(sp->right);
          st.push_ptr(&p->right);
          st.push_ptr(sp->left);
          st.push_ptr(&p->left);
          break;
        }
        case ast_kind::iteration: {
          auto *it = tree.pool.make<ast_iteration>();
          if (!it) break;
          *it = *static_cast<ast_iteration *>(src->obj);
          n->obj = it;
          // it->arg still names the source operand here; the slot pushed next is where the copy
          // will overwrite it.
          st.push_ptr(it->arg);
          st.push_ptr(&it->arg);
          break;
        }
      }
    }
    bool ok = st.size == base && !st.failed && !tree.pool.failed;
    st.size = base;
    return ok ? result : nullptr;
  }

  // Chains the mandatory copies, then adds the optional rest: a{2,} becomes aaa*, and a{2,4}
  // becomes aa(|a(|a)). Among the mandatory copies only the last keeps its tags, so earlier rounds
  // record no boundaries.
  ast_node *expand_one(ast_iteration *it) {
    ast_node *result = nullptr;
    for (int j = 0; j < it->min; ++j) {
      ast_node *c = copy(it->arg, j + 1 < it->min ? remove_tags : maximize_first_tag);
      if (!c) return nullptr;
      result = result ? tree.pair(ast_kind::catenation, result, c) : c;
      if (!result) return nullptr;
    }
    ast_node *rest = nullptr;
    if (it->max < 0) {
      ast_node *c = copy(it->arg, keep_tags);
      rest = c ? tree.iteration(c, 0, -1) : nullptr;
      if (!rest) return nullptr;
    } else {
      // Built from the inside out: the first round gives (|a), the second (|a(|a)). A later copy
      // can thus be reached only through the one before it.
      for (int j = it->min; j < it->max; ++j) {
        ast_node *c = copy(it->arg, keep_tags);
        if (!c) return nullptr;
        rest = rest ? tree.pair(ast_kind::catenation, c, rest) : c;
        rest = tree.pair(ast_kind::alternation, tree.literal(literal_empty, -1, -1), rest);
        if (!rest) return nullptr;
      }
    }
    if (rest) result = result ? tree.pair(ast_kind::catenation, result, rest) : rest;
    return result;
  }

  // Post-order: operands are expanded before the repetitions around them.
  int run() {
    work_stack &st = tree.stack;
    st.size = 0;
    st.push_ptr(tree.root);
    // The flag lies above its node: 0 means the children still have to be scheduled, 1 that they
    // are done.
    st.push(0);
    while (st.size) {
      uptr visited = st.pop();
      auto *n = st.pop_ptr<ast_node>();
      if (!visited) {
        st.push_ptr(n);
        st.push(1);
        switch (n->kind) {
          case ast_kind::literal: break;
          case ast_kind::catenation:
          case ast_kind::alternation:
            st.push_ptr(static_cast<ast_pair *>(n->obj)->right);
            st.push(0);
            st.push_ptr(static_cast<ast_pair *>(n->obj)->left);
            st.push(0);
            break;
          case ast_kind::iteration:
            st.push_ptr(static_cast<ast_iteration *>(n->obj)->arg);
            st.push(0);
            break;
        }
        if (st.failed) return REG_ESPACE;
        continue;
      }
      if (n->kind != ast_kind::iteration) continue;
      auto *it = static_cast<ast_iteration *>(n->obj);
      // The operators *, + and ? pass this test and keep their node, as an unlimited max is
      // negative; a{0,3} and a{2,} go on to be expanded.
      if (it->min <= 1 && (it->max <= 1)) continue;
      ast_node *r = expand_one(it);
      if (!r) return REG_ESPACE;
      // Overwriting the node in place lets its parent see the expansion. Inner repetitions are
      // done by now, so (a{2}){3} ends up with six literals.
      n->kind = r->kind;
      n->obj = r->obj;
    }
    return 0;
  }
};

}  // namespace

// Expansion leaves gaps, because the positions of replaced operands vanish from the tree. If a{2}b
// starts with a at 0 and b at 1, the copies get 2 and 3; the remaining 1, 2, 3 then become 0, 1,
// 2.
int regex_expand(regex_tree &tree, compiled_regex *re) {
  expander e{tree, re, tree.num_positions};
  if (int err = e.run()) return err;
  // Renumber the positions that remain densely, keeping their order.
  int total = e.next_position;
  int *map = static_cast<int *>(calloc(usize(total) + 1, sizeof(int)));
  if (!map) return REG_ESPACE;
  work_stack &st = tree.stack;
  // The first pass marks positions in use and turns the marks into new numbers by a running sum;
  // the second applies them. A literal object must occur only once in the tree, or its new number
  // would be mapped again.
  for (int pass = 0; pass < 2; ++pass) {
    st.size = 0;
    st.push_ptr(tree.root);
    while (st.size && !st.failed) {
      auto *n = st.pop_ptr<ast_node>();
      switch (n->kind) {
        case ast_kind::literal: {
          auto *l = static_cast<ast_literal *>(n->obj);
          if (e.is_positioned(l)) {
            if (pass == 0)
              map[l->position] = 1;
            else
              l->position = map[l->position];
          }
          break;
        }
        case ast_kind::catenation:
        case ast_kind::alternation:
          st.push_ptr(static_cast<ast_pair *>(n->obj)->right);
          st.push_ptr(static_cast<ast_pair *>(n->obj)->left);
          break;
        case ast_kind::iteration:
          st.push_ptr(static_cast<ast_iteration *>(n->obj)->arg);
          break;
      }
    }
    if (pass == 0) {
      int next = 0;
      for (int i = 0; i < total; ++i) {
        int used = map[i];
        map[i] = next;
        next += used;
      }
      tree.num_positions = next;
    }
  }
  free(map);
  return st.failed ? REG_ESPACE : 0;
}

// ---- Position sets and transitions ------------------------------------------------------------

namespace {

inline constexpr usize max_transitions = usize(1) << 22;

// Sets end at an entry with a negative position and tag lists at a negative tag. A null tag list
// counts as empty, but a set must not be null.
usize set_length(const position_entry *s) {
  usize n = 0;
  while (s[n].position >= 0) ++n;
  return n;
}

usize tag_length(const int *t) {
  usize n = 0;
  if (t)
    while (t[n] >= 0) ++n;
  return n;
}

bool has_tag(const int *t, int v) {
  if (t)
    for (; *t >= 0; ++t)
      if (*t == v) return true;
  return false;
}

// a followed by the tags of b that a lacks; null when both are empty.
int *merge_tags(regex_pool &pool, const int *a, const int *b) {
  // An input is handed back as it is when the other is empty, so lists may be shared and must not
  // be changed in place. Otherwise {0, 2} and {2, 3} give {0, 2, 3}. Null can also mean a failed
  // allocation, which shows in pool.failed.
  usize na = tag_length(a), nb = tag_length(b);
  if (!na && !nb) return nullptr;
  if (!nb) return const_cast<int *>(a);
  if (!na) return const_cast<int *>(b);
  int *r = pool.make<int>(na + nb + 1);
  if (!r) return nullptr;
  memcpy(r, a, na * sizeof(int));
  usize k = na;
  for (usize i = 0; i < nb; ++i)
    if (!has_tag(a, b[i])) r[k++] = b[i];
  r[k] = -1;
  return r;
}

// Works out which positions can begin a node (firstpos) and end it (lastpos), and whether it can
// match nothing. For that empty path, empty_tags and empty_assertions hold what is passed on the
// way.
struct set_builder {
  regex_tree &tree;
  regex_pool &pool;

  position_entry *single(const position_entry &e) {
    auto *s = pool.make<position_entry>(2);
    if (!s) return nullptr;
    s[0] = e;
    s[1].position = -1;
    return s;
  }

  position_entry *empty_set() {
    auto *s = pool.make<position_entry>(1);
    if (s) s[0].position = -1;
    return s;
  }

  // first (with tags and assertions added to each entry) followed by second.
  position_entry *join(const position_entry *first, const int *tags, int assertions,
                       const position_entry *second) {
    // Either argument may come back unchanged, so finished sets are shared and must be treated as
    // read-only.
    usize n1 = set_length(first), n2 = set_length(second);
    if (!n2 && !tag_length(tags) && !assertions) return const_cast<position_entry *>(first);
    if (!n1) return const_cast<position_entry *>(second);
    auto *s = pool.make<position_entry>(n1 + n2 + 1);
    if (!s) return nullptr;
    for (usize i = 0; i < n1; ++i) {
      s[i] = first[i];
      s[i].tags = merge_tags(pool, first[i].tags, tags);
      s[i].assertions |= assertions;
    }
    memcpy(s + n1, second, n2 * sizeof *s);
    s[n1 + n2].position = -1;
    return s;
  }

  void compute(ast_node *n) {
    switch (n->kind) {
      case ast_kind::literal: {
        auto *l = static_cast<ast_literal *>(n->obj);
        if (l->code_min >= 0 || l->code_min == literal_backref) {
          n->nullable = false;
          position_entry e{};
          e.position = l->position;
          e.backref = -1;
          if (l->code_min == literal_backref) {
            e.code_min = 0;
            e.code_max = max_code_point;
            // This entry is stored before the back-reference number is set. A transition takes
            // what it consumes from the lastpos entry it leaves; the firstpos entry supplies the
            // target, its tags and its assertions.
            n->firstpos = single(e);
            e.backref = int(l->code_max);
            n->lastpos = single(e);
          } else {
            e.code_min = l->code_min;
            e.code_max = l->code_max;
            n->firstpos = single(e);
            e.klass = l->klass;
            e.neg_classes = l->neg_classes;
            n->lastpos = single(e);
          }
        } else {
          // Without a position of its own, such a literal takes effect through the catenation
          // around it, which adds its tag or assertion to neighbouring entries.
          n->nullable = true;
          n->firstpos = n->lastpos = empty_set();
          if (l->code_min == literal_tag) {
            n->empty_tags = pool.make<int>(2);
            if (n->empty_tags) {
              n->empty_tags[0] = int(l->code_max);
              n->empty_tags[1] = -1;
            }
          } else if (l->code_min == literal_assertion) {
            n->empty_assertions = int(l->code_max);
          }
        }
        break;
      }
      case ast_kind::alternation: {
        auto *p = static_cast<ast_pair *>(n->obj);
        n->nullable = p->left->nullable || p->right->nullable;
        n->firstpos = join(p->left->firstpos, nullptr, 0, p->right->firstpos);
        n->lastpos = join(p->left->lastpos, nullptr, 0, p->right->lastpos);
        // If both sides can be empty, the left one decides the empty path. In an expanded (|a)
        // that is the empty literal, so skipping a passes no tag.
        ast_node *e = p->left->nullable ? p->left : p->right;
        n->empty_tags = e->empty_tags;
        n->empty_assertions = e->empty_assertions;
        break;
      }
      case ast_kind::catenation: {
        auto *p = static_cast<ast_pair *>(n->obj);
        ast_node *l = p->left, *r = p->right;
        n->nullable = l->nullable && r->nullable;
        // When the left side can be skipped, the right side's first entries take on the tags and
        // assertions of that skip. For catenation(TAG 0, a) the set holds a's position with tags
        // {0}.
        n->firstpos = l->nullable ? join(r->firstpos, l->empty_tags, l->empty_assertions, l->firstpos)
                                  : l->firstpos;
        // The mirror case: the left side's last entries take on what an empty right side passes.
        n->lastpos = r->nullable ? join(l->lastpos, r->empty_tags, r->empty_assertions, r->lastpos)
                                 : r->lastpos;
        if (n->nullable) {
          n->empty_tags = merge_tags(pool, l->empty_tags, r->empty_tags);
          n->empty_assertions = l->empty_assertions | r->empty_assertions;
        }
        break;
      }
      case ast_kind::iteration: {
        auto *it = static_cast<ast_iteration *>(n->obj);
        n->nullable = it->min == 0 || it->arg->nullable;
        n->firstpos = it->arg->firstpos;
        n->lastpos = it->arg->lastpos;
        if (it->arg->nullable) {
          n->empty_tags = it->arg->empty_tags;
          n->empty_assertions = it->arg->empty_assertions;
        }
        break;
      }
    }
  }

  // Post-order, since compute reads the finished sets of a node's children.
  int run() {
    work_stack &st = tree.stack;
    st.size = 0;
    st.push_ptr(tree.root);
    st.push(0);
    while (st.size) {
      uptr visited = st.pop();
      auto *n = st.pop_ptr<ast_node>();
      if (visited) {
        compute(n);
        if (pool.failed) return REG_ESPACE;
        continue;
      }
      st.push_ptr(n);
      st.push(1);
      if (n->kind == ast_kind::catenation || n->kind == ast_kind::alternation) {
        st.push_ptr(static_cast<ast_pair *>(n->obj)->right);
        st.push(0);
        st.push_ptr(static_cast<ast_pair *>(n->obj)->left);
        st.push(0);
      } else if (n->kind == ast_kind::iteration) {
        st.push_ptr(static_cast<ast_iteration *>(n->obj)->arg);
        st.push(0);
      }
      if (st.failed) return REG_ESPACE;
    }
    return 0;
  }
};

// Calls f(lastpos, firstpos) for each pair of sets that transitions connect, in pre-order.
template <typename F>
int for_each_connection(regex_tree &tree, F f) {
  // Two kinds of node connect sets: a catenation leads from its left side's ends to its right
  // side's beginnings, and an unbounded iteration from its operand's ends back to its beginnings.
  // When f returns false, the walk stops with REG_ESPACE.
  work_stack &st = tree.stack;
  st.size = 0;
  st.push_ptr(tree.root);
  while (st.size) {
    auto *n = st.pop_ptr<ast_node>();
    if (n->kind == ast_kind::catenation) {
      auto *p = static_cast<ast_pair *>(n->obj);
      if (!f(p->left->lastpos, p->right->firstpos)) return REG_ESPACE;
      st.push_ptr(p->right);
      st.push_ptr(p->left);
    } else if (n->kind == ast_kind::alternation) {
      auto *p = static_cast<ast_pair *>(n->obj);
      st.push_ptr(p->right);
      st.push_ptr(p->left);
    } else if (n->kind == ast_kind::iteration) {
      auto *it = static_cast<ast_iteration *>(n->obj);
      if (it->max < 0 && !f(it->arg->lastpos, it->arg->firstpos)) return REG_ESPACE;
      st.push_ptr(it->arg);
    }
    if (st.failed) return REG_ESPACE;
  }
  return 0;
}

// Beyond this many states the automaton keeps no per-state byte sets.
inline constexpr int max_byte_filtered_states = 1 << 16;

// With icase a character belongs if either case variant does, so a counts as upper case too.
bool ascii_in_class(u32 c, wctype_t k, bool icase) {
  if (iswctype(wint_t(c), k)) return true;
  return icase && (iswctype(towlower(wint_t(c)), k) || iswctype(towupper(wint_t(c)), k));
}

}  // namespace

// Turns the expanded tree into the transition table, the initial transitions and the byte sets.
// The table is filled in two sweeps, counting and then storing, so that each state's run is
// contiguous. On failure the tables already in re stay there for regex_free; only counts and
// offsets are released here.
int regex_build_automaton(regex_tree &tree, compiled_regex *re) {
  // The end marker follows everything.
  int end = tree.num_positions;
  // The marker's position becomes the accepting state. Nothing follows it, so its run holds just
  // the closing entry.
  ast_node *marker = tree.literal(0, 0, end);
  tree.root = tree.pair(ast_kind::catenation, tree.root, marker);
  if (!tree.root) return REG_ESPACE;
  int num_states = end + 1;
  re->num_states = num_states;

  set_builder sets{tree, tree.pool};
  if (int e = sets.run()) return e;

  usize *counts = static_cast<usize *>(calloc(usize(num_states) + 1, sizeof(usize)));
  if (!counts) return REG_ESPACE;
  usize total = 0;
  int err = for_each_connection(tree, [&](const position_entry *from, const position_entry *to) {
    usize targets = 0;
    // Neighbouring entries with the same position count as one target. The storing sweep must skip
    // by the same test, or a run would spill into the next.
    for (const position_entry *b = to; b->position >= 0; ++b)
      if (b == to || b[-1].position != b->position) ++targets;
    for (const position_entry *a = from; a->position >= 0; ++a) {
      counts[a->position] += targets;
      total += targets;
    }
    return total <= max_transitions;
  });
  if (err) {
    free(counts);
    return err;
  }
  // Each position's run, with room for its closing entry; counts becomes the next free slot.
  usize *offsets = static_cast<usize *>(malloc((usize(num_states) + 1) * sizeof(usize)));
  if (!offsets) {
    free(counts);
    return REG_ESPACE;
  }
  // Runs of 2, 1 and 0 transitions get offsets 0, 3 and 5, with 6 entries in all. The closing
  // entries keep the null state from calloc, where loops over a run stop.
  usize at = 0;
  for (int p = 0; p < num_states; ++p) {
    offsets[p] = at;
    at += counts[p] + 1;
    counts[p] = offsets[p];
  }
  re->transitions = static_cast<tnfa_transition *>(calloc(at, sizeof(tnfa_transition)));
  re->num_transitions = at;
  if (!re->transitions) {
    free(counts);
    free(offsets);
    return REG_ESPACE;
  }
  regex_pool &lists = re->lists;
  err = for_each_connection(tree, [&](const position_entry *from, const position_entry *to) {
    for (const position_entry *a = from; a->position >= 0; ++a) {
      for (const position_entry *b = to; b->position >= 0; ++b) {
        if (b != to && b[-1].position == b->position) continue;
        tnfa_transition *t = &re->transitions[counts[a->position]++];
        t->code_min = u32(a->code_min);
        // Larger values are capped, because a plain cast would wrap them to a small number.
        t->code_max = a->code_max > i64(0xFFFFFFFF) ? 0xFFFFFFFFu : u32(a->code_max);
        if (a->code_min > a->code_max) {  // the empty set
          t->code_min = 1;
          t->code_max = 0;
        }
        t->state = &re->transitions[offsets[b->position]];
        t->state_id = b->position;
        t->assertions = a->assertions | b->assertions;
        if (a->klass) t->assertions |= assert_char_class;
        if (a->neg_classes) t->assertions |= assert_char_class_neg;
        // u holds either a back-reference number or a class, and assert_backref tells which.
        if (a->backref >= 0) {
          t->assertions |= assert_backref;
          t->u.backref = a->backref;
        } else {
          t->u.klass = a->klass;
        }
        t->neg_classes = a->neg_classes;
        // The merged list may live in tree.pool, which regex_compile destroys, so the transition
        // gets its own copy in lists, closing -1 included.
        int *tags = merge_tags(tree.pool, a->tags, b->tags);
        usize n = tag_length(tags);
        if (n) {
          t->tags = lists.make<int>(n + 1);
          if (!t->tags) return false;
          memcpy(t->tags, tags, (n + 1) * sizeof(int));
        }
      }
    }
    return !tree.pool.failed;
  });
  free(counts);
  if (err || lists.failed) {
    free(offsets);
    return REG_ESPACE;
  }

  // Initial transitions: the root's firstpos.
  const position_entry *first = tree.root->firstpos;
  usize n = set_length(first);
  re->initial = static_cast<tnfa_transition *>(calloc(n + 1, sizeof(tnfa_transition)));
  if (!re->initial) {
    free(offsets);
    return REG_ESPACE;
  }
  // Initial transitions consume nothing and carry only a target, assertions and tags. k counts the
  // entries kept after repeated neighbours are dropped.
  usize k = 0;
  for (usize i = 0; i < n; ++i) {
    if (i && first[i - 1].position == first[i].position) continue;
    tnfa_transition *t = &re->initial[k++];
    t->state = &re->transitions[offsets[first[i].position]];
    t->state_id = first[i].position;
    t->assertions = first[i].assertions;
    usize nt = tag_length(first[i].tags);
    if (nt) {
      t->tags = lists.make<int>(nt + 1);
      // Leaving the loop early is enough, because lists.failed turns this into an error below.
      if (!t->tags) break;
      memcpy(t->tags, first[i].tags, (nt + 1) * sizeof(int));
    }
  }
  re->final = &re->transitions[offsets[end]];
  if (lists.failed) {
    free(offsets);
    return REG_ESPACE;
  }

  // The bytes each state can consume next, and those a match can begin with.
  bool icase = re->cflags & REG_ICASE;
  if (num_states <= max_byte_filtered_states) {
    re->state_bytes = static_cast<u8 (*)[32]>(lists.allocate(usize(num_states) * 32, true));
    if (!re->state_bytes) {
      free(offsets);
      return REG_ESPACE;
    }
    for (int id = 0; id < num_states; ++id) {
      u8 *bytes = re->state_bytes[id];
      const tnfa_transition *run = &re->transitions[offsets[id]];
      if (run == re->final) {
        memset(bytes, 0xFF, 32);
        continue;
      }
      const tnfa_transition *last = nullptr;
      for (const tnfa_transition *s = run; s->state; last = s, ++s) {
        if (s->assertions & assert_backref) {
          // What a back-reference consumes is known only while matching, so no byte can be ruled
          // out.
          memset(bytes, 0xFF, 32);
          break;
        }
        // Transitions from one literal differ only in their targets.
        if (last && last->code_min == s->code_min && last->code_max == s->code_max &&
            last->u.klass == s->u.klass && last->neg_classes == s->neg_classes &&
            (last->assertions & (assert_char_class | assert_char_class_neg)) ==
                (s->assertions & (assert_char_class | assert_char_class_neg)))
          continue;
        if (s->code_min > s->code_max) continue;
        u32 hi = s->code_max < 0x7F ? s->code_max : 0x7F;
        // One bit per byte value: 'a' is 0x61, so it sets bit 1 of bytes[12].
        for (u32 c = s->code_min; c <= hi; ++c) {
          // ASCII characters are classified alike in every locale, so classes are decided here.
          if ((s->assertions & assert_char_class) && !ascii_in_class(c, s->u.klass, icase)) continue;
          bool excluded = false;
          if ((s->assertions & assert_char_class_neg) && s->neg_classes)
            for (const wctype_t *q = s->neg_classes; *q && !excluded; ++q) excluded = ascii_in_class(c, *q, icase);
          if (!excluded) bytes[c >> 3] |= u8(1u << (c & 7));
        }
        // Bytes 0x80 to 0xFF are admitted as a whole, since how a character past ASCII is encoded
        // depends on the locale.
        if (s->code_max >= 0x80) memset(bytes + 16, 0xFF, 16);
      }
    }
  }
  free(offsets);
  // state_bytes stays null above the state limit, and then there is no first-byte set either.
  bool usable = k > 0 && re->state_bytes;
  memset(re->first_bytes, 0, sizeof re->first_bytes);
  for (usize i = 0; usable && i < k; ++i) {
    const tnfa_transition *t = &re->initial[i];
    // An assertion depends on context, and a direct step to final allows an empty match; in both
    // cases the next byte alone cannot rule out a start.
    if (t->assertions || t->state == re->final) usable = false;
    for (const tnfa_transition *s = t->state; s->state; ++s)
      if (s->assertions & assert_backref) usable = false;
    for (int j = 0; j < 32; ++j) re->first_bytes[j] |= re->state_bytes[t->state_id][j];
  }
  re->have_first_bytes = usable;
  memset(re->skip_bytes, 0, sizeof re->skip_bytes);
  // Byte 0 and bytes from 0x80 up stay unmarked. If a match must begin with 'a', skip_bytes is 1
  // for 'b' and 0 for 'a'.
  if (usable)
    for (u32 b = 1; b < 0x80; ++b) re->skip_bytes[b] = !((re->first_bytes[b >> 3] >> (b & 7)) & 1);
  // With REG_NEWLINE, ^ also matches after a newline, so the start is not fixed. Otherwise each
  // initial transition must demand the line start; ^a|b fails because of b.
  bool anchored = k > 0 && !(re->cflags & REG_NEWLINE);
  for (usize i = 0; anchored && i < k; ++i)
    if (!(re->initial[i].assertions & assert_at_bol)) anchored = false;
  re->anchored_at_start = anchored;
  return 0;
}

}  // namespace kest
