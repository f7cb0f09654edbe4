#!/usr/bin/env python3
"""Expected results of the zone lookups, from Python's zoneinfo, for the host test.

zone_oracle.py OUT [ZONEINFO_DIR]

Writes one block per zone ("Z name") or per POSIX rule string ("R rule"), each followed by
"U t offset isdst abbreviation year mon mday hour min sec wday yday" lines (t a UTC instant) and
"L local-seconds utc" lines (an unambiguous local wall time and the instant it names). The
instants are every transition of the zone file (one second before, at and after it), a fixed
pseudo-random sample from 1900 to 2100, and a sample up to the year 9999 where the trailing rule
string answers. Two rule forms are left out: zoneinfo counts the zero-based day form "n" from 1,
and it lets a permanent-daylight rule ("J1/0,J365/25") carry over the new year, where the lookup
works within the calendar year of the UTC instant (as the peer library does). Everything is computed with date arithmetic and zoneinfo only.
"""
import datetime
import io
import random
import struct
import sys
import zoneinfo

ZONES = """America/New_York Europe/London Europe/Dublin Australia/Lord_Howe Pacific/Apia Asia/Kolkata
America/Sao_Paulo Europe/Berlin Asia/Tokyo America/Los_Angeles America/St_Johns Asia/Kathmandu
Pacific/Chatham Africa/Casablanca America/Santiago Australia/Sydney Pacific/Kiritimati Asia/Tehran
Europe/Moscow America/Havana Antarctica/Troll America/Nuuk Pacific/Auckland Asia/Gaza Africa/Cairo
America/Caracas Europe/Lisbon America/Adak Etc/GMT+5 UTC America/Asuncion Pacific/Norfolk
America/Mexico_City Asia/Dhaka""".split()

RULES = ["EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3", "<+0330>-3:30", "UTC0",
         "AEST-10AEDT,M10.1.0,M4.1.0/3", "NZST-12NZDT,M9.5.0,M4.1.0/3", "IST-1GMT0,M10.5.0,M3.5.0/1",
         "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
         "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", "PST8PDT,M3.2.0/2:30:15,M11.1.0/1:59:59",
         "HST10", "<-00>0", "MSK-3", "CST6CDT,J60/2,J300/2"]

EPOCH = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)
LOW = int((datetime.datetime(1, 1, 3, tzinfo=datetime.timezone.utc) - EPOCH).total_seconds())
HIGH = int((datetime.datetime(9999, 12, 29, tzinfo=datetime.timezone.utc) - EPOCH).total_seconds())


def transitions(path):
    data = open(path, "rb").read()
    counts = struct.unpack(">6I", data[20:44])
    if data[4] in (0, ord("1")):
        return list(struct.unpack(">%di" % counts[3], data[44:44 + 4 * counts[3]]))
    skip = 44 + counts[0] + counts[1] + 8 * counts[2] + 5 * counts[3] + 6 * counts[4] + counts[5] + 44
    counts = struct.unpack(">6I", data[skip - 24:skip])
    return list(struct.unpack(">%dq" % counts[3], data[skip:skip + 8 * counts[3]]))


def rule_file(rule):
    """A version-2 TZif file without transitions whose trailing rule is `rule`."""
    header = b"TZif2" + b"\0" * 15 + struct.pack(">6I", 0, 0, 0, 0, 1, 4)
    block = struct.pack(">iBB", 0, 0, 0) + b"UTC\0"
    return header + block + header + block + b"\n" + rule.encode() + b"\n"


def block(out, zone, instants, rng):
    for t in sorted(set(i for i in instants if LOW <= i <= HIGH)):
        local = (EPOCH + datetime.timedelta(seconds=t)).astimezone(zone)
        off = int(local.utcoffset().total_seconds())
        dst = 1 if local.dst() else 0
        tt = local.timetuple()
        out.write("U %d %d %d %s %d %d %d %d %d %d %d %d\n" % (
            t, off, dst, local.tzname(), tt.tm_year - 1900, tt.tm_mon - 1, tt.tm_mday, tt.tm_hour, tt.tm_min,
            tt.tm_sec, (tt.tm_wday + 1) % 7, tt.tm_yday - 1))
        # The same wall time read back, when it names one instant only.
        naive = local.replace(tzinfo=None)
        a = naive.replace(tzinfo=zone, fold=0)
        b = naive.replace(tzinfo=zone, fold=1)
        if a.utcoffset() == b.utcoffset() and a.astimezone(datetime.timezone.utc) == local:
            wall = int((naive - datetime.datetime(1970, 1, 1)).total_seconds())
            out.write("L %d %d\n" % (wall, t))


def main():
    out = open(sys.argv[1], "w")
    base = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/zoneinfo"
    rng = random.Random(20240101)
    y1900 = -2208988800
    y2100 = 4102444800
    for name in ZONES:
        path = "%s/%s" % (base, name)
        zone = zoneinfo.ZoneInfo.from_file(open(path, "rb"), key=name)
        instants = []
        for x in transitions(path):
            instants += [x - 1, x, x + 1]
        instants += [rng.randrange(y1900, y2100) for _ in range(300)]
        instants += [rng.randrange(y2100, HIGH) for _ in range(100)]
        out.write("Z %s\n" % name)
        block(out, zone, instants, rng)
    for rule in RULES:
        zone = zoneinfo.ZoneInfo.from_file(io.BytesIO(rule_file(rule)), key=rule)
        instants = [rng.randrange(y1900, y2100) for _ in range(400)]
        instants += [rng.randrange(LOW, HIGH) for _ in range(100)]
        out.write("R %s\n" % rule)
        block(out, zone, instants, rng)


main()
