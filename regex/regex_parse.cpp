// The regular-expression parser: pattern text to syntax tree, and the compiler's pool and stack.
#include "regex/regex_parse.h"

namespace kest {

// Sizes are rounded up to a multiple of 8 so that the cursor keeps its alignment; a request for 0
// bytes still takes 8 and gets an address of its own.
void *regex_pool::allocate(usize n, bool zero) {
  if (failed) return nullptr;
  n = align_up(n ? n : 1, 8);
  if (n > left) {
    // A new block holds eight times the request, at least 1024 bytes: a request for 40 gets 1024,
    // one for 200 gets 1600. What was left of the previous block stays unused until destroy().
    usize size = n * 8 > 1024 ? n * 8 : 1024;
    // The test of n alone catches a request so large that n * 8 has wrapped round to a small size.
    if (n > regex_pool_limit || total + size + sizeof(block) > regex_pool_limit) {
      failed = true;
      return nullptr;
    }
    auto *b = static_cast<block *>(malloc(sizeof(block) + size));
    if (!b) {
      failed = true;
      return nullptr;
    }
    b->next = blocks;
    blocks = b;
    total += size + sizeof(block);
    cursor = reinterpret_cast<char *>(b + 1);
    left = size;
  }
  void *p = cursor;
  cursor += n;
  left -= n;
  if (zero) memset(p, 0, n);
  return p;
}

// Invalidates every pointer the pool handed out. The failed flag is left as it is, so a pool that
// once ran out keeps refusing.
void regex_pool::destroy() {
  while (blocks) {
    block *next = blocks->next;
    free(blocks);
    blocks = next;
  }
  cursor = nullptr;
  left = 0;
  total = 0;
}

bool work_stack::push(uptr v) {
  if (failed) return false;
  if (size == capacity) {
    // Capacity goes 512, 640, 768 and so on up to exactly 1024000 words; the push after that
    // fails, and so does each later one.
    usize want = capacity ? capacity + growth : initial_capacity;
    if (want > limit) {
      failed = true;
      return false;
    }
    // The result goes into a separate pointer because a failed realloc leaves the old array
    // allocated, and destroy() must still find it in items.
    auto *grown = static_cast<uptr *>(realloc(items, want * sizeof(uptr)));
    if (!grown) {
      failed = true;
      return false;
    }
    items = grown;
    capacity = want;
  }
  items[size++] = v;
  return true;
}

void work_stack::destroy() {
  free(items);
  items = nullptr;
  size = capacity = 0;
}

// ---- Tree construction ------------------------------------------------------------------------

ast_node *regex_tree::node(ast_kind kind, void *obj) {
  // The pool returns zeroed memory, so the fields not set here start as 0, false or null.
  // submatch_id needs an explicit -1 because 0 is the group of the whole pattern.
  auto *n = pool.make<ast_node>();
  if (!n) return nullptr;
  n->kind = kind;
  n->obj = obj;
  n->submatch_id = -1;
  return n;
}

ast_node *regex_tree::literal(i64 lo, i64 hi, int position) {
  auto *l = pool.make<ast_literal>();
  if (!l) return nullptr;
  l->code_min = lo;
  l->code_max = hi;
  l->position = position;
  return node(ast_kind::literal, l);
}

// Null operands are accepted and give null, so callers can nest constructor calls and check only
// the outermost result.
ast_node *regex_tree::pair(ast_kind kind, ast_node *left, ast_node *right) {
  auto *p = pool.make<ast_pair>();
  if (!p || !left || !right) return nullptr;
  p->left = left;
  p->right = right;
  ast_node *n = node(kind, p);
  if (n) n->num_submatches = left->num_submatches + right->num_submatches;
  return n;
}

ast_node *regex_tree::iteration(ast_node *arg, int min, int max) {
  auto *it = pool.make<ast_iteration>();
  if (!it || !arg) return nullptr;
  it->arg = arg;
  it->min = min;
  it->max = max;
  ast_node *n = node(ast_kind::iteration, it);
  if (n) n->num_submatches = arg->num_submatches;
  return n;
}

namespace {

// A parser without recursion over nested groups. All methods share the cursor s and leave it just
// after the text they consumed; a null result means failure, with the code in error.
struct parser {
  regex_tree &tree;
  const char *s;
  int cflags;
  bool ere;
  // The next unused position number. Literals that are alternatives for the same character share
  // one number; the final value becomes the tree's num_positions.
  int position = 0;
  int groups = 1;  // group 0 is the whole pattern
  int max_backref = 0;
  // Start of the current branch, moved after each opening group and each bar; in a basic
  // expression '^' is an anchor only here.
  const char *branch_start = nullptr;
  int depth = 0;
  int error = 0;

