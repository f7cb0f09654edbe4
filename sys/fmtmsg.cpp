// fmtmsg: one "label: SEVERITY: text\nTO FIX: action tag" line to the console and/or stderr.
#include <fcntl.h>
#include <fmtmsg.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "support/export.h"

namespace {

// Formats a message from up to five parts and writes it to the console, to stderr or to both, as
// the classification bits ask. selected_parts turns MSGVERB into a bit mask, write_message prints
// the parts that are both in the mask and supplied, and fmtmsg combines the failures into one
// result. MSGVERB affects stderr only; the console is given the full mask.
const char *severity_text(int severity) {
  switch (severity) {
    case MM_HALT: return "HALT: ";
    case MM_ERROR: return "ERROR: ";
    case MM_WARNING: return "WARNING: ";
    case MM_INFO: return "INFO: ";
  }
  return "";
}

// The bits follow the order of the words in selected_parts, which computes them as 1u << i, so
// both lists must change together.
enum part : unsigned { show_label = 1, show_severity = 2, show_text = 4, show_action = 8, show_tag = 16, show_all = 31 };

// The parts MSGVERB selects; an unknown word selects all of them.
unsigned selected_parts() {
  static const char *const words[] = {"label", "severity", "text", "action", "tag"};
  const char *verb = getenv("MSGVERB");
  if (!verb || !*verb) return show_all;
  unsigned parts = 0;
  while (*verb) {
    const char *end = strchr(verb, ':');
    size_t n = end ? (size_t)(end - verb) : strlen(verb);
    unsigned found = 0;
    for (unsigned i = 0; i < 5; ++i)
      if (strlen(words[i]) == n && memcmp(words[i], verb, n) == 0) found = 1u << i;
    // An empty word, as in "label::tag", matches nothing and ends here too; a single trailing
    // colon just ends the loop.
    if (!found) return show_all;
    // For example, "text:tag" gives 4 | 16 = 20.
    parts |= found;
    if (!end) break;
    verb = end + 1;
  }
  return parts ? parts : show_all;
}

int write_message(int fd, unsigned parts, const char *label, int severity, const char *text, const char *action,
                  const char *tag) {
  const char *none = "";
  // The separators hang on these flags, so an absent label leaves no stray ": " behind.
  bool with_label = (parts & show_label) && label;
  bool with_action = (parts & show_action) && action;
  return dprintf(fd, "%s%s%s%s%s%s%s%s\n", with_label ? label : none, with_label ? ": " : none,
                 (parts & show_severity) ? severity_text(severity) : none, (parts & show_text) && text ? text : none,
                 with_action ? "\nTO FIX: " : none, with_action ? action : none, with_action ? " " : none,
                 (parts & show_tag) && tag ? tag : none);
}

}  // namespace

extern "C" KEST_EXPORT int fmtmsg(long classification, const char *label, int severity, const char *text,
                                  const char *action, const char *tag) {
  int state;
  // Cancellation during the writes would otherwise leave the console descriptor open.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  int result = MM_OK;
  if (classification & MM_CONSOLE) {
    int fd = open("/dev/console", O_WRONLY | O_CLOEXEC);
    if (fd < 0 || write_message(fd, show_all, label, severity, text, action, tag) < 0) result = MM_NOCON;
    if (fd >= 0) close(fd);
  }
  if (classification & MM_PRINT) {
    if (write_message(2, selected_parts(), label, severity, text, action, tag) < 0)
      result = result == MM_NOCON ? MM_NOTOK : MM_NOMSG;
  }
  pthread_setcancelstate(state, nullptr);
  return result;
}
