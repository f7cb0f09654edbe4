#!/bin/bash
# mca.sh [-l LIBC.SO] [-f FUNCTIONS-FILE] [-v] [FUNCTION...]
# Estimated cycles of the hot loops of the string functions on real cores: for each function of the
# list, the hot loop is cut out of the library's disassembly and given to llvm-mca (LLVM 19) for
# Neoverse N1 and Cortex-A72. Prints cycles per iteration, bytes per cycle and, beside them, the
# processor's limit for a loop that reads its input once (16-byte loads per cycle x 16 bytes).
#
# The list (default: mca-functions beside this script) has one function per line:
#   NAME BYTES [LOOP]
# BYTES is the number of input bytes one iteration of the hot loop processes; LOOP picks which
# backward branch of the function closes the hot loop, counting in address order (default: the
# loop with the most 16-byte loads per instruction: the innermost block loop).
# The loop is the straight run of instructions from the branch's target to the branch; branches
# out of it are kept (llvm-mca assumes they fall through, the steady state of a long input).
# -v also prints the extracted loop. The library is LIBC.SO, else $KEST_SYSROOT/lib/libc.so, else
# the build tree's (build/target/sysroot).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
lib=${KEST_SYSROOT:-$root/build/target/sysroot}/lib/libc.so
list=$here/mca-functions
verbose=0
while getopts l:f:v opt; do
  case $opt in
    l) lib=$OPTARG ;;
    f) list=$OPTARG ;;
    v) verbose=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
mca=${LLVM_MCA:-/usr/lib/llvm-19/bin/llvm-mca}
objdump=${OBJDUMP:-aarch64-linux-gnu-objdump}
nm=${NM:-aarch64-linux-gnu-nm}
[[ -x $mca ]] || { echo "mca.sh: $mca not found (Debian package llvm-19)" >&2; exit 1; }
[[ -f $lib ]] || { echo "mca.sh: $lib not found (build the library first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The processors: name for -mcpu, and 16-byte loads per cycle.
cpus=(neoverse-n1 cortex-a72)
declare -A loads=([neoverse-n1]=2 [cortex-a72]=1)

# loop FUNCTION INDEX: the hot loop of FUNCTION as assembly that llvm-mca reads, on stdout.
loop() {
  local addr size
  # By address, not name: an alias (index for strchr) would take the function's name in the
  # disassembly.
  read -r addr size < <("$nm" -S --defined-only -D "$lib" | awk -v f="$1" '$4 == f { print $1, $2; exit }') || true
  [[ -n ${size:-} ]] || { echo "mca.sh: $1 is not in $lib" >&2; return 1; }
  "$objdump" -d --no-show-raw-insn --start-address=$((0x$addr)) --stop-address=$((0x$addr + 0x$size)) "$lib" |
    awk -v want="$2" -v fn="$1" '
    BEGIN { n = 0 }
    function hex(s,   v, i) {
      v = 0
      for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return v
    }
    # "   7cb90:\tldr\tx2, [x3, #16]!" -> address, instruction text (comments dropped)
    /^ *[0-9a-f]+:\t/ {
      a = $1; sub(":", "", a); addr[n] = hex(a)
      t = $0; sub(/^ *[0-9a-f]+:\t/, "", t); sub(/[ \t]*\/\/.*$/, "", t)
      text[n] = t
      # A branch: its target is the number before "<function+offset>".
      if (match(t, /[0-9a-f]+ <[^>]+>$/)) {
        tg = substr(t, RSTART); sub(/ .*/, "", tg); target[n] = hex(tg)
      } else target[n] = -1
      n++
    }
    END {
      # Without a number, the loop with the most 16-byte loads per instruction (the first of
      # equals; a backward branch over a return is no loop), else the first loop.
      if (want == "") {
        best = 0
        for (i = 0; i < n; i++) {
          if (target[i] < 0 || target[i] > addr[i] || target[i] < addr[0]) continue
          k++
          loads = 0; len = 0
          for (j = 0; j < n; j++) {
            if (addr[j] < target[i] || addr[j] > addr[i]) continue
            len++
            if (text[j] ~ /^ret/) { loads = -1; break }
            if (text[j] ~ /^ldp[ \t]+q/) loads += 2
            else if (text[j] ~ /^(ldr|ldur)[ \t]+q/) loads++
          }
          if (loads > 0 && loads / len > best) { best = loads / len; want = k }
        }
        if (want == "") want = 1
      }
      k = 0
      for (i = 0; i < n; i++) {
        if (target[i] < 0 || target[i] > addr[i] || target[i] < addr[0]) continue
        if (++k < want + 0) continue
        print ".Lloop:"
        for (j = 0; j < n; j++) {
          if (addr[j] < target[i] || addr[j] > addr[i]) continue
          t = text[j]
          if (target[j] >= 0) sub(/[0-9a-f]+ <[^>]+>$/, target[j] == target[i] ? ".Lloop" : ".Lout", t)
          gsub(/\t/, " ", t)
          print "  " t
        }
        print ".Lout:"
        exit 0
      }
      printf "mca.sh: %s: no backward branch number %d\n", fn, want > "/dev/stderr"
      exit 1
    }'
}

printf '%-10s %6s %-12s %8s %8s %12s\n' function bytes cpu cyc/iter B/cycle limit
run() {  # run NAME BYTES [LOOP]
  local asm=$work/$1.s label=$1${3:+#$3}
  loop "$1" "${3:-}" > "$asm" || return 0
  if ((verbose)); then sed 's/^/    /' "$asm"; fi
  for cpu in "${cpus[@]}"; do
    local out cycles iters per
    out=$("$mca" -mtriple=aarch64 -mcpu="$cpu" -iterations=1000 "$asm" 2>&1) || {
      echo "mca.sh: llvm-mca failed on $1:" >&2; echo "$out" >&2; return 1; }
    iters=$(awk '/^Iterations:/ {print $2}' <<< "$out")
    cycles=$(awk '/^Total Cycles:/ {print $3}' <<< "$out")
    per=$(echo "scale=2; $cycles / $iters" | bc)
    printf '%-10s %6s %-12s %8s %8.2f %12s\n' "$label" "$2" "$cpu" "$per" \
      "$(echo "$2 * $iters / $cycles" | bc -l)" "$((loads[$cpu] * 16)) B/cycle"
  done
}
while read -r name bytes which; do
  [[ -z $name || $name == \#* ]] && continue
  if (($# > 0)); then
    found=0
    for f in "$@"; do [[ $f == "$name" ]] && found=1; done
    ((found)) || continue
  fi
  run "$name" "$bytes" "${which:-}"
done < "$list"