  struct bracket_item {
    i64 lo, hi;
    wctype_t klass;
  };

  bool icase() const { return cflags & REG_ICASE; }

  // The first code wins. Callers can therefore answer any null with fail(REG_ESPACE): if bracket()
  // has already recorded REG_EBRACK, that is what remains.
  ast_node *fail(int code) {
    if (!error) error = code;
    return nullptr;
  }

  // One character atom [c, c], or under REG_ICASE both case forms at one position.
  ast_node *character(u32 c) {
    int pos = position++;
    if (icase() && (iswupper(wint_t(c)) || iswlower(wint_t(c)))) {
      u32 up = u32(towupper(wint_t(c))), low = u32(towlower(wint_t(c)));
      return tree.pair(ast_kind::alternation, tree.literal(up, up, pos), tree.literal(low, low, pos));
    }
    return tree.literal(c, c, pos);
  }

  ast_node *assertion(int bits) { return tree.literal(literal_assertion, bits, -1); }
  ast_node *empty() { return tree.literal(literal_empty, -1, -1); }

  // With no group open, ')' in an extended expression is an ordinary character and goes to atom().
  // In a basic one "\)" counts as a close at any depth, and parse() reports the unmatched one.
  bool at_close() const {
    if (ere) return s[0] == ')' && depth > 0;
    return s[0] == '\\' && s[1] == ')';
  }
  bool at_bar() const { return ere ? s[0] == '|' : (s[0] == '\\' && s[1] == '|'); }

  // The array and its counters are passed by reference because growing moves the items. Capacity
  // doubles from 32 to 32768, and an item beyond that fails with REG_ESPACE; outgrown arrays stay
  // in the pool.
  bool add_item(bracket_item *&items, usize &count, usize &cap, i64 lo, i64 hi, wctype_t klass) {
    if (count == cap) {
      if (cap * 2 > 32768) {
        fail(REG_ESPACE);
        return false;
      }
      auto *grown = tree.pool.make<bracket_item>(cap * 2);
      if (!grown) {
        fail(REG_ESPACE);
        return false;
      }
      memcpy(grown, items, count * sizeof *items);
      items = grown;
      cap *= 2;
    }
    items[count++] = {lo, hi, klass};
    return true;
  }

  // Adds the case-swapped forms of [lo, hi]: runs of consecutive lower-case characters whose
  // upper-case forms are consecutive become one range, and likewise the other way.
  bool add_case_forms(bracket_item *&items, usize &count, usize &cap, i64 lo, i64 hi) {
    // Pass 0 adds lower-case forms of upper-case characters, pass 1 the reverse. For X-c, pass 0
    // finds X, Y, Z and adds x-z; pass 1 finds a, b, c and adds A-C.
    for (int upward = 0; upward < 2; ++upward) {
      i64 c = lo;
      while (c <= hi) {
        bool is_case = upward ? iswlower(wint_t(c)) : iswupper(wint_t(c));
        if (!is_case) {
          ++c;
          continue;
        }
        u32 first = u32(upward ? towupper(wint_t(c)) : towlower(wint_t(c)));
        u32 last = first;
        ++c;
        while (c <= hi && (upward ? iswlower(wint_t(c)) : iswupper(wint_t(c))) &&
               u32(upward ? towupper(wint_t(c)) : towlower(wint_t(c))) == last + 1) {
          ++last;
          ++c;
        }
        if (!add_item(items, count, cap, first, last, 0)) return false;
      }
    }
    return true;
  }

