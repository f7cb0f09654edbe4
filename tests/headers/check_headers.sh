#!/bin/bash
# Self-test of the public headers.
#
#   tests/headers/check_headers.sh INCLUDE_DIR
#
# 1. Every header under INCLUDE_DIR (bits/ excepted, found afresh on each
#    run) is compiled alone, and included twice, in each language mode of
#    the table below; then all headers together, in sorted and in reverse
#    order, per mode.  Warnings are errors, including warnings inside the
#    headers themselves, since the headers are what is under test.  A
#    preprocessor pass checks that a second inclusion adds nothing.
# 2. abi_facts.c asserts the ABI at compile time (type sizes, signedness,
#    limits, constant types, format macros checked by -Wformat, errno,
#    system-call and auxiliary-vector numbers), in C11 and C++17.
# 3. features.c is compiled once per line of feature_cases.txt: it checks
#    the levels <features.h> derives from the feature-test macros, and
#    that each feature-dependent name is visible exactly when it should be.
#
# Prints one line per failed compile and a summary; exits 1 on any
# failure.  Environment: CC, CXX (default aarch64-linux-gnu-gcc/g++), JOBS
# (parallel compiles, default the processor count), VERBOSE=1 (print the
# compiler output of each failure).
set -u

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 INCLUDE_DIR" >&2
    exit 2
fi
inc=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
cc=${CC:-aarch64-linux-gnu-gcc}
cxx=${CXX:-aarch64-linux-gnu-g++}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}

for tool in "$cc" "$cxx"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "check_headers: $tool not found (apt-get install g++-aarch64-linux-gnu)" >&2
        exit 2
    fi
done
gccinc=$("$cc" -print-file-name=include)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src" "$tmp/log"

# The headers under test are included with -I, not -isystem: GCC keeps
# some pedantic diagnostics quiet inside system headers even under
# -Wsystem-headers (a repeated typedef, for one), and those are exactly
# the faults this test is for.  Code that is clean as a user header is
# clean as a system header.
common="-nostdinc -I $inc -isystem $gccinc -fsyntax-only -Wall -Wextra -pedantic -Werror -Wundef"
cflags="$common -Wstrict-prototypes"
cxxflags="$common"

# Language modes: name|driver|flags.  The strict ISO modes see only the
# ISO names, the gnu modes the default set, and g++ predefines
# _GNU_SOURCE.  C++98 has no long long, but g++ accepts it everywhere and
# the C99 names that use it are visible there (g++ asks for _GNU_SOURCE);
# only the pedantic warning, which installed system headers never show,
# is turned off in that mode.
modes='c89|cc|-std=c89
gnu89|cc|-std=gnu89
c89-gnu|cc|-std=c89 -D_GNU_SOURCE
c99|cc|-std=c99
c11|cc|-std=c11
gnu11|cc|-std=gnu11
c11-gnu|cc|-std=c11 -D_GNU_SOURCE
c11-xopen700|cc|-std=c11 -D_XOPEN_SOURCE=700
c17|cc|-std=c17
c2x|cc|-std=c2x
c++98|cxx|-std=c++98 -Wno-long-long
c++11|cxx|-std=c++11
c++17|cxx|-std=c++17
c++20|cxx|-std=c++20'

# Feature-test macro requests, each combined with every language below:
# all headers together (both orders) per pair, and every header alone
# with the request in C99.  A type a declaration uses must be defined in
# every one of these modes.
feature_requests='-D_POSIX_C_SOURCE=1
-D_POSIX_C_SOURCE=2
-D_POSIX_C_SOURCE=199309L
-D_POSIX_C_SOURCE=199506L
-D_POSIX_C_SOURCE=200112L
-D_POSIX_C_SOURCE=200809L
-D_XOPEN_SOURCE=500
-D_XOPEN_SOURCE=600
-D_XOPEN_SOURCE=700
-D_DEFAULT_SOURCE
-D_BSD_SOURCE
-D_GNU_SOURCE
-D_LARGEFILE64_SOURCE
-D_FILE_OFFSET_BITS=64'
feature_languages='cc|-std=c89
cc|-std=c99
cc|-std=c11
cc|-std=c17
cc|-std=c2x
cxx|-std=c++98 -Wno-long-long
cxx|-std=c++11
cxx|-std=c++17
cxx|-std=c++20'

headers=$(cd "$inc" && find . -name '*.h' ! -path './bits/*' | sed 's|^\./||' | LC_ALL=C sort)
if [ -z "$headers" ]; then
    echo "check_headers: no headers under $inc" >&2
    exit 2
fi

# One job per line: label|driver|flags|source
joblist="$tmp/jobs"
: > "$joblist"

# Each unit ends with a declaration: ISO C forbids an empty translation
# unit, and a header of macros alone would otherwise leave one.
tail_decl='typedef int check_headers_unit_is_not_empty;'
# The include-guard check preprocesses a header, this marker and the
# header again: nothing may follow the marker.
guard_marker='typedef int check_headers_second_inclusion_follows;'
# Headers that by tradition define the same short names as another header
# (scsi/scsi.h and arpa/telnet.h both define ABORT and NOP) are left out
# of the all-headers units; they are still compiled alone in every mode.
apart='scsi/scsi.h'
together=$(printf '%s\n' "$headers" | grep -vxF "$apart")
{ printf '%s\n' "$together" | awk '{ printf "#include <%s>\n", $0 }'; echo "$tail_decl"; } \
    > "$tmp/src/all.h.in"
{ printf '%s\n' "$together" | LC_ALL=C sort -r | awk '{ printf "#include <%s>\n", $0 }'; echo "$tail_decl"; } \
    > "$tmp/src/all-reverse.h.in"
