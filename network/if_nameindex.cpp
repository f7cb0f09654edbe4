// if_nameindex and if_freenameindex: the names of the links and of the IPv4 address labels, each
// (index, name) pair once.
#include <errno.h>
#include <net/if.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

#include "network/network.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {

// Lists interfaces as (index, name) pairs. if_nameindex runs a netlink dump through collect, which
// drops repeats and gathers these records in a growing array, hashed by index. The records are
// then packed into one block, with the result array first, a zero entry to end it and the strings
// behind, so that if_freenameindex can release everything with a single free.
struct name_record {
  unsigned index;
  unsigned length;
  char name[IF_NAMESIZE + 1];
  int bucket_next;  // record number, or -1
};

constexpr unsigned bucket_count = 64;

// The buckets and chains hold record numbers instead of pointers, because realloc may move the
// array. name_bytes counts the NUL of each name.
struct collect_state {
  name_record *records;
  unsigned count, capacity;
  usize name_bytes;
  int buckets[bucket_count];
};

// Handles one message of the dump. Returns 0 when the record is stored or passed over, and -1 when
// the array cannot grow.
int collect(void *context, const netlink_header *h) {
  collect_state *s = static_cast<collect_state *>(context);
  unsigned index;
  usize body;
  if (h->type == rtm_newlink && h->length >= sizeof(netlink_header) + sizeof(link_message)) {
    index = unsigned(reinterpret_cast<const link_message *>(h + 1)->index);
    body = sizeof(link_message);
  } else if (h->type == rtm_newaddr && h->length >= sizeof(netlink_header) + sizeof(address_message)) {
    index = reinterpret_cast<const address_message *>(h + 1)->index;
    body = sizeof(address_message);
  } else {
    return 0;
  }
  const u8 *name = nullptr;
  usize n = 0;
  for_each_attribute(h, body, [&](u16 type, const u8 *data, usize length) {
    // One attribute number serves both kinds of message, as Linux gives the link name and the
    // address label the same value.
    if (!name && type == link_attr_name && length <= IF_NAMESIZE + 1) {
      name = data;
      n = length;
    }
  });
  if (!name) return 0;
  unsigned length = unsigned(strnlen(reinterpret_cast<const char *>(name), n));
  // Keeps the NUL written below inside the name array.
  if (length > IF_NAMESIZE) length = IF_NAMESIZE;
  for (int i = s->buckets[index % bucket_count]; i >= 0; i = s->records[i].bucket_next) {
    const name_record &r = s->records[i];
    // A label equal to the link's name is dropped, while eth0:1 beside eth0 is kept under the same
    // index.
    if (r.index == index && r.length == length && !memcmp(r.name, name, length)) return 0;
  }
  if (s->count == s->capacity) {
    // The capacity goes 8, 17, 35 and so on.
    unsigned capacity = s->capacity ? 2 * s->capacity + 1 : 8;
    name_record *grown = static_cast<name_record *>(realloc(s->records, capacity * sizeof(name_record)));
    // After a failed realloc the old array is still in s->records, where if_nameindex frees it.
    if (!grown) return -1;
    s->records = grown;
    s->capacity = capacity;
  }
  name_record &r = s->records[s->count];
  r.index = index;
  r.length = length;
  memcpy(r.name, name, length);
  r.name[length] = 0;
  r.bucket_next = s->buckets[index % bucket_count];
  s->buckets[index % bucket_count] = int(s->count++);
  s->name_bytes += length + 1;
  return 0;
}

}  // namespace

extern "C" {

KEST_EXPORT struct if_nameindex *if_nameindex(void) noexcept {
  collect_state s = {};
  // Record 0 is valid, so an empty bucket has to be marked with -1.
  for (int &b : s.buckets) b = -1;
  struct if_nameindex *result = nullptr;
  {
    cancellation_off no_cancel;
    if (netlink_links_and_addresses(AF_UNSPEC, AF_INET, collect, &s) == 0) {
      // For lo and eth0 this is 3 entries of 16 bytes plus 3 + 5 bytes of names, 56 in all.
      result = static_cast<struct if_nameindex *>(malloc((s.count + 1) * sizeof(struct if_nameindex) + s.name_bytes));
      if (result) {
        char *names = reinterpret_cast<char *>(result + s.count + 1);
        for (unsigned i = 0; i < s.count; ++i) {
          result[i].if_index = s.records[i].index;
          result[i].if_name = names;
          memcpy(names, s.records[i].name, s.records[i].length + 1);
          names += s.records[i].length + 1;
        }
        result[s.count].if_index = 0;
        result[s.count].if_name = nullptr;
      }
    }
  }
  free(s.records);
  // Runs after success as well, so callers have to judge by a null result and not by errno.
  finish_syscall(-ENOBUFS);
  return result;
}

KEST_EXPORT void if_freenameindex(struct if_nameindex *list) noexcept { free(list); }

}
