// getopt, getopt_long, getopt_long_only and the option-scanner state they share.
#include <getopt.h>
#include <stdio.h>
#include <string.h>

#include "locale/locale_object.h"
#include "locale/multibyte.h"
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {
// Scans a command line for short and long options, keeping its place in globals between calls.
// getopt decodes one character at argv[optind] + __optpos and looks it up in the option string.
// The long forms share getopt_long_common, which skips operands to the next option, has
// scan_long_option match it by name or abbreviation, leaves short options to getopt, and then
// moves the consumed elements in front of the skipped operands. Setting optind to 0 or __optreset
// to nonzero restarts the scan.
KEST_EXPORT constinit char *optarg = nullptr;
KEST_EXPORT constinit int optind = 1;
KEST_EXPORT constinit int opterr = 1;
KEST_EXPORT constinit int optopt = 0;
KEST_EXPORT constinit int __optreset = 0;
KEST_ALIAS(__optreset, optreset);
// Byte offset of the next option character inside argv[optind]; 0 when the next option starts a
// new argument.
KEST_EXPORT constinit int __optpos = 0;
}

namespace kest {

namespace {

struct decoded_char {
  int value;
  int length;
};

// Marks a byte that did not decode. The lookups refuse to match it, so two different bad bytes are
// not taken for the same option.
constexpr int invalid_char = 0xFFFD;

// One character of the current locale's encoding from at most four bytes; an invalid sequence
// is one byte worth U+FFFD.
decoded_char decode_option_char(const char *text) {
  const u8 *s = reinterpret_cast<const u8 *>(text);
  if (s[0] && s[0] < 0x80) return {s[0], 1};  // one character in every supported encoding
  // Counts the bytes up to the NUL, four at most, so that decoding does not read past the end of
  // the string.
  usize n = 1;
  while (n < 4 && s[n - 1] && s[n]) ++n;
  u32 state = 0, wc = 0;
  usize r = decode_one(s, n, &state, &wc, current_is_utf8());
  // Results this large are not byte counts; the scan then moves on by a single byte.
  if (r >= conversion_pending_unit) return {invalid_char, 1};
  return {(int)wc, (int)r};
}

void put_bytes(const char *s, usize n, FILE *f, bool &ok) {
  // ok stays false after the first failure, which turns the later calls into no-ops.
  if (ok && stream_write_bytes(reinterpret_cast<const unsigned char *>(s), n, f) != n) ok = false;
}

// Skips a leading '+' or '-' of an option string.
const char *option_characters(const char *optstring) {
  return (*optstring == '+' || *optstring == '-') ? optstring + 1 : optstring;
}

void reset_if_asked() {
  if (optind == 0 || __optreset) {
    __optreset = 0;
    __optpos = 0;
    optind = 1;
  }
}

}  // namespace

// Writes "argv0<message><option bytes>\n" to stderr as one locked sequence; after a failed write
// the rest is skipped.
void write_option_diagnostic(const char *argv0, const char *message, const char *option, usize length) {
  FILE *f = stderr;
  stream_guard g(f);
  // Both fields are put back at the end, so a diagnostic does not settle the orientation of the
  // program's stderr.
  int orientation = f->orientation;
  __locale_struct *locale = f->wide_locale;
  bool ok = true;
  if (argv0) put_bytes(argv0, strlen(argv0), f, ok);
  message = translate_current_message(message);
  put_bytes(message, strlen(message), f, ok);
  put_bytes(option, length, f, ok);
  put_bytes("\n", 1, f, ok);
  f->orientation = orientation;
  f->wide_locale = locale;
}

}  // namespace kest

extern "C" {

KEST_EXPORT int getopt(int argc, char *const argv[], const char *optstring) {
  reset_if_asked();
  if (optind >= argc || !argv[optind]) return -1;
  char *arg = argv[optind];
  if (arg[0] != '-') {
    if (optstring[0] == '-') {
      optarg = argv[optind++];
      return 1;
    }
    return -1;
  }
  // A lone "-" is an operand and is left for the caller.
  if (!arg[1]) return -1;
  if (arg[1] == '-' && !arg[2]) {
    // "--" ends the options and is consumed, so optind names the first operand after it.
    ++optind;
    return -1;
  }

  if (!__optpos) __optpos = 1;
  const char *option = arg + __optpos;
  decoded_char c = decode_option_char(option);
  __optpos += c.length;
  // In "-ab", reading a leaves __optpos at 2 and optind unchanged; reading b resets __optpos and
  // moves optind on.
  if (!arg[__optpos]) {
    __optpos = 0;
    ++optind;
  }

  const char *chars = option_characters(optstring);
  bool quiet = chars[0] == ':';
  const char *p = chars;
  decoded_char d = {0, 1};
  while (*p) {
    d = decode_option_char(p);
    if (d.value == c.value && d.value != invalid_char) break;
    p += d.length;
  }
  // ':' is syntax in the option string and so cannot be an option itself.
  if (!*p || c.value == ':') {
    optopt = c.value;
    if (!quiet && opterr) write_option_diagnostic(argv[0], ": unrecognized option: ", option, (usize)c.length);
    return '?';
  }
  if (p[d.length] == ':') {
    optarg = nullptr;
    // For "-ofile" __optpos is 2 and the argument is "file"; for a separate "-o" it is 0 and
    // optind already names the next element. An optional argument, marked "::", is taken only from
    // the same element.
    if (p[d.length + 1] != ':' || __optpos) {
      optarg = argv[optind] + __optpos;
      ++optind;
      __optpos = 0;
    }
    // With "-o" last and argc 2, optind has gone from 1 to 2 to 3, which shows that no element was
    // left for the argument.
    if (optind > argc) {
      optopt = c.value;
      if (quiet) return ':';
      if (opterr) write_option_diagnostic(argv[0], ": option requires an argument: ", option, (usize)c.length);
      return '?';
    }
  }
  return c.value;
}

}  // extern "C"

