// fnmatch: shell wildcard matching of one string.
#include <wchar.h>
#include <wctype.h>
#include <string.h>

#include "support/types.h"

#ifdef KEST_HOST_TEST
// Decides whether a string matches a shell pattern by cutting the pattern into tokens and taking
// the string one locale character at a time. fnmatch_core picks the pieces, one per '/' component
// with the PATHNAME flag and otherwise the whole string, and match_segment compares each piece.
// next_pattern_token measures a bracket expression and bracket_contains interprets it, so the two
// must agree on its syntax. Host tests use the flag values set here and call fnmatch_core
// directly.
#define KEST_FNM_PATHNAME 1
#define KEST_FNM_NOESCAPE 2
#define KEST_FNM_PERIOD 4
#define KEST_FNM_LEADING_DIR 8
#define KEST_FNM_CASEFOLD 16
#define KEST_FNM_NOMATCH 1
#else
#include <fnmatch.h>
#include "support/export.h"
#define KEST_FNM_PATHNAME FNM_PATHNAME
#define KEST_FNM_NOESCAPE FNM_NOESCAPE
#define KEST_FNM_PERIOD FNM_PERIOD
#define KEST_FNM_LEADING_DIR FNM_LEADING_DIR
#define KEST_FNM_CASEFOLD FNM_CASEFOLD
#define KEST_FNM_NOMATCH FNM_NOMATCH
#endif

