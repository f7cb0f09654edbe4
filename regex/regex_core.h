// Private declarations of the pattern-matching subsystem.
//
// regcomp turns a basic or extended regular expression into a tagged position automaton: one
// state per character position of the pattern, transitions from each position's literal to the
// positions that may follow it, and on every transition the tags (offset slots) it sets and the
// assertions that must hold where it arrives. Tags around each group give the submatch offsets;
// each tag minimizes or maximizes its value, which decides between two competing paths.
//
// The compiler and the matcher are pure: they take the pattern, subject and flags as arguments,
// read characters through the standard multibyte and classification functions of the current
// locale and allocate through the public malloc family. They compile for the host as well.
#pragma once

#ifdef KEST_HOST_TEST
// On the host the library's regex types live in namespace kest beside the host's own <regex.h>
// (which test frameworks include), and the library's constants replace the host's macros.
#undef REG_EXTENDED
#undef REG_ICASE
#undef REG_NEWLINE
#undef REG_NOSUB
#undef REG_NOTBOL
#undef REG_NOTEOL
#undef REG_STARTEND
#undef RE_DUP_MAX
#undef REG_OK
#undef REG_NOMATCH
#undef REG_BADPAT
#undef REG_ECOLLATE
#undef REG_ECTYPE
#undef REG_EESCAPE
#undef REG_ESUBREG
#undef REG_EBRACK
#undef REG_EPAREN
#undef REG_EBRACE
#undef REG_BADBR
#undef REG_ERANGE
#undef REG_ESPACE
#undef REG_BADRPT
namespace kest {
#include "include/bits/regex_abi.h"
}
#else
#include <regex.h>
#endif
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include "support/types.h"

namespace kest {

// ---- Memory for the compiler ------------------------------------------------------------------

// A bump allocator over a list of blocks; everything in it is freed at once. After one failed
// allocation every later one fails too, so a stage can allocate freely and check once.
struct regex_pool {
  struct block {
    block *next;
  };
  block *blocks = nullptr;
  char *cursor = nullptr;
  usize left = 0;
  usize total = 0;  // bytes in all blocks, checked against regex_pool_limit
  bool failed = false;

  void *allocate(usize n, bool zero);
  template <typename T>
  T *make(usize count = 1) {
    return static_cast<T *>(allocate(sizeof(T) * count, true));
  }
  void destroy();
};

// The compiler's memory for one pattern is bounded; a pattern whose automaton would need more
// fails with REG_ESPACE instead of taking all memory.
inline constexpr usize regex_pool_limit = usize(256) << 20;

// A growable stack of machine words for the tree walks, so that the depth of a pattern is limited
// by this stack's limit and not by the machine stack.
struct work_stack {
  uptr *items = nullptr;
  usize size = 0;
  usize capacity = 0;
  bool failed = false;
  static constexpr usize initial_capacity = 512;
  static constexpr usize growth = 128;
  static constexpr usize limit = 1024000;

