// evaluate_plural and read_plural_forms: a catalogue's plural rule, evaluated by recursive descent.
#include "locale/message_catalog.h"

namespace kest {

namespace {

// Doubles as the error value, so a literal that reaches it is rejected too.
constexpr unsigned long invalid = ~0ul;
// Counted across primary, binary and conditional together, which bounds the recursion on the
// stack. Each nested pair of parentheses costs three steps, so 32 pairs around n reach 99 and
// pass, while 33 fail.
constexpr int depth_limit = 100;

// The methods share one cursor, s, which moves forward except when peek_precedence restores it.
// Once set, failed is never cleared, and values computed after that are meaningless.
struct plural_parser {
  const char *s;
  unsigned long n;
  int depth;
  bool failed;

  void skip_space() {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  }

  unsigned long fail() {
    failed = true;
    return invalid;
  }

  unsigned long primary() {
    if (++depth > depth_limit) return fail();
    skip_space();
    unsigned long v;
    if (*s == 'n') {
      ++s;
      v = n;
    } else if (*s >= '0' && *s <= '9') {
      v = 0;
      for (; *s >= '0' && *s <= '9'; ++s) {
        unsigned long d = (unsigned long)(*s - '0');
        // Tests before multiplying, so the product cannot wrap. Once v is invalid it stays so for
        // the remaining digits, and the check after the loop fails the rule.
        v = v > (invalid - d) / 10 ? invalid : 10 * v + d;
      }
      if (v == invalid) return fail();
    } else if (*s == '(') {
      ++s;
      v = conditional();
      skip_space();
      if (*s != ')') return fail();
      ++s;
    } else if (*s == '!') {
      ++s;
      // Applies to the next primary only, so "!n==0" is read as "(!n)==0".
      v = !primary();
    } else {
      return fail();
    }
    skip_space();
    --depth;
    return v;
  }

  // The binary operator at s and its precedence (0: none); advances past it.
  int take_operator(char *op) {
    char a = s[0], b = a ? s[1] : 0;  // never past the terminator
    // Two-character operators are tried first; otherwise ">=" would be taken as ">" and leave a
    // stray "=". A lone "&", "|", "=" or "!" gives 0.
    int p = 0;
    if (a == '|' && b == '|') p = 1;
    else if (a == '&' && b == '&') p = 2;
    else if ((a == '=' || a == '!') && b == '=') p = 3;
    else if ((a == '>' || a == '<') && b == '=') p = 4;
    if (p) {
      op[0] = a, op[1] = b;
      s += 2;
      return p;
    }
    if (a == '>' || a == '<') p = 4;
    else if (a == '+' || a == '-') p = 5;
    else if (a == '*' || a == '%' || a == '/') p = 6;
    if (p) {
      op[0] = a, op[1] = 0;
      s += 1;
    }
    return p;
  }

  // Lets binary leave an operator that binds too weakly in place for an outer call to take.
  int peek_precedence() {
    const char *saved = s;
    char op[2] = {0, 0};
    int p = take_operator(op);
    s = saved;
    return p;
  }

  // Arithmetic is unsigned and wraps, so 0 - 1 is all ones. Only a zero divisor or an unknown
  // operator sets failed.
  static unsigned long apply(const char *op, unsigned long l, unsigned long r, bool &failed) {
    switch (op[0]) {
      case '|': return l || r;
      case '&': return l && r;
      case '=': return l == r;
      case '!': return l != r;
      case '>': return op[1] == '=' ? l >= r : l > r;
      case '<': return op[1] == '=' ? l <= r : l < r;
      case '+': return l + r;
      case '-': return l - r;
      case '*': return l * r;
      case '%':
      case '/':
        if (!r) {
          failed = true;
          return invalid;
        }
        return op[0] == '%' ? l % r : l / r;
    }
    failed = true;
    return invalid;
  }

  // Precedence climbing: operands and operators of precedence at least `min`. Both sides of
  // || and && are always evaluated.
  unsigned long binary(int min) {
    if (++depth > depth_limit) return fail();
    unsigned long l = primary();
    for (;;) {
      if (failed) return invalid;
      int p = peek_precedence();
      if (!p || p < min) break;
      char op[2] = {0, 0};
      take_operator(op);
      // Asking for p + 1 makes equal operators group to the left: for n = 5, "n-2-1" takes 2 as
      // the right side, gives 3, then 2.
      unsigned long r = binary(p + 1);
      if (failed) return invalid;
      l = apply(op, l, r, failed);
    }
    --depth;
    return l;
  }

  unsigned long conditional() {
    if (++depth > depth_limit) return fail();
    unsigned long c = binary(1);
    skip_space();
    if (!failed && *s == '?') {
      ++s;
      // Both branches are evaluated, since the cursor has to pass over them; a failure in either
      // one fails the rule. Recursing for the second branch makes chained conditionals group to
      // the right.
      unsigned long a = conditional();
      skip_space();
      if (failed || *s != ':') return fail();
      ++s;
      unsigned long b = conditional();
      c = c ? a : b;
    }
    --depth;
    return failed ? invalid : c;
  }
};

}  // namespace

unsigned long evaluate_plural(const char *rule, unsigned long n) {
  plural_parser p{rule, n, 0, false};
  unsigned long v = p.conditional();
  p.skip_space();
  // The whole text up to ';' must have been consumed. "n!=1;" gives 0 for n = 1 and 1 for n = 2.
  if (p.failed || *p.s != ';') return invalid;
  return v;
}

// Both outputs change together, only after the whole line has matched, so a count is never paired
// with the wrong rule. The rule points into header, which must outlive it. A null header leaves
// the defaults.
void read_plural_forms(const char *header, unsigned long *forms, const char **rule) {
  *forms = 2;
  *rule = "n!=1;";
  for (const char *line = header; line && *line;) {
    static const char key[] = "Plural-Forms:";
    usize k = 0;
    while (key[k] && line[k] == key[k]) ++k;
    if (!key[k]) {
      const char *p = line + k;
      while (*p == ' ' || *p == '\t') ++p;
      static const char np[] = "nplurals=";
      usize i = 0;
      while (np[i] && p[i] == np[i]) ++i;
      if (np[i]) return;
      p += i;
      unsigned long v = 0;
      if (*p < '0' || *p > '9') return;
      // Growth stops once v reaches 100000, so v stays below 1000000, but the remaining digits are
      // still skipped.
      for (; *p >= '0' && *p <= '9'; ++p) v = v < 100000 ? 10 * v + (unsigned long)(*p - '0') : v;
      while (*p && *p != ';' && *p != '\n') ++p;
      // The ';' must come before the end of the line, so "plural=" is looked for on the same line
      // as "nplurals=".
      if (*p != ';') return;
      ++p;
      while (*p == ' ' || *p == '\t') ++p;
      static const char pl[] = "plural=";
      i = 0;
      while (pl[i] && p[i] == pl[i]) ++i;
      if (pl[i]) return;
      *forms = v;
      *rule = p + i;
      return;
    }
    while (*line && *line != '\n') ++line;
    if (*line) ++line;
  }
}

}  // namespace kest