  // Collects the list as ranges and classes, sorts them, then builds an alternation of literals
  // that all share one position, since the whole bracket consumes a single character.
  ast_node *bracket() {
    ++s;  // '['
    bool negate = false;
    if (*s == '^') {
      negate = true;
      ++s;
    }
    usize count = 0, cap = 32;
    auto *items = tree.pool.make<bracket_item>(cap);
    wctype_t neg_classes[65];
    int num_neg = 0;
    if (!items) return fail(REG_ESPACE);
    // True until one element is read: a ']' in first place, as in "[]a]" or "[^]a]", is an
    // ordinary member and does not end the list.
    bool first = true;
    for (;;) {
      if (*s == 0) return fail(REG_EBRACK);
      if (*s == ']' && !first) {
        ++s;
        break;
      }
      if (s[0] == '[' && (s[1] == '.' || s[1] == '=')) return fail(REG_ECOLLATE);
      if (s[0] == '[' && s[1] == ':') {
        const char *name = s + 2, *end = name;
        while (*end && !(end[0] == ':' && end[1] == ']')) ++end;
        // The name must fit buf with its terminating NUL, so at most 13 characters.
        if (!*end || end - name >= 14) return fail(REG_ECTYPE);
        char buf[14];
        memcpy(buf, name, usize(end - name));
        buf[end - name] = 0;
        wctype_t k = wctype(buf);
        if (!k) return fail(REG_ECTYPE);
        // A negated class cannot be cut out of the ranges, as its members are known only through
        // the locale. It is kept aside and attached to every literal of the result; a plain class
        // becomes an item over all code points, filtered by klass.
        if (negate) {
          if (num_neg == 64) return fail(REG_ESPACE);
          neg_classes[num_neg++] = k;
        } else if (!add_item(items, count, cap, 0, max_code_point, k)) {
          return nullptr;
        }
        s = end + 2;
        first = false;
        continue;
      }
      if (*s == '-' && !first && s[1] != ']') {
        // "--x" begins a range at '-'; any other '-' inside the list is misplaced.
        if (s[1] != '-' || s[2] == ']') return fail(REG_ERANGE);
      }
      u32 c;
      int n = regex_decode(s, &c);
      if (n < 0) return fail(REG_BADPAT);
      s += n;
      first = false;
      i64 lo = c, hi = c;
      // A '-' just before ']' is not a range operator; it is read as a member on the next turn.
      if (s[0] == '-' && s[1] != ']') {
        if (s[1] == 0) return fail(REG_EBRACK);
        u32 d;
        int m = regex_decode(s + 1, &d);
        if (m < 0 || d < c) return fail(REG_ERANGE);
        s += 1 + m;
        hi = d;
      }
      if (!add_item(items, count, cap, lo, hi, 0)) return nullptr;
      // This applies to negated lists too, so "[^a]" under REG_ICASE excludes both 'a' and 'A'.
      if (icase() && !add_case_forms(items, count, cap, lo, hi)) return nullptr;
    }

    wctype_t *negs = nullptr;
    if (negate) {
      if (num_neg) {
        // One element more than needed: the pool's zeroing supplies the terminating 0.
        negs = tree.lists->make<wctype_t>(usize(num_neg) + 1);
        if (!negs) return fail(REG_ESPACE);
        memcpy(negs, neg_classes, sizeof(wctype_t) * usize(num_neg));
      }
      // The newline joins the excluded items, so under REG_NEWLINE a negated list does not match
      // it.
      if ((cflags & REG_NEWLINE) && !add_item(items, count, cap, '\n', '\n', 0)) return nullptr;
    }
    // The negated case below sweeps upward once and needs the items in ascending order of lo.
    qsort(items, count, sizeof *items, [](const void *a, const void *b) {
      i64 x = static_cast<const bracket_item *>(a)->lo, y = static_cast<const bracket_item *>(b)->lo;
      return (x > y) - (x < y);
    });
    int pos = position++;
    ast_node *result = nullptr;
    auto append = [&](i64 lo, i64 hi, wctype_t klass, wctype_t *negc) -> bool {
      ast_node *lit = tree.literal(lo, hi, pos);
      if (!lit) return false;
      static_cast<ast_literal *>(lit->obj)->klass = klass;
      static_cast<ast_literal *>(lit->obj)->neg_classes = negc;
      result = result ? tree.pair(ast_kind::alternation, result, lit) : lit;
      return result != nullptr;
    };
    if (negate) {
      i64 cursor = 0;
      // Emits the gaps between excluded items; cursor is the lowest code point not yet dealt with.
      // The extra turn at i == count uses a bound one past the maximum to emit the last gap.
      // "[^b-dc]" has items 98-100 and 99-99 and gives 0-97 and 101-0x10FFFF.
      for (usize i = 0; i <= count; ++i) {
        i64 lo = i < count ? items[i].lo : i64(max_code_point) + 1;
        i64 hi = i < count ? items[i].hi : lo;
        if (lo > cursor && !append(cursor, lo - 1, 0, negs)) return fail(REG_ESPACE);
        // The cursor only moves forward: an item lying inside an earlier one, such as 99-99 after
        // 98-100, must not pull it back.
        if (hi + 1 > cursor) cursor = hi + 1;
      }
    } else {
      for (usize i = 0; i < count; ++i)
        if (!append(items[i].lo, items[i].hi, items[i].klass, nullptr)) return fail(REG_ESPACE);
    }
    if (!result) result = tree.literal(1, 0, pos);  // an empty set: matches no character
    return result ? result : fail(REG_ESPACE);
  }

