// The user, group and shadow databases: the line parsers, the readers that own their line and
// member buffers, the shared lookups, and the name-service cache daemon client.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <shadow.h>
#include <stdio.h>

#include "support/types.h"

namespace kest {

// ---- pure line parsers (no system call; also built for the host) ----

// Each takes one line without its newline and splits it in place; the record's strings point into
// it. false: the line does not have the database's format (the caller skips it).
bool parse_passwd_line(char *line, passwd *pw);
// Fills name, password and gid and returns the start of the member list, or null.
char *parse_group_line(char *line, group *gr);
// The number of members in a comma-separated list (0 for an empty list).
usize count_group_members(const char *list);
// Splits the list at its commas into members[0..count) and ends the array with null.
void split_group_members(char *list, char **members);
// 0, or -1 when the line is malformed.
int parse_shadow_line(char *line, spwd *sp);

// ---- readers ----

// A line buffer grown by getline; `used` is the length of the last line read with its terminator
// (the number of bytes a copy of the record's strings needs).
struct line_buffer {
  char *data;
  usize capacity;
  usize used;
};

struct member_array {
  char **data;
  usize count;  // members in the array, not counting the terminating null
};

void release(line_buffer &b);
void release(member_array &m);

// 0 with *result set to the next parsed record, 0 with *result null at the end of the stream (the
// line is then freed), or an error number.
int read_passwd_entry(FILE *f, passwd *pw, line_buffer &line, passwd **result);
int read_group_entry(FILE *f, group *gr, line_buffer &line, member_array &members, group **result);

// ---- lookups: the file, then the cache daemon ----

// A name, or (name null) a numeric id.
struct db_key {
  const char *name;
  u32 id;
};

int lookup_passwd(db_key key, passwd *pw, line_buffer &line, passwd **result);
int lookup_group(db_key key, group *gr, line_buffer &line, member_array &members, group **result);

// ---- the name-service cache daemon ----

inline constexpr i32 daemon_version = 2;
inline constexpr usize daemon_max_key = 256;
enum daemon_request : i32 {
  request_passwd_by_name = 0,
  request_passwd_by_uid = 1,
  request_group_by_name = 2,
  request_group_by_gid = 3,
  request_group_list = 15,
};
// Answer header words.
enum : int { answer_version = 0, answer_found = 1 };
enum : int {
  passwd_name_length = 2,
  passwd_password_length,
  passwd_uid,
  passwd_gid,
  passwd_gecos_length,
  passwd_dir_length,
  passwd_shell_length,
  passwd_header_words
};
enum : int { group_name_length = 2, group_password_length, group_gid, group_member_count, group_header_words };
enum : int { group_list_count = 2, group_list_header_words };

// Asks the daemon; returns a stream positioned after the answer's header (the caller reads the
// rest and closes it), or null with errno set. The header is always filled: when the daemon cannot
// be asked (not running, key too long) it reads as version 2, not found. *swapped tells that the
// daemon answered in the other byte order, and every further word must be byte-swapped.
FILE *daemon_query(daemon_request request, const char *key, i32 *header, usize header_size, bool *swapped);

// Reads n words from a daemon answer; false on a short read.
bool read_daemon_words(FILE *f, i32 *words, usize n, bool swapped);

// Decimal text of an id, for the daemon's numeric keys.
void format_id(u32 id, char out[12]);

}  // namespace kest
