// realpath: canonical absolute path, resolved in user space one component at a time.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {

constexpr int max_links = 40;

// Start of the last component of out[0..q), the slash before it removed as well.
usize without_last_component(const char *out, usize q, usize root) {
  usize j = q;
  while (j > root && out[j - 1] != '/') --j;
  if (j > root) --j;
  return j;
}

bool last_component_is_dot_dot(const char *out, usize q) {
  return q >= 2 && out[q - 1] == '.' && out[q - 2] == '.' && (q == 2 || out[q - 3] == '/');
}

// Resolves path into out (PATH_MAX bytes); returns 0 or a negative error number.
long resolve(const char *path, char *out) {
  usize length = strlen(path);
  if (!length) return -ENOENT;
  if (length >= PATH_MAX) return -ENAMETOOLONG;

  // The unresolved rest lives at the end of `pending`, so that a link target can be put in front.
  char pending[PATH_MAX + 1];
  char target[PATH_MAX];
  usize p = PATH_MAX - length;
  memcpy(pending + p, path, length + 1);

  usize q = 0, root = 0;  // out[0..q) resolved so far; root: 0 relative, 1 "/", 2 "//"
  int links = 0;
  bool at_start = true;
  out[0] = 0;

  for (;;) {
    if (at_start && pending[p] == '/') {
      root = (pending[p + 1] == '/' && pending[p + 2] != '/') ? 2 : 1;
      memcpy(out, "//", root);
      q = root;
    }
    at_start = false;
    while (pending[p] == '/') ++p;
    if (!pending[p]) break;
    usize z = p;
    while (pending[z] && pending[z] != '/') ++z;
    usize n = z - p;
    if (n == 1 && pending[p] == '.') {
      p = z;
      continue;
    }
    if (n == 2 && pending[p] == '.' && pending[p + 1] == '.') {
      if (root || (q && !last_component_is_dot_dot(out, q))) {
        q = without_last_component(out, q, root);
        out[q] = 0;
        p = z;
        continue;
      }
      // Above a relative start: kept literally and applied to the working directory at the end.
    }
    usize before = q;
    if (q + 1 + n >= PATH_MAX) return -ENAMETOOLONG;
    if (q > root) out[q++] = '/';
    memcpy(out + q, pending + p, n);
    q += n;
    out[q] = 0;
    p = z;
    if (n == 2 && out[q - 1] == '.' && out[q - 2] == '.') continue;

    long r = raw_syscall(SYS_readlinkat, AT_FDCWD, out, target, sizeof target);
    if (r == -EINVAL) continue;
    if (r < 0) return r;
    if (r == (long)sizeof target) return -ENAMETOOLONG;
    if (r == 0) return -ENOENT;
    if (++links > max_links) return -ELOOP;
    q = before;
    out[q] = 0;
    if ((usize)r > p) return -ENAMETOOLONG;
    p -= (usize)r;
    memcpy(pending + p, target, (usize)r);
    at_start = true;
  }

  if (root) {
    if (q == 0) out[q++] = '/';
    out[q] = 0;
    return 0;
  }

  // A relative result: the working directory, less the leading "..", then the rest.
  char cwd[PATH_MAX];
  long r = raw_syscall(SYS_getcwd, cwd, sizeof cwd);
  if (r < 0) return r;
  if (cwd[0] != '/') return -ENOENT;
  usize c = strlen(cwd);
  usize i = 0;
  while (i < q && out[i] == '.' && out[i + 1] == '.' && (out[i + 2] == '/' || !out[i + 2])) {
    c = without_last_component(cwd, c, 1);
    i += out[i + 2] ? 3 : 2;
  }
  if (c == 0) c = 1;
  usize rest = q - i;
  if (c + 1 + rest >= PATH_MAX) return -ENAMETOOLONG;
  if (rest) {
    if (c > 1) cwd[c++] = '/';
    memcpy(cwd + c, out + i, rest);
    c += rest;
  }
  cwd[c] = 0;
  memcpy(out, cwd, c + 1);
  return 0;
}

}  // namespace

extern "C" KEST_EXPORT char *realpath(const char *__restrict path, char *__restrict resolved) {
  if (!path) {
    finish_syscall(-EINVAL);
    return nullptr;
  }
  char out[PATH_MAX];
  long r = resolve(path, out);
  if (r < 0) {
    finish_syscall(r);
    return nullptr;
  }
  if (!resolved) return strdup(out);
  return strcpy(resolved, out);
}
