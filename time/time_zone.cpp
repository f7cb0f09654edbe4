// The process's time-zone state: built from TZ on the first lookup and rebuilt whenever TZ has
// changed since (one getenv and one comparison when it has not), plus tzset and the public
// tzname, timezone and daylight.
#include <string.h>

#include "malloc/internal_alloc.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "time/map_whole_file.h"
#include "time/time_core.h"

extern "C" {
KEST_EXPORT char *tzname[2] = {const_cast<char *>(kest::utc_zone_name), const_cast<char *>(kest::utc_zone_name)};
KEST_EXPORT long timezone;
KEST_EXPORT int daylight;
}
KEST_ALIAS(tzname, __tzname);
KEST_ALIAS(timezone, __timezone);
KEST_ALIAS(daylight, __daylight);

extern "C" char **__environ;

namespace kest {

volatile i32 time_zone_lock;

namespace {

constexpr usize longest_tz_value = 4097;
constexpr usize longest_zone_name = 255;
constexpr const char *zone_directories[] = {"/usr/share/zoneinfo/", "/share/zoneinfo/", "/etc/zoneinfo/"};

constinit zone_data current_zone;
// The TZ text the state was built from (null before the first refresh).
constinit char initial_tz_buffer[32];
constinit char *last_tz_value;
constinit usize last_tz_capacity = sizeof initial_tz_buffer;

usize length_of(const char *s) {
  usize n = 0;
  while (s[n]) ++n;
  return n;
}

bool same_text(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

void copy_bytes(char *to, const char *from, usize n) {
  for (usize i = 0; i < n; ++i) to[i] = from[i];
}

void remember_tz_value(const char *s, usize length) {
  if (length >= last_tz_capacity) {
    usize capacity = 2 * last_tz_capacity;
    if (capacity < length + 1) capacity = length + 1;
    if (capacity > longest_tz_value + 1) capacity = longest_tz_value + 1;
    // The old buffer is abandoned: tzname may still point at nothing in it, but keeping it costs
    // little and the value is rarely this long.
    char *buffer = static_cast<char *>(internal_malloc(capacity));
    if (!buffer) {
      last_tz_value = nullptr;  // parse again next time
      return;
    }
    last_tz_value = buffer;
    last_tz_capacity = capacity;
  } else if (!last_tz_value) {
    last_tz_value = initial_tz_buffer;
    last_tz_capacity = sizeof initial_tz_buffer;
  }
  copy_bytes(last_tz_value, s, length + 1);
}

// Maps a zone file; null when it cannot be used.
const u8 *map_zone_file(const char *path, usize *size) {
  const u8 *map = map_whole_file(path, size);
  if (map && !load_zone_file(&current_zone, map, *size)) {
    raw_syscall(SYS_munmap, map, *size);
    return nullptr;
  }
  return map;
}

bool load_named_zone(const char *s, usize length) {
  usize size;
  if (s[0] == '/' || s[0] == '.') {
    if (libc_globals.secure_mode && !same_text(s, "/etc/localtime")) return false;
    return map_zone_file(s, &size) != nullptr;
  }
  if (length > longest_zone_name) return false;
  for (usize i = 0; i < length; ++i)
    if (s[i] == '.') return false;
  char path[24 + longest_zone_name + 1];
  for (const char *dir : zone_directories) {
    usize d = length_of(dir);
    copy_bytes(path, dir, d);
    copy_bytes(path + d, s, length + 1);
    if (map_zone_file(path, &size)) return true;
  }
  return false;
}

// getenv("TZ"), with the name compared in one step per entry: this runs on every lookup.
const char *tz_variable() {
  char **e = __environ;
  if (!e) return nullptr;
  for (const char *v; (v = *e); ++e)
    if (v[0] == 'T' && v[1] == 'Z' && v[2] == '=') return v + 3;
  return nullptr;
}

// Rebuilds the state from the TZ text s.
__attribute__((noinline)) void rebuild_zone(const char *s) {
  if (current_zone.file) raw_syscall(SYS_munmap, current_zone.file, current_zone.file_size);
  current_zone.file = nullptr;
  usize length = length_of(s);
  if (length > longest_tz_value) {
    s = "UTC";
    length = 3;
  }
  remember_tz_value(s, length);

  if (is_rule_string(s, length)) {
    current_zone = zone_data{};
    parse_rule_string(&current_zone, s, length);
  } else {
    const char *name = s[0] == ':' ? s + 1 : s;
    if (!*name || !load_named_zone(name, length - (usize)(name - s))) set_utc_zone(&current_zone);
  }
  tzname[0] = const_cast<char *>(current_zone.tzname[0]);
  tzname[1] = const_cast<char *>(current_zone.tzname[1]);
  ::timezone = current_zone.timezone;
  ::daylight = current_zone.daylight;
}

// Brings the state up to date with TZ: one scan of the environment and one comparison when TZ is
// unchanged.
inline void refresh_zone() {
  const char *s = tz_variable();
  if (!s) s = "/etc/localtime";
  if (!*s) s = "UTC";
  if (!last_tz_value || strcmp(last_tz_value, s)) rebuild_zone(s);
}

}  // namespace

void zone_for_instant(i64 t, bool local, zone_answer *out) {
  lock_guard g(time_zone_lock);
  refresh_zone();
  zone_lookup(current_zone, t, local, out);
}

const char *validated_zone_name(const struct tm *tm) {
  lock_guard g(time_zone_lock);
  refresh_zone();
  const char *z = tm->tm_zone;
  if (z == utc_zone_name || z == current_zone.tzname[0] || z == current_zone.tzname[1]) return z;
  if (current_zone.file && z >= current_zone.abbreviation_chars && z < current_zone.abbreviation_end) return z;
  return "";
}

}  // namespace kest

extern "C" KEST_EXPORT void tzset() {
  kest::lock_guard g(kest::time_zone_lock);
  kest::refresh_zone();
}