  // Parses an escape replacement text ("[[:alnum:]_]" for \w and so on) as one atom.
  ast_node *replacement(const char *text) {
    // bracket() reads through s, so the cursor is pointed at the replacement text and put back
    // afterwards. The flags still apply: "\W" under REG_NEWLINE does not match a newline.
    const char *saved = s;
    s = text;
    ast_node *n = bracket();
    s = saved;
    return n;
  }

  ast_node *hex_escape() {
    // s is at 'x'
    ++s;
    u32 value = 0;
    auto hex = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if ((ch | 32) >= 'a' && (ch | 32) <= 'f') return (ch | 32) - 'a' + 10;
      return -1;
    };
    if (*s == '{') {
      ++s;
      // Stopping once value reaches 0x110000 keeps the multiplication within 32 bits. A digit left
      // unread is then not '}' and gives REG_EBRACE.
      for (int i = 0; i < 8 && value < 0x110000; ++i) {
        int d = hex(*s);
        if (d < 0) break;
        value = value * 16 + u32(d);
        ++s;
      }
      if (*s != '}') return fail(REG_EBRACE);
      ++s;
    } else {
      // Without braces at most two digits belong to the escape: "\x414" is 'A' followed by an
      // ordinary '4'.
      for (int i = 0; i < 2; ++i) {
        int d = hex(*s);
        if (d < 0) break;
        value = value * 16 + u32(d);
        ++s;
      }
    }
    return character(value);
  }

  // parse() calls this only when s is not at the end, a group opening or a closing. The character
  // falls through to the decoder at the bottom unless a case above claims it.
  ast_node *atom() {
    char ch = *s;
    if (ch == '[') return bracket();
    if (ch == '.') {
      int pos = position++;
      ++s;
      if (cflags & REG_NEWLINE)
        return tree.pair(ast_kind::alternation, tree.literal(0, '\n' - 1, pos),
                         tree.literal('\n' + 1, max_code_point, pos));
      return tree.literal(0, max_code_point, pos);
    }
    if (ch == '^' && (ere || s == branch_start)) {
      ++s;
      return assertion(assert_at_bol);
    }
    if (ch == '$') {
      // In a basic expression '$' is an anchor only at the end of the pattern or before "\)" or
      // "\|"; in "a$b" it is an ordinary character.
      bool anchor = ere || s[1] == 0 || (s[1] == '\\' && (s[2] == ')' || s[2] == '|'));
      if (anchor) {
        ++s;
        return assertion(assert_at_eol);
      }
    }
    // repetitions() consumes every operator that follows an atom, so one seen here has nothing to
    // repeat, as in "(*a)" or "a|+".
    if (ere && (ch == '*' || ch == '+' || ch == '?' || ch == '{')) return fail(REG_BADRPT);
    // The bar is not consumed: parse() finds it after this empty atom and closes the branch there.
    if (ere && ch == '|') return empty();
    if (ch == '\\') {
      char e = s[1];
      const char *text = nullptr;
      u32 control = 0;
      switch (e) {
        case 't': control = 9; break;
        case 'n': control = 10; break;
        case 'r': control = 13; break;
        case 'f': control = 12; break;
        case 'a': control = 7; break;
        case 'e': control = 27; break;
        case 'w': text = "[[:alnum:]_]"; break;
        case 'W': text = "[^[:alnum:]_]"; break;
        case 's': text = "[[:space:]]"; break;
        case 'S': text = "[^[:space:]]"; break;
        case 'd': text = "[[:digit:]]"; break;
        case 'D': text = "[^[:digit:]]"; break;
        default: break;
      }
      if (control) {
        s += 2;
        return character(control);
      }
      if (text) {
        s += 2;
        return replacement(text);
      }
      if (e == 0) return fail(REG_EESCAPE);
      // The group number cannot be checked yet, as later groups are still uncounted; regex_parse
      // compares the highest one at the end. In an extended expression "\1" falls through and
      // stands for the character '1'.
      if (!ere && e >= '1' && e <= '9') {
        s += 2;
        int g = e - '0';
        if (g > max_backref) max_backref = g;
        return tree.literal(literal_backref, g, position++);
      }
      if (e == '<' || e == '>' || e == 'b' || e == 'B') {
        s += 2;
        return assertion(e == '<' ? assert_at_bow : e == '>' ? assert_at_eow : e == 'b' ? assert_at_wb
                                                                                    : assert_at_wb_neg);
      }
      if (e == 'x') {
        ++s;
        return hex_escape();
      }
      if (!ere && (e == '+' || e == '?' || e == '{')) return fail(REG_BADRPT);
      if (!ere && e == '|') return empty();
      ++s;  // any other escaped character stands for itself
    }
    u32 c;
    int n = regex_decode(s, &c);
    if (n < 0) return fail(REG_BADPAT);
    s += n;
    return character(c);
  }