for h in $headers; do
    id=$(printf '%s' "$h" | tr '/.' '__')
    printf '#include <%s>\n%s\n' "$h" "$tail_decl" > "$tmp/src/$id.once"
    printf '#include <%s>\n#include <%s>\n%s\n' "$h" "$h" "$tail_decl" > "$tmp/src/$id.twice"
    printf '#include <%s>\n%s\n#include <%s>\n' "$h" "$guard_marker" "$h" > "$tmp/src/$id.guard"
done

while IFS='|' read -r mode driver flags; do
    for h in $headers; do
        id=$(printf '%s' "$h" | tr '/.' '__')
        echo "$mode $h|$driver|$flags|$tmp/src/$id.once" >> "$joblist"
        echo "$mode $h (twice)|$driver|$flags|$tmp/src/$id.twice" >> "$joblist"
    done
    echo "$mode all headers|$driver|$flags|$tmp/src/all.h.in" >> "$joblist"
    echo "$mode all headers, reverse order|$driver|$flags|$tmp/src/all-reverse.h.in" >> "$joblist"
done <<EOF
$modes
EOF

for h in $headers; do
    id=$(printf '%s' "$h" | tr '/.' '__')
    echo "guard $h|guard|-std=c11 -D_GNU_SOURCE|$tmp/src/$id.guard" >> "$joblist"
done

while read -r request; do
    while IFS='|' read -r driver std; do
        echo "$std $request all headers|$driver|$std $request|$tmp/src/all.h.in" >> "$joblist"
        echo "$std $request all headers, reverse order|$driver|$std $request|$tmp/src/all-reverse.h.in" >> "$joblist"
    done <<EOF
$feature_languages
EOF
    for h in $headers; do
        id=$(printf '%s' "$h" | tr '/.' '__')
        echo "c99 $request $h|cc|-std=c99 $request|$tmp/src/$id.once" >> "$joblist"
    done
done <<EOF
$feature_requests
EOF

{
    echo "abi facts c11|cc|-std=c11 -D_GNU_SOURCE -Wformat=2|$here/abi_facts.c"
    echo "abi facts gnu11|cc|-std=gnu11 -Wformat=2|$here/abi_facts.c"
    echo "abi facts c++17|cxx|-std=c++17 -Wformat=2|$here/abi_facts.c"
} >> "$joblist"

# feature_cases.txt: label|driver|flags|POSIX XOPEN DEFAULT GNU C99 C11 C23 LARGEFILE64
while IFS='|' read -r label driver flags expect; do
    case "$label" in ''|'#'*) continue ;; esac
    # shellcheck disable=SC2086  # split the eight expected values
    set -- $expect
    if [ $# -ne 8 ]; then
        echo "check_headers: bad line in feature_cases.txt: $label" >&2
        exit 2
    fi
    defs="-DEXPECT_POSIX=$1 -DEXPECT_XOPEN=$2 -DEXPECT_DEFAULT=$3 -DEXPECT_GNU=$4"
    defs="$defs -DEXPECT_C99=$5 -DEXPECT_C11=$6 -DEXPECT_C23=$7 -DEXPECT_LARGEFILE64=$8"
    echo "features $label|$driver|$flags $defs|$here/features.c" >> "$joblist"
done < "$here/feature_cases.txt"

export cc cxx cflags cxxflags tmp guard_marker
# Runs one job line; called through xargs, hence exported.
# shellcheck disable=SC2317
run_one() {
    local label driver flags src compiler lang log
    IFS='|' read -r label driver flags src <<< "$1"
    log="$tmp/log/$(printf '%s' "$label" | tr -c 'A-Za-z0-9+-' '_').log"
    if [ "$driver" = guard ]; then
        # shellcheck disable=SC2086
        if ! "$cc" ${cflags/-fsyntax-only/} $flags -E -P -x c "$src" > "$log" 2>&1 \
            || ! grep -qxF "$guard_marker" "$log" \
            || sed "1,/^$guard_marker\$/d" "$log" | grep -q '[^[:space:]]'; then
            echo "FAIL $label: a second inclusion is not empty (include guard)"
            if [ "${VERBOSE:-0}" = 1 ]; then
                sed 's/^/    /' "$log"
            fi
            return 1
        fi
        return 0
    fi
    if [ "$driver" = cxx ]; then
        compiler=$cxx; lang="-x c++"; flags="$cxxflags $flags"
    else
        compiler=$cc; lang="-x c"; flags="$cflags $flags"
    fi
    # shellcheck disable=SC2086
    if ! "$compiler" $flags $lang "$src" > "$log" 2>&1; then
        local first
        first=$(grep -m1 -E 'error|warning' "$log" | sed "s|$tmp/src/||; s|^ *||")
        echo "FAIL $label: ${first:-compiler failed}"
        if [ "${VERBOSE:-0}" = 1 ]; then
            sed 's/^/    /' "$log"
        fi
        return 1
    fi
    return 0
}
export -f run_one

total=$(wc -l < "$joblist")
# shellcheck disable=SC2016  # $1 is expanded by the inner shell
tr '\n' '\0' < "$joblist" \
    | xargs -0 -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} > "$tmp/failures"
failed=$(grep -c '^FAIL' "$tmp/failures")
LC_ALL=C sort "$tmp/failures"

nheaders=$(printf '%s\n' "$headers" | wc -l)
if [ "$failed" -ne 0 ]; then
    echo "check_headers: $failed of $total compiles failed ($nheaders headers)"
    exit 1
fi
echo "check_headers: all $total compiles passed ($nheaders headers)"
exit 0
