// The mount-table line parser, a pure core shared by getmntent and getmntent_r.
#pragma once

struct mntent;

namespace kest {

// Splits one line (its newline removed) into the record's fields, cut and unescaped in place;
// false for a comment or a line of fewer than two fields. Dump frequency and pass number are 0
// when absent.
bool parse_mount_line(char *line, struct mntent *m);

}  // namespace kest