  // Reads an interval's counts after its opening brace.
  bool interval(int *min, int *max) {
    // Fails when there is no digit. Reading stops as soon as the value exceeds RE_DUP_MAX, which
    // prevents overflow, and the final test of interval() rejects the excess.
    auto count = [&](int *v) -> bool {
      if (*s < '0' || *s > '9') return false;
      int x = 0;
      while (*s >= '0' && *s <= '9' && x <= RE_DUP_MAX) x = x * 10 + (*s++ - '0');
      *v = x;
      return true;
    };
    // The lower count is required: "{3}" gives 3 and 3, "{3,}" gives 3 and -1, "{3,5}" gives 3 and
    // 5, and "{,5}" fails.
    if (!count(min)) return false;
    *max = *min;
    if (*s == ',') {
      ++s;
      if (!count(max)) *max = -1;
    }
    if (ere) {
      if (*s != '}') return false;
      ++s;
    } else {
      if (s[0] != '\\' || s[1] != '}') return false;
      s += 2;
    }
    if (*min > RE_DUP_MAX || *max > RE_DUP_MAX || (*max >= 0 && *max < *min)) return false;
    return true;
  }

  // Applies the repetition operators that follow an atom.
  ast_node *repetitions(ast_node *atom, bool after_leading_caret) {
    // Each operator wraps the result of the one before, so "a+?" is an optional "a+", not a
    // separate kind of repetition.
    for (;;) {
      int min, max;
      if (*s == '*') {
        if (after_leading_caret) return atom;  // BRE "^*": the star is an ordinary character
        ++s;
        min = 0;
        max = -1;
      } else if (ere && (*s == '+' || *s == '?')) {
        min = *s == '+' ? 1 : 0;
        max = *s == '+' ? -1 : 1;
        ++s;
      } else if (!ere && s[0] == '\\' && (s[1] == '+' || s[1] == '?')) {
        min = s[1] == '+' ? 1 : 0;
        max = s[1] == '+' ? -1 : 1;
        s += 2;
      } else if ((ere && *s == '{') || (!ere && s[0] == '\\' && s[1] == '{')) {
        s += ere ? 1 : 2;
        if (!interval(&min, &max)) return fail(REG_BADBR);
      } else {
        return atom;
      }
      after_leading_caret = false;
      // "{0}" and "{0,0}" drop the atom from the tree, but the positions and group numbers it took
      // stay counted.
      if (max == 0) {
        atom = empty();
      } else {
        atom = tree.iteration(atom, min, max);
      }
      if (!atom) return fail(REG_ESPACE);
    }
  }

