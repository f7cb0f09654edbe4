// putpwent, putgrent and putspent: one database line each.
#include <grp.h>
#include <pwd.h>
#include <shadow.h>
#include <stdio.h>

#include "support/export.h"

extern "C" {

// Writes a record as one colon-separated line, returning 0, or -1 when a write reports failure.
// The passwd and shadow lines take a single fprintf, while the group line is built from several
// calls.
KEST_EXPORT int putpwent(const struct passwd *__restrict pw, FILE *__restrict f) {
  return fprintf(f, "%s:%s:%u:%u:%s:%s:%s\n", pw->pw_name, pw->pw_passwd, pw->pw_uid, pw->pw_gid, pw->pw_gecos,
                 pw->pw_dir, pw->pw_shell) < 0
             ? -1
             : 0;
}

KEST_EXPORT int putgrent(const struct group *__restrict gr, FILE *__restrict f) {
  // The lock is held across all the calls, so that another thread's output cannot land inside the
  // line.
  flockfile(f);
  int r = fprintf(f, "%s:%s:%u:", gr->gr_name, gr->gr_passwd, gr->gr_gid);
  if (gr->gr_mem)
    for (char **m = gr->gr_mem; r >= 0 && *m; ++m) r = fprintf(f, "%s%s", m == gr->gr_mem ? "" : ",", *m);
  if (r >= 0) r = fputc('\n', f);
  funlockfile(f);
  return r < 0 ? -1 : 0;
}

// A numeric field of -1 is written as an empty field: precision 0 and the value 0 print nothing.
#define SHADOW_NUMBER(v) ((v) == -1 ? 0 : -1), ((v) == -1 ? 0 : (v))

KEST_EXPORT int putspent(const struct spwd *sp, FILE *f) {
  // A negative precision counts as none given, so 7 prints as "7" and 0 as "0", while -1 leaves
  // its field empty, which parse_shadow_line reads back as -1.
  return fprintf(f, "%s:%s:%.*ld:%.*ld:%.*ld:%.*ld:%.*ld:%.*ld:%.*lu\n", sp->sp_namp ? sp->sp_namp : "",
                 sp->sp_pwdp ? sp->sp_pwdp : "", SHADOW_NUMBER(sp->sp_lstchg), SHADOW_NUMBER(sp->sp_min),
                 SHADOW_NUMBER(sp->sp_max), SHADOW_NUMBER(sp->sp_warn), SHADOW_NUMBER(sp->sp_inact),
                 SHADOW_NUMBER(sp->sp_expire),
                 sp->sp_flag == (unsigned long)-1 ? 0 : -1, sp->sp_flag == (unsigned long)-1 ? 0UL : sp->sp_flag) < 0
             ? -1
             : 0;
}

}