namespace kest {

int fnmatch_core(const char *pattern, const char *string, int flags);

namespace {

enum token_kind { token_end, token_unmatchable, token_bracket, token_any, token_star, token_literal };

struct token {
  token_kind kind;
  // Pattern bytes the token covers, which can exceed the character's own length: an escaped 'a'
  // has a step of 2.
  usize step;
  u32 c;  // the literal character
};

// Decodes one character of the current locale; -1 for an invalid or incomplete sequence.
int decode(const char *s, usize n, u32 *c) {
  unsigned char b = static_cast<unsigned char>(*s);
  if (b < 0x80) {
    *c = b;
    return 1;
  }
  wchar_t w;
  mbstate_t st;
  memset(&st, 0, sizeof st);
  // n may be far larger than the text, as fnmatch_core passes an unlimited length, so at most 4
  // bytes are offered to the decoder.
  usize r = mbrtowc(&w, s, n < 4 ? n : 4, &st);
  if (r == usize(-1) || r == usize(-2) || r == 0) return -1;
  *c = u32(w);
  return int(r);
}

token next_pattern_token(const char *p, usize remaining, int flags) {
  if (!remaining || !*p) return {token_end, 0, 0};
  char ch = *p;
  if (ch == '*') return {token_star, 1, 0};
  if (ch == '?') return {token_any, 1, 0};
  if (ch == '[') {
    usize i = 1;
    if (i < remaining && (p[i] == '^' || p[i] == '!')) ++i;
    // A ']' in first place is a member and not the end: "[]a]" is a single token of 4 bytes.
    if (i < remaining && p[i] == ']') ++i;
    while (i < remaining && p[i] && p[i] != ']') {
      if (p[i] == '[' && i + 1 < remaining && (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
        char close = p[i + 1];
        usize j = i + 2;
        while (j + 1 < remaining && p[j] && !(p[j] == close && p[j + 1] == ']')) ++j;
        if (j + 1 < remaining && p[j] == close && p[j + 1] == ']') {
          // Jumps past the inner ']' so that it does not close the bracket: "[[:digit:]x]" gives
          // one token of 12 bytes.
          i = j + 2;
          continue;
        }
      }
      ++i;
    }
    // An unclosed '[' stands for itself, and the text after it is read as ordinary pattern.
    if (i >= remaining || p[i] != ']') return {token_literal, 1, '['};
    return {token_bracket, i + 1, 0};
  }
  if (ch == '\\' && !(flags & KEST_FNM_NOESCAPE)) {
    if (remaining < 2 || !p[1]) return {token_literal, 1, '\\'};
    u32 c;
    int n = decode(p + 1, remaining - 1, &c);
    if (n < 0) return {token_unmatchable, 2, 0};
    return {token_literal, usize(n) + 1, c};
  }
  u32 c;
  int n = decode(p, remaining, &c);
  if (n < 0) return {token_unmatchable, 1, 0};
  return {token_literal, usize(n), c};
}

u32 fold(u32 c, int flags) {
  if (!(flags & KEST_FNM_CASEFOLD)) return c;
  u32 up = u32(towupper(wint_t(c)));
  // Gives the opposite case, not a common one: 'a' becomes 'A' and 'A' becomes 'a'. Callers
  // therefore compare both the character and its folded form.
  return up != c ? up : u32(towlower(wint_t(c)));
}

// Whether the bracket expression at b (its '[' included, len bytes) contains c or folded.
bool bracket_contains(const char *b, usize len, u32 c, u32 folded) {
  const char *q = b + 1, *end = b + len - 1;  // end is the closing ']'
  bool negate = false, matched = false;
  if (*q == '^' || *q == '!') {
    negate = true;
    ++q;
  }
  if (*q == ']' || *q == '-') {
    if (u32(u8(*q)) == c) matched = true;
    ++q;
  }
  while (q < end) {
    if (q[0] == '[' && (q[1] == ':' || q[1] == '.' || q[1] == '=')) {
      char close = q[1];
      const char *name = q + 2, *e = name;
      while (e + 1 < end + 1 && !(e[0] == close && e[1] == ']')) ++e;
      // A class name of up to 15 bytes fits in buf with its terminator; a longer one is skipped
      // and adds no members.
      if (close == ':' && e - name <= 15) {
        char buf[16];
        memcpy(buf, name, usize(e - name));
        buf[e - name] = 0;
        wctype_t k = wctype(buf);
        if (k && (iswctype(wint_t(c), k) || iswctype(wint_t(folded), k))) matched = true;
      }
      q = e + 2;
      continue;
    }
    u32 x;
    int n = decode(q, usize(end - q), &x);
    // A member that cannot be decoded makes the whole expression fail, even a negated one.
    if (n < 0) return false;
    q += n;
    // A '-' just before the closing bracket is an ordinary member, so "[a-]" holds 'a' and '-'.
    if (q[0] == '-' && q + 1 < end) {
      u32 y;
      int m = decode(q + 1, usize(end - q - 1), &y);
      if (m < 0) return false;
      q += 1 + m;
      // A range whose ends are reversed, such as "[z-a]", holds nothing.
      if (x <= y && ((c >= x && c <= y) || (folded >= x && folded <= y))) matched = true;
    } else if (x == c || x == folded) {
      matched = true;
    }
  }
  return matched != negate;
}

// One character of the string: its value and length; an undecodable byte is a value no
// pattern character equals.
inline int string_char(const char *s, usize n, u32 *c) {
  int len = decode(s, n, c);
  if (len < 0) {
    *c = 0x80000000u | u8(*s);
    len = 1;
  }
  return len;
}

bool token_matches(const token &t, const char *tp, u32 c, int flags) {
  u32 f = fold(c, flags);
  switch (t.kind) {
    case token_any: return true;
    case token_bracket: return bracket_contains(tp, t.step, c, f);
    case token_literal: return t.c == c || t.c == f;
    default: return false;
  }
}

// Matches pattern [pat, pat + m) against string [str, str + n).
bool match_segment(const char *pat, usize m, const char *str, usize n, int flags) {
  // A leading dot must be met by a literal dot, so "*.c" does not match ".c". With PATHNAME this
  // runs once per component, which extends the rule to a dot after each '/'.
  if ((flags & KEST_FNM_PERIOD) && n && *str == '.') {
    token t = next_pattern_token(pat, m, flags);
    if (t.kind != token_literal || t.c != '.') return false;
  }
  usize p = 0, s = 0;
  // The place to resume after the latest star; usize(-1) means no star yet. Only that star is
  // retried, since whatever an earlier one could still take, the later one can take instead. For
  // "*ab" on "aab", 'b' fails against the second 'a', the star takes the first 'a', and the retry
  // succeeds.
  usize star_p = usize(-1), star_s = 0;
  for (;;) {
    token t = next_pattern_token(pat + p, m - p, flags);
    if (t.kind == token_star) {
      p += t.step;
      star_p = p;
      star_s = s;
      continue;
    }
    if (t.kind == token_end) {
      // A pattern that ends too early is not yet a failure: with "*a" on "aa" the star below takes
      // one more character and the retry reaches both ends together.
      if (s == n) return true;
    } else if (s < n) {
      u32 c;
      int len = string_char(str + s, n - s, &c);
      if (token_matches(t, pat + p, c, flags)) {
        p += t.step;
        s += usize(len);
        continue;
      }
    }
    // Let the last star take one more character and retry from there.
    if (star_p == usize(-1) || star_s >= n) return false;
    u32 c;
    star_s += usize(string_char(str + star_s, n - star_s, &c));
    s = star_s;
    p = star_p;
  }
}

}  // namespace

int fnmatch_core(const char *pattern, const char *string, int flags) {
  usize unlimited = usize(-1) / 2;
  if (flags & KEST_FNM_PATHNAME) {
    const char *p = pattern, *s = string;
    for (;;) {
      // The pattern component runs to a '/' token.
      usize pl = 0;
      bool pslash = false;
      for (;;) {
        // Tokens are used rather than a plain search for '/', because a slash inside a bracket
        // expression does not separate components.
        token t = next_pattern_token(p + pl, unlimited, flags);
        if (t.kind == token_end) break;
        if (t.kind == token_literal && t.c == '/') {
          pslash = true;
          break;
        }
        pl += t.step;
      }
      const char *slash = strchr(s, '/');
      usize sl = slash ? usize(slash - s) : strlen(s);
      bool sslash = slash != nullptr;
      // Both sides must have a further component or neither may. LEADING_DIR excuses text left
      // over in the string, so "a" accepts "a/b".
      if (pslash != sslash && !(sslash && !pslash && (flags & KEST_FNM_LEADING_DIR)))
        return KEST_FNM_NOMATCH;
      if (!match_segment(p, pl, s, sl, flags)) return KEST_FNM_NOMATCH;
      if (!pslash) return 0;
      // The separator may be written with a backslash and take two bytes, so its length comes from
      // the token.
      p += pl + next_pattern_token(p + pl, unlimited, flags).step;
      s += sl + 1;
    }
  }
  usize n = strlen(string);
  usize m = strlen(pattern);
  if (flags & KEST_FNM_LEADING_DIR) {
    // Tries each prefix that ends before a slash: "foo" accepts "foo/x" at i = 3. The whole string
    // is tried afterwards.
    for (usize i = 0; i < n; ++i)
      if (string[i] == '/' && match_segment(pattern, m, string, i, flags)) return 0;
  }
  return match_segment(pattern, m, string, n, flags) ? 0 : KEST_FNM_NOMATCH;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT int fnmatch(const char *pattern, const char *string, int flags) {
  return kest::fnmatch_core(pattern, string, flags);
}
#endif