namespace {

// Moves argv[from] to argv[to] (to <= from), shifting the elements between up by one.
void rotate_into_place(char *const *argv_const, int to, int from) {
  char **argv = const_cast<char **>(argv_const);
  char *moved = argv[from];
  for (int i = from; i > to; --i) argv[i] = argv[i - 1];
  argv[to] = moved;
}

int scan_long_option(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                     int *longindex, bool long_only) {
  char *arg = argv[optind];
  bool double_dash = arg[1] == '-';
  // A bare "--", and a single dash outside long-only mode, belong to the short scanner.
  if (!(double_dash ? arg[2] != 0 : (long_only && arg[1] != 0))) return getopt(argc, argv, optstring);

  const char *chars = option_characters(optstring);
  bool quiet = chars[0] == ':';
  const char *name = arg + (double_dash ? 2 : 1);
  usize name_length = 0;
  while (name[name_length] && name[name_length] != '=') ++name_length;

  int match = -1, partial_count = 0;
  bool exact = false;
  for (int i = 0; longopts[i].name; ++i) {
    const char *candidate = longopts[i].name;
    // Compares only the typed part, so abbreviations pass. With "verbose" and "version" in the
    // table, --ver counts two partial matches and is ambiguous, while --verb counts one.
    if (strncmp(candidate, name, name_length) != 0) continue;
    if (!candidate[name_length]) {
      match = i;
      exact = true;
      break;
    }
    match = i;
    ++partial_count;
  }

  // A one-character abbreviation in single-dash long-only form gives way to a short option of the
  // same character.
  if (!exact && partial_count == 1 && long_only && !double_dash) {
    decoded_char c = decode_option_char(name);
    if ((usize)c.length == name_length && c.value != invalid_char) {
      for (const char *p = chars; *p;) {
        decoded_char d = decode_option_char(p);
        if (d.value == c.value && d.value != ':') {
          // Clearing the count skips the long match below and lets the final getopt call handle
          // the argument.
          partial_count = 0;
          break;
        }
        p += d.length;
      }
    }
  }

  if (exact || partial_count == 1) {
    const struct option &o = longopts[match];
    ++optind;
    optarg = nullptr;
    if (name[name_length] == '=') {
      if (o.has_arg == no_argument) {
        optopt = o.val;
        if (!quiet && opterr)
          write_option_diagnostic(argv[0], ": option does not take an argument: ", o.name, strlen(o.name));
        return '?';
      }
      // Optional arguments are accepted only in this "=value" form; the next element is taken just
      // for required ones.
      optarg = const_cast<char *>(name + name_length + 1);
    } else if (o.has_arg == required_argument) {
      if (optind >= argc || !argv[optind]) {
        optopt = o.val;
        if (quiet) return ':';
        if (opterr) write_option_diagnostic(argv[0], ": option requires an argument: ", o.name, strlen(o.name));
        return '?';
      }
      optarg = argv[optind++];
    }
    if (longindex) *longindex = match;
    if (o.flag) {
      *o.flag = o.val;
      return 0;
    }
    return o.val;
  }

  // A double-dash name has no short reading, so the whole element is reported and skipped.
  if (double_dash) {
    optopt = 0;
    if (!quiet && opterr)
      write_option_diagnostic(argv[0], partial_count > 1 ? ": option is ambiguous: " : ": unrecognized option: ",
                              name, strlen(name));
    ++optind;
    return '?';
  }
  return getopt(argc, argv, optstring);
}

int getopt_long_common(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                       int *longindex, bool long_only) {
  reset_if_asked();
  if (optind >= argc || !argv[optind]) return -1;
  int start = optind;
  if (optstring[0] != '+' && optstring[0] != '-') {
    int i = optind;
    for (;; ++i) {
      // optind has not moved yet, so at the end it names the first remaining operand.
      if (i >= argc || !argv[i]) return -1;
      if (argv[i][0] == '-' && argv[i][1]) break;
    }
    optind = i;
  }
  int resumed = optind;
  int result;
  // Only a fresh argument can be a long option; inside a cluster the short scanner continues.
  if (__optpos == 0 && longopts)
    result = scan_long_option(argc, argv, optstring, longopts, longindex, long_only);
  else
    result = getopt(argc, argv, optstring);
  if (resumed > start) {
    // A missing argument leaves optind past the end; only real elements are moved.
    int end = optind < argc ? optind : argc;
    int consumed = end - resumed;
    // Take {"prog", "x", "-o", "f"}, where o needs an argument: start is 1, resumed 2 and consumed
    // 2. The moves give {"prog", "-o", "f", "x"}, and optind becomes 3.
    for (int i = 0; i < consumed; ++i) rotate_into_place(argv, start + i, resumed + i);
    // Inside an unfinished cluster such as "-ab" consumed is 0, so optind returns to start. The
    // next call skips the same operands again and continues at __optpos.
    optind = start + consumed;
  }
  return result;
}

}  // namespace

extern "C" {

KEST_EXPORT int getopt_long(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                            int *longindex) {
  return getopt_long_common(argc, argv, optstring, longopts, longindex, false);
}

KEST_EXPORT int getopt_long_only(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                                 int *longindex) {
  return getopt_long_common(argc, argv, optstring, longopts, longindex, true);
}

}  // extern "C"
