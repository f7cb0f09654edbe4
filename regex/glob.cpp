// glob, globfree: expanding a wildcard pattern against the file system, one directory level at a
// time, with fnmatch for each component.
#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <glob.h>
#include <limits.h>
#include <stddef.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/export.h"
#include "support/types.h"

namespace kest {
namespace {

// One match: the link, then the path text.
struct match_node {
  // Expands a wildcard pattern into a list of existing paths. glob sets up a glob_walk, resolves a
  // leading tilde if asked, and lets descend copy literal components and read a directory for each
  // wildcard one, calling itself for every entry that fits. All levels share the path buffer, each
  // owning the part from its own len onward. Matches gather in a linked list, and glob then points
  // gl_pathv at the text inside those nodes, which stay allocated until globfree.
  match_node *next;
  char text[];
};

struct glob_walk {
  int flags;
  int (*errfunc)(const char *, int);
  match_node *head = nullptr;
  usize count = 0;
  char path[PATH_MAX];
};

int no_errors(const char *, int) { return 0; }

int add_match(glob_walk &w, const char *text, usize len, bool slash) {
  // The 2 extra bytes are for the optional slash and the terminator.
  auto *n = static_cast<match_node *>(malloc(sizeof(match_node) + len + 2));
  if (!n) return GLOB_NOSPACE;
  memcpy(n->text, text, len);
  if (slash) n->text[len++] = '/';
  n->text[len] = 0;
  n->next = w.head;
  w.head = n;
  ++w.count;
  return 0;
}

// An error on path: the caller's function and GLOB_ERR decide whether the walk ends.
int report(glob_walk &w, const char *path, int err) {
  // The caller's function comes first in the test, so it hears of the error even when GLOB_ERR
  // ends the walk anyway.
  if (w.errfunc(path, err) || (w.flags & GLOB_ERR)) return GLOB_ABORTED;
  return 0;
}

// Whether the component [p, p + n) holds a wildcard: '*', '?', or a '[' closed in it.
bool has_wildcard(const char *p, usize n, int flags) {
  for (usize i = 0; i < n; ++i) {
    char c = p[i];
    if (c == '\\' && !(flags & GLOB_NOESCAPE)) {
      ++i;
      continue;
    }
    if (c == '*' || c == '?') return true;
    if (c == '[') {
      usize j = i + 1;
      if (j < n && (p[j] == '!' || p[j] == '^')) ++j;
      if (j < n && p[j] == ']') ++j;
      while (j < n && p[j] != ']') ++j;
      // An unclosed '[' does not count as a wildcard, so such a component is copied literally
      // without reading a directory.
      if (j < n) return true;
    }
  }
  return false;
}

// The end of the component starting at p: the next '/' not escaped by a backslash.
usize component_length(const char *p, int flags) {
  usize i = 0;
  while (p[i] && p[i] != '/') {
    if (p[i] == '\\' && !(flags & GLOB_NOESCAPE) && p[i + 1] && p[i + 1] != '/') ++i;
    ++i;
  }
  return i;
}

// Extends the first len bytes of w.path by the pattern text in rest. type is what is known of that
// path: DT_UNKNOWN at the end of the pattern means its existence must still be checked, while
// another value lets a name just read from a directory skip the lstat.
int descend(glob_walk &w, usize len, int type, const char *rest) {
  if (!(w.flags & GLOB_MARK) && type == DT_UNKNOWN) type = DT_REG;
  if (*rest && type && type != DT_DIR) type = DT_UNKNOWN;
  for (;;) {
    while (*rest == '/') {
      // A path that would outgrow the buffer counts as no match, not as an error.
      if (len + 1 >= PATH_MAX) return 0;
      w.path[len++] = '/';
      ++rest;
    }
    if (!*rest) break;
    usize n = component_length(rest, w.flags);
    if (has_wildcard(rest, n, w.flags)) break;
    // A literal component: copy it without its escapes.
    for (usize i = 0; i < n; ++i) {
      char c = rest[i];
      if (c == '\\' && !(w.flags & GLOB_NOESCAPE)) {
        if (i + 1 >= n) return 0;  // a trailing backslash matches nothing
        c = rest[++i];
      }
      if (len + 1 >= PATH_MAX) return 0;
      w.path[len++] = c;
    }
    rest += n;
    // The path now names something else, so the earlier type no longer applies.
    type = DT_UNKNOWN;
  }
  w.path[len] = 0;

  if (!*rest) {
    // The path names a candidate.
    struct stat st;
    // stat follows links, so a link to a directory gets its slash under GLOB_MARK.
    if ((w.flags & GLOB_MARK) && (type == DT_UNKNOWN || type == DT_LNK) && stat(w.path, &st) == 0)
      type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    // lstat looks at the link itself, so a dangling link still counts as a match.
    if (type == DT_UNKNOWN && lstat(w.path, &st) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return report(w, w.path, errno);
      return 0;
    }
    if (type == DT_UNKNOWN && S_ISDIR(st.st_mode)) type = DT_DIR;
    bool slash = (w.flags & GLOB_MARK) && type == DT_DIR && len && w.path[len - 1] != '/';
    return add_match(w, w.path, len, slash);
  }

  usize n = component_length(rest, w.flags);
  char component[PATH_MAX];
  if (n >= sizeof component) return 0;
  memcpy(component, rest, n);
  component[n] = 0;
  const char *after = rest + n;
  bool more = *after == '/';

  int saved_errno = errno;
  DIR *dir = opendir(len ? w.path : ".");
  if (!dir) return report(w, len ? w.path : ".", errno);
  int fflags = (w.flags & GLOB_PERIOD ? 0 : FNM_PERIOD) | (w.flags & GLOB_NOESCAPE ? FNM_NOESCAPE : 0);
  int result = 0;
  // readdir returns null both at the end and on failure; only a cleared errno tells them apart, so
  // it is cleared again after each descent.
  errno = 0;
  while (struct dirent *e = readdir(dir)) {
    // With more pattern to come, only directories can lead on; links and unknown types are kept
    // because they may turn out to be directories.
    if (more && e->d_type != DT_UNKNOWN && e->d_type != DT_DIR && e->d_type != DT_LNK) continue;
    usize nl = strlen(e->d_name);
    if (len + nl >= PATH_MAX) continue;
    if (fnmatch(component, e->d_name, fflags)) continue;
    // GLOB_PERIOD lets '*' match "." and "..", which would wander through the tree. Testing again
    // with FNM_PERIOD keeps them only where the pattern spells out the dot, as ".*" does.
    if ((w.flags & GLOB_PERIOD) && more && (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) &&
        fnmatch(component, e->d_name, fflags | FNM_PERIOD))
      continue;
    memcpy(w.path + len, e->d_name, nl + 1);
    result = descend(w, len + nl, e->d_type, after);
    if (result) break;
    w.path[len] = 0;
    errno = 0;
  }
  if (!result && errno) {
    w.path[len] = 0;
    result = report(w, len ? w.path : ".", errno);
  }
  closedir(dir);
  if (!result) errno = saved_errno;
  return result;
}

int compare_paths(const void *a, const void *b) {
  return strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

void free_matches(match_node *n) {
  while (n) {
    match_node *next = n->next;
    free(n);
    n = next;
  }
}

// The start of the path for a leading "~" or "~name", into w.path; *used is the pattern text it
// stands for. Returns 0 or a GLOB_ result.
int expand_tilde(glob_walk &w, const char *pattern, usize *used, usize *len) {
  const char *slash = strchr(pattern, '/');
  // Leaves out the tilde itself: "~bob/x" gives a name length of 3 and 4 bytes used, so the walk
  // goes on from "/x".
  usize nl = slash ? usize(slash - pattern) - 1 : strlen(pattern) - 1;
  const char *home = nullptr;
  char name[LOGIN_NAME_MAX + 1];
  char buf[4096];
  struct passwd pw, *res = nullptr;
  if (nl == 0) {
    home = getenv("HOME");
    if (!home) {
      int e = getpwuid_r(getuid(), &pw, buf, sizeof buf, &res);
      if (e == ENOMEM) return GLOB_NOSPACE;
      if (e || !res) return GLOB_NOMATCH;
      home = res->pw_dir;
    }
  } else {
    if (nl >= sizeof name) return GLOB_NOMATCH;
    memcpy(name, pattern + 1, nl);
    name[nl] = 0;
    int e = getpwnam_r(name, &pw, buf, sizeof buf, &res);
    if (e == ENOMEM) return GLOB_NOSPACE;
    if (e || !res) return GLOB_NOMATCH;
    home = res->pw_dir;
  }
  usize hl = strlen(home);
  if (hl >= PATH_MAX - 1) return GLOB_NOMATCH;
  memcpy(w.path, home, hl);
  *len = hl;
  *used = nl + 1;
  return 0;
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT int glob(const char *__restrict pattern, int flags, int (*errfunc)(const char *, int),
                                glob_t *__restrict g) {
  usize offs = (flags & GLOB_DOOFFS) ? g->gl_offs : 0;
  if (!(flags & GLOB_APPEND)) {
    g->gl_pathc = 0;
    g->gl_pathv = nullptr;
    g->gl_offs = offs;
  }
  auto *w = static_cast<glob_walk *>(malloc(sizeof(glob_walk)));
  if (!w) return GLOB_NOSPACE;
  w->flags = flags;
  w->errfunc = errfunc ? errfunc : no_errors;
  // The memory comes from malloc, so the default member values are not applied and must be set by
  // hand.
  w->head = nullptr;
  w->count = 0;
  int result = 0;
  if (*pattern) {
    usize len = 0, used = 0;
    if ((flags & (GLOB_TILDE | GLOB_TILDE_CHECK)) && pattern[0] == '~')
      result = expand_tilde(*w, pattern, &used, &len);
    if (!result) result = descend(*w, len, DT_UNKNOWN, pattern + used);
    // An unknown home directory becomes a plain lack of matches, so GLOB_NOCHECK can still return
    // the pattern itself.
    if (result == GLOB_NOMATCH) result = 0;
  }
  if (result == GLOB_NOSPACE) {
    free_matches(w->head);
    free(w);
    return GLOB_NOSPACE;
  }
  if (!w->count) {
    if (flags & GLOB_NOCHECK) {
      if (add_match(*w, pattern, strlen(pattern), false)) {
        free(w);
        return GLOB_NOSPACE;
      }
    } else if (!result) {
      free(w);
      return GLOB_NOMATCH;
    }
  }
  usize count = w->count;
  // New matches go after the reserved slots and any earlier matches. With 2 reserved, 3 earlier
  // and 2 new, base is 5 and the vector has 8 slots, the last one null.
  usize base = (flags & GLOB_APPEND) ? g->gl_offs + g->gl_pathc : offs;
  char **v;
  if (flags & GLOB_APPEND) {
    // The result is kept apart from gl_pathv, so if realloc fails the earlier matches remain valid
    // and owned by g.
    v = static_cast<char **>(realloc(g->gl_pathv, (base + count + 1) * sizeof(char *)));
  } else {
    v = static_cast<char **>(malloc((base + count + 1) * sizeof(char *)));
    if (v)
      for (usize i = 0; i < offs; ++i) v[i] = nullptr;
  }
  if (!v) {
    free_matches(w->head);
    free(w);
    return GLOB_NOSPACE;
  }
  usize i = base + count;
  v[i] = nullptr;
  // Filling from the back puts the matches in the order they were found.
  for (match_node *n = w->head; n; n = n->next) v[--i] = n->text;  // the list is newest first
  g->gl_pathv = v;
  g->gl_pathc += count;
  // Sorts only this call's matches; those from earlier calls keep their places.
  if (!(flags & GLOB_NOSORT)) qsort(v + base, count, sizeof(char *), compare_paths);
  free(w);
  // After an aborted walk this is GLOB_ABORTED, with the matches found so far already in g.
  return result;
}

extern "C" KEST_EXPORT void globfree(glob_t *g) {
  if (g->gl_pathv) {
    for (usize i = 0; i < g->gl_pathc; ++i) {
      char *p = g->gl_pathv[g->gl_offs + i];
      // Each pointer aims at the text inside a match_node, so stepping back by the offset of text
      // gives the address malloc returned.
      if (p) free(p - offsetof(match_node, text));
    }
    free(g->gl_pathv);
  }
  g->gl_pathc = 0;
  g->gl_pathv = nullptr;
}
