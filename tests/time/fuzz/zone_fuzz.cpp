// libFuzzer target for the zone readers: the input is a TZif file (first byte even) or a TZ rule
// string (odd), held in an allocation of exactly its size so that any read outside it is caught
// by AddressSanitizer. Every lookup must stay inside the file and give a terminated abbreviation.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "time/time_core.h"

using namespace kest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  bool file = !(data[0] & 1);
  ++data, --size;
  unsigned char *copy = static_cast<unsigned char *>(std::malloc(size ? size : 1));
  std::memcpy(copy, data, size);
  zone_data z{};
  bool usable;
  if (file) {
    usable = load_zone_file(&z, copy, size);
  } else {
    is_rule_string(reinterpret_cast<const char *>(copy), size);
    parse_rule_string(&z, reinterpret_cast<const char *>(copy), size);
    usable = true;
  }
  if (usable) {
    static const int64_t instants[] = {INT64_C(-67768040609740800), INT64_C(-2208988800), -1, 0, 1700000000,
                                       INT64_C(2147483648), INT64_C(4102444800), INT64_C(67768036191676799)};
    for (int64_t t : instants)
      for (bool local : {false, true}) {
        zone_answer a;
        zone_lookup(z, t, local, &a);
        if (std::strlen(a.abbreviation) > 4096) std::abort();
        struct tm tm;
        seconds_to_broken_down(t + a.offset, &tm);
      }
  }
  std::free(copy);
  return 0;
}
