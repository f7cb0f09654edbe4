// regexec: running a compiled automaton over a subject. A parallel matcher advances every live
// path one character at a time and keeps, per state, the best tags seen; patterns with
// back-references run on a backtracking matcher, since those cannot be decided state by state.
#include "regex/regex_core.h"

#ifndef KEST_HOST_TEST
#include "support/export.h"
#endif

namespace kest {

namespace {

// Settings of one call, handed to both matchers and constant while they run.
struct match_context {
  const compiled_regex *re;
  int eflags;
  // Zero when the caller wants no offsets. The parallel matcher then carries no tags and stops at
  // the first match it meets; the backtracking matcher ignores this and reads re->num_tags.
  int num_tags;
  bool icase;
};

// The assertions of a transition at the offset where it arrives.
bool assertions_hold(const match_context &m, int a, regoff_t offset, u32 prev, u32 next) {
  if (!a) return true;
  bool newline = m.re->cflags & REG_NEWLINE;
  // REG_NOTBOL denies offset 0 as a line start, but under REG_NEWLINE a preceding newline
  // satisfies the assertion whatever the offset or flags.
  if ((a & assert_at_bol) && (offset > 0 || (m.eflags & REG_NOTBOL)) && !(newline && prev == '\n'))
    return false;
  if ((a & assert_at_eol) && (next != 0 || (m.eflags & REG_NOTEOL)) && !(newline && next == '\n'))
    return false;
  if (a & (assert_at_bow | assert_at_eow | assert_at_wb | assert_at_wb_neg)) {
    bool wp = regex_is_word(prev), wn = regex_is_word(next);
    if ((a & assert_at_bow) && (wp || !wn)) return false;
    if ((a & assert_at_eow) && (!wp || wn)) return false;
    // Both ends of the subject count as word boundaries, so at offset 0 or at the terminator
    // assert_at_wb holds and assert_at_wb_neg fails without comparing the neighbours.
    if ((a & assert_at_wb) && offset > 0 && next != 0 && wp == wn) return false;
    if ((a & assert_at_wb_neg) && (offset == 0 || next == 0 || wp != wn)) return false;
  }
  return true;
}

// When case is ignored, membership of either case form is enough: 'a' is accepted by the upper
// class because 'A' belongs to it.
bool in_class(u32 c, wctype_t k, bool icase) {
  if (!icase) return iswctype(wint_t(c), k);
  return iswctype(towlower(wint_t(c)), k) || iswctype(towupper(wint_t(c)), k);
}

// The full test of a transition consuming c.
inline bool transition_accepts(const match_context &m, const tnfa_transition *t, regoff_t offset,
                               u32 c, u32 next) {
  if (c < t->code_min || c > t->code_max) return false;
  int a = t->assertions;
  if (!a) return true;
  // The masked bits concern the consumed character or the back-reference, not the position. The
  // rest is judged on arrival, so c is already the previous character and next the one ahead.
  if ((a & ~(assert_char_class | assert_char_class_neg | assert_backref)) &&
      !assertions_hold(m, a, offset, c, next))
    return false;
  // A back-reference transition uses u.backref, so u.klass may be read only when assert_backref is
  // clear.
  if ((a & assert_char_class) && !(a & assert_backref) && !in_class(c, t->u.klass, m.icase)) return false;
  // The list ends with a zero class, and membership in one listed class rejects the character;
  // when case is ignored, either case form is enough to reject.
  if ((a & assert_char_class_neg) && t->neg_classes) {
    for (const wctype_t *k = t->neg_classes; *k; ++k) {
      if (m.icase) {
        if (iswctype(towupper(wint_t(c)), *k) || iswctype(towlower(wint_t(c)), *k)) return false;
      } else if (iswctype(wint_t(c), *k)) {
        return false;
      }
    }
  }
  return true;
}

// A beats b: at the first differing tag, a's value is smaller for a minimizing tag, larger for a
// maximizing one.
bool tags_beat(const int *dir, int n, const regoff_t *a, const regoff_t *b) {
  // With directions minimize, maximize, {0, 5} beats {0, 3}: the first tags tie and 5 > 3 decides.
  // An unset tag is -1, so it loses to a set one when maximizing and wins when minimizing. Equal
  // vectors return false, which leaves the incumbent in place.
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return dir[i] == tag_maximize ? a[i] > b[i] : a[i] < b[i];
  }
  return false;
}

// The list ends at a negative number. Tags at or above num_tags are skipped, so with num_tags 0
// nothing is written.
inline void set_tags(regoff_t *tags, const int *list, regoff_t offset, int num_tags) {
  if (!list) return;
  for (; *list >= 0; ++list)
    if (*list < num_tags) tags[*list] = offset;
}

// Group offsets from tag values; groups outside one of their enclosing groups are unset.
void fill_matches(const compiled_regex *re, usize nmatch, regmatch_t *pmatch, const regoff_t *tags,
                  regoff_t match_eo) {
  usize n = re->num_submatches < nmatch ? re->num_submatches : nmatch;
  auto value = [&](int tag) -> regoff_t {
    if (tag < 0) return -1;
    // The end tag is not looked up in the tag array; the caller's match end stands in for it.
    if (tag == re->end_tag) return match_eo;
    return tags[tag];
  };
  for (usize i = 0; i < n; ++i) {
    regoff_t so = value(re->submatch_data[i].so_tag), eo = value(re->submatch_data[i].eo_tag);
    // A group is reported whole or not at all: one missing end unsets both.
    if (so < 0 || eo < 0) so = eo = -1;
    pmatch[i].rm_so = so;
    pmatch[i].rm_eo = eo;
  }
  // This needs the offsets of the first pass. A group at 1..2 whose parent is now at 4..6 is left
  // over from an earlier round of the parent, so it is unset. A parent already at -1 also unsets
  // the child, as any real end exceeds -1.
  for (usize i = 0; i < n; ++i) {
    const int *parents = re->submatch_data[i].parents;
    if (!parents || pmatch[i].rm_so < 0) continue;
    for (; *parents >= 0; ++parents) {
      usize p = usize(*parents);
      // Parents beyond the entries being filled have no offsets to compare with.
      if (p >= n) continue;
      if (pmatch[i].rm_so < pmatch[p].rm_so || pmatch[i].rm_eo > pmatch[p].rm_eo) {
        pmatch[i].rm_so = pmatch[i].rm_eo = -1;
        break;
      }
    }
  }
  for (usize i = n; i < nmatch; ++i) pmatch[i].rm_so = pmatch[i].rm_eo = -1;
}

// Whether the state could consume c (false only when it surely cannot).
inline bool state_can_take(const compiled_regex *re, int id, u32 c) {
  // The table covers ASCII only; other characters pass here and are left to the full transition
  // test. For 'a' (0x61) the bit read is bit 1 of byte 12.
  if (c >= 0x80 || !re->state_bytes) return true;
  return (re->state_bytes[id][c >> 3] >> (c & 7)) & 1;
}

inline bool first_byte_possible(const compiled_regex *re, unsigned char b) { return !re->skip_bytes[b]; }

// ---- Parallel matcher -------------------------------------------------------------------------

struct reach_entry {
  // First transition of the state's array, which ends at an entry whose state is null. This
  // pointer is also how a state is compared with final.
  const tnfa_transition *state;
  regoff_t *tags;
};

// Indexed by state id. When pos equals the current offset the state is already in the list being
// built, and entry is where its tags can be improved.
struct reach_position {
  regoff_t pos;
  reach_entry *entry;
};

// Each round seeds new paths while no match exists, consumes one character, and builds nxt from
// cur with at most one entry per state. Returns 0, REG_NOMATCH or REG_ESPACE; the outputs count
// only on 0.
int parallel_match(const match_context &m, const char *string, regoff_t *match_eo_out,
                   regoff_t *match_tags) {
  const compiled_regex *re = m.re;
  usize states = usize(re->num_states);
  usize nt = usize(m.num_tags);
  // Keeps the size products below from wrapping; the divisor 64 leaves room for the element sizes
  // and the several arrays.
  if (nt && states > (~usize(0) / 64) / nt) return REG_ESPACE;
  usize list_bytes = (states + 1) * sizeof(reach_entry);
  usize tag_bytes = states * nt * sizeof(regoff_t);
  // One block holds, in this order, two entry lists, two tag tables, a scratch row and the reach
  // positions. The pointers carved out below must follow the same order.
  usize bytes = 2 * list_bytes + 2 * tag_bytes + nt * sizeof(regoff_t) + states * sizeof(reach_position);
  // Small automata work in a buffer on the stack: a call per line of text then costs no allocation.
  alignas(16) char local[4096];
  char *block = bytes <= sizeof local ? local : static_cast<char *>(malloc(bytes));
  if (!block) return REG_ESPACE;
  auto *cur = reinterpret_cast<reach_entry *>(block);
  auto *nxt = reinterpret_cast<reach_entry *>(block + list_bytes);
  auto *tags_a = reinterpret_cast<regoff_t *>(block + 2 * list_bytes);
  auto *tags_b = reinterpret_cast<regoff_t *>(block + 2 * list_bytes + tag_bytes);
  auto *scratch = reinterpret_cast<regoff_t *>(block + 2 * list_bytes + 2 * tag_bytes);
  auto *reach_pos = reinterpret_cast<reach_position *>(block + 2 * list_bytes + 2 * tag_bytes +
                                                       nt * sizeof(regoff_t));
  // -1 lies before any real offset. Since offsets only grow, old marks go stale by themselves and
  // the array needs no clearing between characters.
  for (usize i = 0; i < states; ++i) reach_pos[i].pos = -1;
  if (nt) {
    // Each entry slot owns a fixed tag row, so swapping the two lists later swaps their tag tables
    // with them.
    for (usize i = 0; i < states; ++i) {
      cur[i].tags = tags_a + i * nt;
      nxt[i].tags = tags_b + i * nt;
    }
  }
  const int *dir = re->tag_directions;
  const tnfa_transition *final = re->final;

  regoff_t offset = 0;
  const char *p = string;
  u32 prev = 0, next;
  int nlen = regex_decode(p, &next);
  regoff_t match_eo = -1;
  usize ncur = 0;
  int result = REG_NOMATCH;
  if (nlen < 0) goto done;

  for (;;) {
    // Seeding stops once a match is recorded, since a path starting later could not be leftmost.
    if (match_eo < 0) {
      // Nothing alive, and no match can start past offset 0.
      if (ncur == 0 && offset > 0 && re->anchored_at_start) break;
      if (ncur == 0 && re->have_first_bytes) {
        // Nothing alive: skip the ASCII characters no match can begin with.
        if (next < 0x80 && re->skip_bytes[next]) {
          const u8 *q = reinterpret_cast<const u8 *>(p);
          // This relies on skip_bytes being zero for the terminating NUL, which is what stops the
          // scan, and for bytes from 0x80 up, so that p never lands inside a multibyte character.
          do ++q;
          while (re->skip_bytes[*q]);
          offset += q - reinterpret_cast<const u8 *>(p);
          // The assertions at the new offset look at the preceding character, so prev must follow
          // the jump.
          prev = q[-1];
          p = reinterpret_cast<const char *>(q);
          nlen = regex_decode(p, &next);
          if (nlen < 0) goto done;
        }
      }
      for (const tnfa_transition *t = re->initial; t->state; ++t) {
        if (!state_can_take(re, t->state_id, next)) continue;
        reach_position &rp = reach_pos[t->state_id];
        // A path that arrived here from an earlier start keeps the state; a fresh start does not
        // displace it.
        if (rp.pos == offset) continue;
        if (t->assertions && !assertions_hold(m, t->assertions, offset, prev, next)) continue;
        reach_entry &e = cur[ncur++];
        e.state = t->state;
        if (nt) {
          for (usize i = 0; i < nt; ++i) e.tags[i] = -1;
          set_tags(e.tags, t->tags, offset, m.num_tags);
        }
        rp.pos = offset;
        rp.entry = &e;
        // The final state reached before anything is consumed gives an empty match at this offset.
        if (t->state == final && match_eo < 0) {
          match_eo = offset;
          if (nt) memcpy(match_tags, e.tags, nt * sizeof(regoff_t));
        }
      }
    } else if (nt == 0 || ncur == 0) {
      break;
    }
    if (next == 0) break;

    prev = next;
    p += nlen;
    offset += nlen;
    nlen = regex_decode(p, &next);
    // Text that cannot be decoded discards even a match already found, so the call reports
    // REG_NOMATCH.
    if (nlen < 0) {
      match_eo = -1;
      goto done;
    }

    usize nnext = 0;
    for (usize i = 0; i < ncur; ++i) {
      const reach_entry &e = cur[i];
      for (const tnfa_transition *t = e.state; t->state; ++t) {
        if (!transition_accepts(m, t, offset, prev, next)) continue;
        if (!state_can_take(re, t->state_id, next)) continue;
        reach_position &rp = reach_pos[t->state_id];
        if (rp.pos < offset) {
          reach_entry &n = nxt[nnext++];
          n.state = t->state;
          if (nt) {
            memcpy(n.tags, e.tags, nt * sizeof(regoff_t));
            set_tags(n.tags, t->tags, offset, m.num_tags);
          }
          rp.pos = offset;
          rp.entry = &n;
          // A later arrival replaces the recorded match only if its tag 0 is no larger. With tag 0
          // recorded as 2, a path holding 5 is refused however far it reaches.
          if (t->state == final && (match_eo < 0 || (nt && n.tags[0] <= match_tags[0]))) {
            match_eo = offset;
            if (nt) memcpy(match_tags, n.tags, nt * sizeof(regoff_t));
          }
        } else if (nt) {
          // The state was already reached at this offset, so the two paths compete. The candidate
          // is built in scratch because e.tags is still needed for the remaining transitions of e;
          // a win overwrites the entry in place, keeping one entry per state.
          memcpy(scratch, e.tags, nt * sizeof(regoff_t));
          set_tags(scratch, t->tags, offset, m.num_tags);
          if (tags_beat(dir, m.num_tags, scratch, rp.entry->tags)) {
            memcpy(rp.entry->tags, scratch, nt * sizeof(regoff_t));
            if (t->state == final) {
              match_eo = offset;
              memcpy(match_tags, scratch, nt * sizeof(regoff_t));
            }
          }
        }
      }
    }
    reach_entry *swap = cur;
    cur = nxt;
    nxt = swap;
    ncur = nnext;
  }
done:
  if (block != local) free(block);
  if (match_eo >= 0) {
    *match_eo_out = match_eo;
    result = 0;
  }
  return result;
}

// ---- Backtracking matcher ---------------------------------------------------------------------

struct saved_path {
  // offset and p name the same position. prev, next and nlen are saved too, so resuming needs no
  // decoding.
  regoff_t offset;
  const char *p;
  const tnfa_transition *state;
  int state_id;
  u32 prev, next;
  int nlen;
};

// Two parallel arrays: the tags of items[i] start at tags + i * nt. There is no destructor, so the
// user of the stack frees both.
struct backtrack_stack {
  saved_path *items = nullptr;
  regoff_t *tags = nullptr;
  usize size = 0, capacity = 0, nt = 0;

