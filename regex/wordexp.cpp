// wordexp, wordfree: shell word expansion by the system shell, which prints each word of the text
// followed by a NUL byte.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wordexp.h>

#include "support/export.h"
#include "support/types.h"

namespace kest {
namespace {

// Rejects, outside quotes and arithmetic, the characters that would make the text more than
// words; with no_commands also command substitution.
int check_text(const char *s, bool no_commands) {
  bool single = false, dbl = false;
  usize arith = 0;
  for (; *s; ++s) {
    char c = *s;
    if (c == '\\' && !single) {
      if (!*++s) return WRDE_SYNTAX;
      continue;
    }
    if (c == '\'' && !dbl) {
      single = !single;
      continue;
    }
    if (c == '"' && !single) {
      dbl = !dbl;
      continue;
    }
    if (single) continue;
    if (c == '$' && s[1] == '(' && s[2] == '(') {
      arith += 2;
      s += 2;
      continue;
    }
    if (no_commands && ((c == '$' && s[1] == '(') || c == '`')) return WRDE_CMDSUB;
    if (c == '$' && s[1] == '(') {
      ++arith;  // a command substitution's text is the shell's, like an arithmetic expansion's
      ++s;
      continue;
    }
    if (c == '`') {  // up to the closing backquote
      while (s[1] && s[1] != '`') ++s;
      if (s[1]) ++s;
      continue;
    }
    if (arith && (c == '(' || c == ')')) {
      arith += c == '(' ? 1 : usize(-1);
      continue;
    }
    if (dbl || arith) continue;
    switch (c) {
      case '\n': case '|': case '&': case ';': case '<': case '>': case '{': case '}': case '(': case ')':
        return WRDE_BADCHAR;
    }
  }
  return 0;
}

void reap(pid_t pid) {
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT void wordfree(wordexp_t *we) {
  if (we->we_wordv) {
    for (usize i = 0; i < we->we_wordc; ++i) free(we->we_wordv[we->we_offs + i]);
    free(we->we_wordv);
  }
  we->we_wordc = 0;
  we->we_wordv = nullptr;
}

static int expand(const char *s, wordexp_t *we, int flags) {
  if (flags & WRDE_REUSE) wordfree(we);
  // The shell would run whatever follows an unquoted ';', '|', '&' or newline, so these are
  // rejected whether or not command substitution is allowed.
  if (int e = check_text(s, flags & WRDE_NOCMD)) return e;

  char **vec = nullptr;
  usize count = 0, cap = 0;
  if (flags & WRDE_APPEND) {
    vec = we->we_wordv;
    count = we->we_wordc + ((flags & WRDE_DOOFFS) ? we->we_offs : 0);
    cap = vec ? count + 1 : 0;
  } else {
    we->we_wordc = 0;
    we->we_wordv = nullptr;
    if (flags & WRDE_DOOFFS) {
      if (we->we_offs > (usize(1) << 59) - 1) return WRDE_NOSPACE;
      count = we->we_offs;
    } else {
      we->we_offs = 0;
    }
  }
  auto fail_before_child = [&]() {
    if (!(flags & WRDE_APPEND)) {
      we->we_wordc = 0;
      we->we_wordv = nullptr;
    }
    return WRDE_NOSPACE;
  };

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) < 0) return fail_before_child();
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  pid_t pid = fork();
  if (pid == 0) {
    if (fds[1] == 1)
      fcntl(1, F_SETFD, 0);
    else
      dup2(fds[1], 1);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // The script prints a dummy word, then every word of the text, each followed by NUL.
    const char *argv[] = {"sh", "-c", "eval \"printf %s\\\\\\\\0 x $1 $2\"", "sh", s,
                          (flags & WRDE_SHOWERR) ? "" : "2>/dev/null", nullptr};
    execv("/bin/sh", const_cast<char *const *>(argv));
    _exit(1);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return fail_before_child();
  }
  FILE *f = fdopen(fds[0], "r");
  if (!f) {
    close(fds[0]);
    kill(pid, SIGKILL);
    reap(pid);
    return fail_before_child();
  }
  char *line = nullptr;
  usize linecap = 0;
  if (getdelim(&line, &linecap, 0, f) < 0) {
    free(line);
    fclose(f);
    reap(pid);
    return WRDE_SYNTAX;
  }
  int result = 0;
  for (;;) {
    char *word = nullptr;
    usize wcap = 0;
    ssize_t n = getdelim(&word, &wcap, 0, f);
    if (n < 0) {
      free(word);
      if (ferror(f)) result = WRDE_NOSPACE;
      break;
    }
    if (count + 1 >= cap) {
      usize want = cap + cap / 2 + 10;
      if (want < count + 2) want = count + 2;
      auto *grown = static_cast<char **>(realloc(vec, want * sizeof(char *)));
      if (!grown) {
        free(word);
        result = WRDE_NOSPACE;
        break;
      }
      vec = grown;
      cap = want;
    }
    vec[count++] = word;
    vec[count] = nullptr;
  }
  free(line);
  fclose(f);
  reap(pid);
  if (!vec) {
    vec = static_cast<char **>(calloc(count + 1, sizeof(char *)));
    if (!vec) return WRDE_NOSPACE;
  }
  if (flags & WRDE_DOOFFS) {
    if (!(flags & WRDE_APPEND))
      for (usize i = 0; i < we->we_offs; ++i) vec[i] = nullptr;
    count -= we->we_offs;
  }
  we->we_wordv = vec;
  we->we_wordc = count;
  return result;
}

extern "C" KEST_EXPORT int wordexp(const char *__restrict s, wordexp_t *__restrict we, int flags) {
  int old;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
  int r = expand(s, we, flags);
  pthread_setcancelstate(old, nullptr);
  return r;
}
