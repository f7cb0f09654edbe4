// test: vm
/* strerror and strerror_r: the message table and the POSIX truncation rules. */
#include <errno.h>
#include <stddef.h>

#include "ktest.h"

char *strerror(int);
char *strerror_l(int, void *);
char *__strerror_l(int, void *);
// The checks need this int-returning POSIX form; the GNU function of the same name returns char *.
int strerror_r(int, char *, size_t);
int __xpg_strerror_r(int, char *, size_t);

static void messages(void) {
  static const struct {
    int number;
    const char *text;
  } cases[] = {
      {0, "No error information"},        {41, "No error information"},
      {-1, "No error information"},       {132, "No error information"},
      {95, "Not supported"},              {ENOTSUP, "Not supported"},
      {EPERM, "Operation not permitted"}, {ENOENT, "No such file or directory"},
      {EAGAIN, "Resource temporarily unavailable"},
      {EWOULDBLOCK, "Resource temporarily unavailable"},
      {ENOTRECOVERABLE, "State not recoverable"},
      {EAFNOSUPPORT, "Address family not supported by protocol"},
      {109, "No error information"},      {120, "No error information"},
  };
  unsigned i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) KT_CHECK_STR(strerror(cases[i].number), cases[i].text);
  // Compares pointers, not text: the locale forms must return the very same string, here with a
  // null locale.
  KT_CHECK(strerror_l(EIO, 0) == strerror(EIO));
  KT_CHECK(__strerror_l(EIO, 0) == strerror(EIO));
}

static void reentrant_form(void) {
  char buf[64];
  int i;
  for (i = 0; i < 64; i++) buf[i] = 'x';
  // A marker value: strerror_r reports failure through its result, and the last check confirms
  // that errno was left alone throughout.
  errno = 1234;
  // Five bytes hold four characters and the terminator; byte 5 must stay untouched.
  KT_CHECK_EQ(strerror_r(2, buf, 5), ERANGE);
  KT_CHECK_STR(buf, "No s");
  KT_CHECK_EQ(buf[5], 'x');

  for (i = 0; i < 64; i++) buf[i] = 'x';
  // With size 0 not even a terminator may be written.
  KT_CHECK_EQ(strerror_r(2, buf, 0), ERANGE);
  KT_CHECK_EQ(buf[0], 'x');

  // The message has 25 characters, so 26 bytes are the smallest size that succeeds.
  KT_CHECK_EQ(strerror_r(2, buf, 26), 0);
  KT_CHECK_STR(buf, "No such file or directory");
  /* Exactly the message length: no room for the terminator. */
  KT_CHECK_EQ(__xpg_strerror_r(2, buf, 25), ERANGE);
  KT_CHECK_STR(buf, "No such file or director");
  KT_CHECK_EQ(strerror_r(1, buf, 1), ERANGE);
  KT_CHECK_STR(buf, "");
  // An unknown number is no error here: the default text is stored and 0 returned.
  KT_CHECK_EQ(strerror_r(-5, buf, sizeof buf), 0);
  KT_CHECK_STR(buf, "No error information");
  KT_CHECK_EQ(errno, 1234);
}

int main(void) {
  messages();
  reentrant_form();
  return kt_finish();
}