  bool push(const saved_path &s, const regoff_t *t, const int *extra, regoff_t offset, int num_tags) {
    if (size == capacity) {
      usize want = capacity ? capacity * 2 : 64;
      auto *ni = static_cast<saved_path *>(realloc(items, want * sizeof(saved_path)));
      if (!ni) return false;
      // Stored at once, because realloc may have released the old block. capacity rises only after
      // both arrays have grown, so a failure of the second leaves a consistent stack to free.
      items = ni;
      if (nt) {
        auto *ntg = static_cast<regoff_t *>(realloc(tags, want * nt * sizeof(regoff_t)));
        if (!ntg) return false;
        tags = ntg;
      }
      capacity = want;
    }
    items[size] = s;
    if (nt) {
      memcpy(tags + size * nt, t, nt * sizeof(regoff_t));
      // The transition's tags go into the saved copy only; the path being followed keeps its own
      // values.
      set_tags(tags + size * nt, extra, offset, num_tags);
    }
    ++size;
    return true;
  }
};

// Tries start positions from left to right. At each, paths are followed depth first, with
// alternatives on the stack, until none is left; the longest match is kept and equal lengths are
// settled by tags. The first start that yields a match ends the search.
int backtracking_match(const match_context &m, const char *string, regoff_t *match_eo_out,
                       regoff_t *match_tags) {
  const compiled_regex *re = m.re;
  usize nt = usize(re->num_tags);  // back-references always need the group tags
  int num_tags = re->num_tags;
  usize ngroups = re->num_submatches;
  // The extra element keeps the request above zero bytes when there are no tags, so a null result
  // means failure.
  auto *tags = static_cast<regoff_t *>(malloc((nt + 1) * sizeof(regoff_t)));
  auto *best = static_cast<regoff_t *>(malloc((nt + 1) * sizeof(regoff_t)));
  auto *groups = static_cast<regmatch_t *>(malloc(ngroups * sizeof(regmatch_t)));
  auto *seen = static_cast<int *>(malloc(usize(re->num_states) * sizeof(int)));
  backtrack_stack stack;
  stack.nt = nt;
  int result = REG_NOMATCH;
  regoff_t match_eo = -1;
  const int *dir = re->tag_directions;
  const tnfa_transition *final = re->final;

  regoff_t start = 0;
  const char *sp = string;
  u32 start_prev = 0;
  if (!tags || !best || !groups || !seen) {
    result = REG_ESPACE;
    goto out;
  }
  for (;;) {
    u32 start_next;
    int start_len = regex_decode(sp, &start_next);
    if (start_len < 0) goto out;
    bool try_here = !(re->have_first_bytes && start_next != 0 && start_next < 0x80 &&
                      !first_byte_possible(re, u8(start_next)));
    // When the possible first bytes are known, a match needs a character, so none can start at the
    // terminator.
    if (re->have_first_bytes && start_next == 0) try_here = false;
    if (try_here) {
      for (usize i = 0; i < nt; ++i) tags[i] = best[i] = -1;
      memset(seen, 0, usize(re->num_states) * sizeof(int));
      regoff_t offset = start;
      const char *p = sp;
      u32 prev = start_prev, next = start_next;
      int nlen = start_len;
      const tnfa_transition *state = nullptr, *first = nullptr;
      int state_id = -1;
      stack.size = 0;
      for (const tnfa_transition *t = re->initial; t->state; ++t) {
        if (t->assertions && !assertions_hold(m, t->assertions, offset, prev, next)) continue;
        // The first usable transition is followed directly and the others are saved. Its tags are
        // set only after the loop, so that the saved paths copy the vector while it is still all
        // -1.
        if (!first) {
          first = t;
        } else if (!stack.push({offset, p, t->state, t->state_id, prev, next, nlen}, tags, t->tags, offset,
                               num_tags)) {
          result = REG_ESPACE;
          goto out;
        }
      }
      if (first) {
        state = first->state;
        state_id = first->state_id;
        set_tags(tags, first->tags, offset, num_tags);
      }
      while (state) {
        const tnfa_transition *chosen = nullptr;
        if (state == final) {
          if (offset > match_eo || (offset == match_eo && tags_beat(dir, num_tags, tags, best))) {
            match_eo = offset;
            memcpy(best, tags, nt * sizeof(regoff_t));
          }
        } else {
          bool ok = true;
          // The flag on the first transition marks the whole state as a back-reference, which
          // consumes the group's text instead of one character.
          if (state->state && (state->assertions & assert_backref)) {
            int g = state->u.backref;
            // Group offsets are worked out from the current path's tags, with the present offset
            // standing for the match end. Groups up to g are filled, so g must be below
            // num_submatches.
            fill_matches(re, usize(g) + 1, groups, tags, offset);
            regoff_t so = groups[g].rm_so, eo = groups[g].rm_eo;
            if (so < 0 || eo < 0) {
              ok = false;
            } else {
              // The group's text contains no NUL, so the comparison fails at the subject's
              // terminator at the latest and does not read past it.
              for (regoff_t i = 0; i < eo - so; ++i)
                if (p[i] != string[so + i]) {
                  ok = false;
                  break;
                }
            }
            if (ok) {
              regoff_t len = eo - so;
              // An empty group text is taken once until a saved path of this state is resumed;
              // the mark is kept under the first transition's target, so that resuming a saved
              // path of this state (which clears the state's own mark) cannot loop.
              int mark = state->state_id;
              if (len == 0) {
                if (seen[mark]) ok = false;
                seen[mark] = 1;
              } else {
                seen[mark] = 0;
              }
              regoff_t target = offset + len;
              // Advancing by whole characters rather than adding len keeps prev, next and nlen
              // right for the assertions that follow. An empty group leaves them unchanged.
              while (offset < target) {
                prev = next;
                p += nlen;
                offset += nlen;
                nlen = regex_decode(p, &next);
                if (nlen < 0) {
                  match_eo = -1;
                  goto out;
                }
              }
            }
          } else if (next == 0) {
            ok = false;
          } else {
            prev = next;
            p += nlen;
            offset += nlen;
            nlen = regex_decode(p, &next);
            if (nlen < 0) {
              match_eo = -1;
              goto out;
            }
          }
          if (ok) {
            // Alternatives are pushed before the chosen transition's tags are set further down, so
            // each saved path inherits the tags as they were on leaving this state.
            for (const tnfa_transition *t = state; t->state; ++t) {
              if (!transition_accepts(m, t, offset, prev, next)) continue;
              if (!chosen) {
                chosen = t;
              } else if (!stack.push({offset, p, t->state, t->state_id, prev, next, nlen}, tags, t->tags,
                                     offset, num_tags)) {
                result = REG_ESPACE;
                goto out;
              }
            }
          }
        }
        if (chosen) {
          set_tags(tags, chosen->tags, offset, num_tags);
          state = chosen->state;
          state_id = chosen->state_id;
          continue;
        }
        // Backtrack.
        if (!stack.size) break;
        // The reference points into the stack's array, which a push may move; all fields are
        // copied out before the next push can happen. The tag row is found with the already
        // lowered size.
        const saved_path &s = stack.items[--stack.size];
        offset = s.offset;
        p = s.p;
        state = s.state;
        state_id = s.state_id;
        if (state->state && (state->assertions & assert_backref)) seen[state_id] = 0;
        prev = s.prev;
        next = s.next;
        nlen = s.nlen;
        memcpy(tags, stack.tags + stack.size * nt, nt * sizeof(regoff_t));
      }
    }
    // The second test comes after the attempt at the terminator, so an empty match at the very end
    // is still tried when the first bytes are not known.
    if (match_eo >= 0 || start_next == 0) break;
    start_prev = start_next;
    sp += start_len;
    start += start_len;
  }
out:
  // Running out of memory overrides a match already found, because unexplored paths might have
  // given a better one.
  if (result != REG_ESPACE && match_eo >= 0) {
    result = 0;
    *match_eo_out = match_eo;
    memcpy(match_tags, best, nt * sizeof(regoff_t));
  }
  free(tags);
  free(best);
  free(groups);
  free(seen);
  free(stack.items);
  free(stack.tags);
  return result;
}

}  // namespace

