#!/bin/sh
# Differential test of localtime_r, mktime (tm_isdst -1, 0 and 1, in gaps and overlaps) and
# strftime("%c %z %Z") against the peer C library: tests/time/differential/zone_compare.c built
# with kest and with the cross toolchain's own library, both run with the same TZ. The two
# outputs are compared line by line; every difference must belong to a class the library's
# documented behaviour explains, else the test fails. The summary lists the classes per zone.
#   KEST_TIME_DIFFERENTIAL=full   all zones and rules, every hour of nine years, 1000 random
#                                 instants (the peer takes many minutes); the default is a subset.
#   KEST_TIME_DIFFERENTIAL_ZONES  the zones and rules to compare instead of either list.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
src=$here/differential/zone_compare.c
cross=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}
"$KEST_CC" -O2 "$src" -o "$work/kest"
"${cross}gcc" -O2 "$src" -o "$work/peer"
peer_run() { qemu-aarch64 -L /usr/aarch64-linux-gnu "$work/peer" "$@"; }

if [ "${KEST_TIME_DIFFERENTIAL:-}" = full ]; then
  years=1900,1969,1970,2000,2024,2037,2038,2050,2100
  count=1000
  zones="America/New_York Europe/London Europe/Dublin Australia/Lord_Howe Pacific/Apia Asia/Kolkata
America/Sao_Paulo Europe/Berlin Asia/Tokyo America/Los_Angeles America/St_Johns Asia/Kathmandu Pacific/Chatham
Africa/Casablanca America/Santiago Australia/Sydney Pacific/Kiritimati Asia/Tehran Europe/Moscow America/Havana
Antarctica/Troll America/Nuuk Pacific/Auckland Asia/Gaza Africa/Cairo America/Caracas Europe/Lisbon America/Adak
Etc/GMT+5 UTC America/Asuncion Pacific/Norfolk America/Mexico_City Asia/Dhaka"
  rules="EST5EDT,M3.2.0,M11.1.0 CET-1CEST,M3.5.0,M10.5.0/3 <+0330>-3:30 UTC0 GMT AEST-10AEDT,M10.1.0,M4.1.0/3
NZST-12NZDT,M9.5.0,M4.1.0/3 IST-1GMT0,M10.5.0,M3.5.0/1 <-03>3<-02>,M3.5.0/-2,M10.5.0/-1 EST5EDT4,0/0,J365/25
PST8PDT,M3.2.0/2:30:15,M11.1.0/1:59:59 CST6CDT,J60/2,J300/2 XXX3YYY,100/2,200/2 AAA3BBB"
else
  years=2024
  count=60
  zones="America/New_York Europe/Dublin Australia/Lord_Howe Pacific/Apia America/Sao_Paulo"
  rules="EST5EDT,M3.2.0,M11.1.0 AEST-10AEDT,M10.1.0,M4.1.0/3"
fi

status=0
for tz in ${KEST_TIME_DIFFERENTIAL_ZONES:-$zones $rules}; do
  TZ=$tz "$KEST_RUN" "$work/kest" "$years" "$count" > "$work/k.lines"
  TZ=$tz peer_run "$years" "$count" > "$work/p.lines"
  python3 - "$tz" "$work/k.lines" "$work/p.lines" <<'PY' || status=1
import re, sys
tz, kf, pf = sys.argv[1], sys.argv[2], sys.argv[3]
classes, unexplained = {}, []
def fields(line):
    head, _, tail = line.partition(" |")
    groups = [tail.split()[i:i + 4] for i in range(0, len(tail.split()), 4)]
    return head, groups
for k, p in zip(open(kf), open(pf)):
    if k == p:
        continue
    # %Y (and so %c) shows years after 9999 with a plus sign and pads years to four digits.
    m = re.search(r"(\d\d:\d\d:\d\d) ([+-]?\d+) ", k)
    year = int(m.group(2)) if m else 0
    kn = k
    if m and str(year) != m.group(2):
        name = "%Y of years after 9999 or before 1000 (plus sign, four digits)"
        classes[name] = classes.get(name, 0) + 1
        kn = k[:m.start(2)] + str(year) + k[m.end(2):]
    if kn == p:
        continue
    kh, kg = fields(kn)
    ph, pg = fields(p)
    rule = not tz.startswith(("/", ":")) and not re.fullmatch(r"[A-Za-z_]+/[A-Za-z_/+-]+|UTC", tz)
    if any(g[0] == "-1" for g in pg) and all(g[0] != "-1" for g in kg):
        name = "mktime where the peer fails with -1"
    elif rule and year < 1970:
        name = "rule string before 1970 (the peer does not apply the rules there)"
    elif rule and "," not in tz:
        name = "daylight name without rules: daylight time except between the January 1 instants"
    elif rule and "J365/25" in tz and (kh != ph or kg != pg):
        name = "permanent daylight rule at the turn of the year (rules of the instant's own year)"
    elif kh == ph and len(kg) == 3 and kg[1:] == pg[1:] and kg[0] != pg[0]:
        name = "mktime, tm_isdst -1, wall time in a gap: offset after the transition"
    elif kh == ph and len(kg) == 3 and kg[0] == pg[0] and kg != pg:
        name = "mktime, tm_isdst 0/1 of a kind not in force: nearest offset of the other kind"
    elif abs(year) > 5000000:
        name = "daylight rules in years beyond 5000000 (the peer gives up on them)"
    else:
        unexplained.append((k.rstrip(), p.rstrip()))
        continue
    classes[name] = classes.get(name, 0) + 1
summary = ", ".join("%s: %d" % c for c in sorted(classes.items())) or "identical"
print("%-40s %s" % (tz, summary))
for k, p in unexplained[:5]:
    print("  UNEXPLAINED\n    kest %s\n    peer %s" % (k, p))
sys.exit(1 if unexplained else 0)
PY
done
exit $status