  bool push(uptr v);
  template <typename T>
  bool push_ptr(T *p) {
    return push(reinterpret_cast<uptr>(p));
  }
  uptr pop() { return items[--size]; }
  template <typename T>
  T *pop_ptr() {
    return reinterpret_cast<T *>(pop());
  }
  void destroy();
};

// ---- Syntax tree ------------------------------------------------------------------------------

enum class ast_kind : u8 { literal, catenation, iteration, alternation };

// Special literals carry a negative code_min.
inline constexpr i64 literal_empty = -1;      // matches the empty string
inline constexpr i64 literal_assertion = -2;  // code_max holds the assertion bits
inline constexpr i64 literal_tag = -3;        // code_max is the tag number
inline constexpr i64 literal_backref = -4;    // code_max is the group number

// Assertion bits, on literals, position entries and transitions.
inline constexpr int assert_at_bol = 0x001;
inline constexpr int assert_at_eol = 0x002;
inline constexpr int assert_char_class = 0x004;
inline constexpr int assert_char_class_neg = 0x008;
inline constexpr int assert_at_bow = 0x010;
inline constexpr int assert_at_eow = 0x020;
inline constexpr int assert_at_wb = 0x040;
inline constexpr int assert_at_wb_neg = 0x080;
inline constexpr int assert_backref = 0x100;

inline constexpr int tag_minimize = 0;
inline constexpr int tag_maximize = 1;

inline constexpr u32 max_code_point = 0x10FFFF;

// An element of a firstpos or lastpos set; a set is an array ended by position -1.
struct position_entry {
  int position;
  i64 code_min, code_max;
  int *tags;  // -1-terminated, or null
  int assertions;
  wctype_t klass;
  wctype_t *neg_classes;  // 0-terminated, or null
  int backref;            // group number, or -1
};

struct ast_node {
  ast_kind kind;
  bool nullable;
  int submatch_id;  // the group whose extent this node is, or -1
  int num_submatches;
  int num_tags;
  void *obj;
  position_entry *firstpos;
  position_entry *lastpos;
  int *empty_tags;      // the tags on the empty path (nullable nodes), -1-terminated or null
  int empty_assertions; // the assertions on the empty path
};

struct ast_literal {
  i64 code_min, code_max;
  int position;
  wctype_t klass;
  wctype_t *neg_classes;
};

struct ast_pair {  // catenation and alternation
  ast_node *left, *right;
};

struct ast_iteration {
  ast_node *arg;
  int min, max;  // max -1: unbounded
};

// ---- The compiled automaton -------------------------------------------------------------------

struct tnfa_transition {
  u32 code_min, code_max;
  tnfa_transition *state;  // the first transition of the target's run; null ends a run
  int state_id;
  int assertions;
  int *tags;  // -1-terminated, or null
  union {
    wctype_t klass;
    int backref;
  } u;
  wctype_t *neg_classes;
};

struct submatch_info {
  int so_tag, eo_tag;
  int *parents;  // -1-terminated, or null
};

struct compiled_regex {
  tnfa_transition *transitions;
  usize num_transitions;
  tnfa_transition *initial;
  tnfa_transition *final;
  submatch_info *submatch_data;
  usize num_submatches;
  int *tag_directions;
  int num_tags;
  int end_tag;
  int num_states;
  int cflags;
  bool have_backrefs;
  // Bytes that can begin a match, when every match must begin with a character of one of the
  // initial states and no initial transition carries an assertion; lets the matcher skip ahead.
  bool have_first_bytes;
  u8 first_bytes[32];
  // 1 for the ASCII bytes other than NUL that no match can begin with (when have_first_bytes).
  u8 skip_bytes[256];
  // Every initial transition asserts the beginning of the subject (no REG_NEWLINE): a match can
  // only start at offset 0.
  bool anchored_at_start;
  // Per state, the bytes it can consume next (a byte from 0x80 up stands for every character that
  // is not ASCII; the final state takes all): a path entering a state that cannot take the next
  // character would die at once and is not kept. Null for very large automata.
  u8 (*state_bytes)[32];
  regex_pool lists;  // the tag, class and parent lists the automaton points into
};

// ---- Compiler and matcher cores ---------------------------------------------------------------

int regex_compile(regex_t *preg, const char *pattern, int cflags);
void regex_free(regex_t *preg);
int regex_execute(const compiled_regex *re, const char *string, usize nmatch, regmatch_t *pmatch,
                  int eflags);

// Decodes one character of the current locale at s into *wc. Returns the bytes used (1 for NUL,
// whose value is 0) or -1 for an invalid or incomplete sequence.
inline int regex_decode(const char *s, u32 *wc) {
  unsigned char b = static_cast<unsigned char>(*s);
  if (b < 0x80) {
    *wc = b;
    return 1;
  }
  wchar_t w;
  mbstate_t st;
  memset(&st, 0, sizeof st);
  usize n = mbrtowc(&w, s, 4, &st);
  if (n == usize(-1) || n == usize(-2)) return -1;
  *wc = static_cast<u32>(w);
  return n == 0 ? 1 : int(n);
}

inline bool regex_is_word(u32 c) { return c == '_' || (c != 0 && iswalnum(wint_t(c))); }

}  // namespace kest