// Picks the matcher, owns the tag buffer and turns tags into offsets. pmatch is written only on a
// match with nmatch above 0.
int regex_execute(const compiled_regex *re, const char *string, usize nmatch, regmatch_t *pmatch,
                  int eflags) {
  // From here on REG_NOSUB is the same as asking for no offsets, which also turns off tag tracking
  // in the parallel matcher.
  if (re->cflags & REG_NOSUB) nmatch = 0;
  match_context m{re, eflags, nmatch ? re->num_tags : 0, (re->cflags & REG_ICASE) != 0};
  usize nt = usize(re->num_tags);
  regoff_t local[32];
  // Sized by the automaton's tag count, not by m.num_tags, because the backtracking matcher copies
  // all tags out even when nmatch is 0.
  regoff_t *match_tags = nt < 32 ? local : static_cast<regoff_t *>(malloc((nt + 1) * sizeof(regoff_t)));
  if (!match_tags) return REG_ESPACE;
  regoff_t match_eo = -1;
  int r = re->have_backrefs ? backtracking_match(m, string, &match_eo, match_tags)
                            : parallel_match(m, string, &match_eo, match_tags);
  if (r == 0 && nmatch) fill_matches(re, nmatch, pmatch, match_tags, match_eo);
  if (match_tags != local) free(match_tags);
  return r;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT int regexec(const regex_t *__restrict preg, const char *__restrict string,
                                   size_t nmatch, regmatch_t *__restrict pmatch, int eflags) {
  return kest::regex_execute(static_cast<const kest::compiled_regex *>(preg->__compiled), string, nmatch,
                             pmatch, eflags);
}
#endif