  // branch is the catenation read so far and alternatives the union of the finished branches at
  // this nesting level. Opening a group saves both on the stack and closing it restores them, so
  // nesting uses tree.stack and not the machine stack.
  ast_node *parse() {
    work_stack &stack = tree.stack;
    ast_node *branch = nullptr, *alternatives = nullptr;
    branch_start = s;
    for (;;) {
      // A group opens.
      if ((ere && *s == '(') || (!ere && s[0] == '\\' && s[1] == '(')) {
        // Groups are numbered by their opening parenthesis, the outermost first. The close below
        // pops in the reverse of this order.
        if (!stack.push_ptr(alternatives) || !stack.push_ptr(branch) || !stack.push(uptr(groups++)))
          return fail(REG_ESPACE);
        s += ere ? 1 : 2;
        ++depth;
        branch = alternatives = nullptr;
        branch_start = s;
        continue;
      }
      ast_node *a;
      bool leading_caret = false;
      if (at_close() || *s == 0) {
        a = empty();  // an empty branch or group matches the empty string
      } else {
        // This must be determined before atom() moves s past the caret.
        leading_caret = !ere && *s == '^' && s == branch_start;
        a = atom();
      }
      if (!a) return fail(REG_ESPACE);
      // Goes round again only when a group closes: the group becomes the atom a, so operators
      // after it apply to the whole group before it joins the outer branch.
      for (;;) {
        a = repetitions(a, leading_caret);
        if (!a) return nullptr;
        leading_caret = false;
        branch = branch ? tree.pair(ast_kind::catenation, branch, a) : a;
        if (!branch) return fail(REG_ESPACE);
        if (at_bar()) {
          s += ere ? 1 : 2;
          alternatives = alternatives ? tree.pair(ast_kind::alternation, alternatives, branch) : branch;
          if (!alternatives) return fail(REG_ESPACE);
          branch = nullptr;
          branch_start = s;
          break;
        }
        bool end = *s == 0;
        bool close = !end && at_close();
        if (!end && !close) break;
        if (close && depth == 0) return fail(REG_EPAREN);  // BRE "\)" without its group
        ast_node *u = alternatives ? tree.pair(ast_kind::alternation, alternatives, branch) : branch;
        if (!u) return fail(REG_ESPACE);
        if (end) {
          if (depth != 0) return fail(REG_EPAREN);
          return u;
        }
        s += ere ? 1 : 2;
        --depth;
        int g = int(stack.pop());
        branch = stack.pop_ptr<ast_node>();
        alternatives = stack.pop_ptr<ast_node>();
        // A node can carry only one group number. In "((a))" the literal already carries 2, so it
        // is wrapped in a catenation with an empty literal, and that new node carries 1.
        if (u->submatch_id >= 0) {
          u = tree.pair(ast_kind::catenation, empty(), u);
          if (!u) return fail(REG_ESPACE);
        }
        u->submatch_id = g;
        u->num_submatches += 1;
        a = u;
      }
    }
  }
};

}  // namespace

// Returns 0 or a REG_ code; on an error the tree's root and *num_groups are not set. The group
// count includes group 0, so "(a)(b)" gives 3.
int regex_parse(regex_tree &tree, const char *pattern, int cflags, int *num_groups) {
  parser p{tree, pattern, cflags, (cflags & REG_EXTENDED) != 0};
  p.branch_start = pattern;
  ast_node *root = p.parse();
  if (p.error) return p.error;
  if (!root || tree.pool.failed || tree.lists->failed) return REG_ESPACE;
  // groups - 1 is the highest group number: "\(a\)\2" has groups 2 and max_backref 2, and 2 > 1
  // gives REG_ESUBREG.
  if (p.max_backref > p.groups - 1) return REG_ESUBREG;
  if (root->submatch_id >= 0) {  // "(a)": the whole pattern is a group of its own
    root = tree.pair(ast_kind::catenation, tree.literal(literal_empty, -1, -1), root);
    if (!root) return REG_ESPACE;
  }
  root->submatch_id = 0;
  root->num_submatches += 1;
  tree.root = root;
  tree.num_positions = p.position;
  tree.have_backrefs = p.max_backref > 0;
  *num_groups = p.groups;
  return 0;
}

}  // namespace kest
