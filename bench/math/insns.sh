#!/bin/bash
# insns.sh [bessel]: guest instructions per call of each benchmarked function of math.c (or of
# bessel.c), kest and peer: the instruction count of a run with one benchmark minus that of a run
# with none, divided by the number of calls. KEST_MATH_FUNCS picks the functions.
# Needs KEST_INSNCOUNT_PLUGIN (see bench/README.md) and the binaries built by run-pair.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=${KEST_BENCH_WORK:-$root/build/bench}
plugin=${KEST_INSNCOUNT_PLUGIN:?set KEST_INSNCOUNT_PLUGIN}
program=${1:-math}
if [[ $program == bessel ]]; then
  default="j0 j1 y0 y1 jn5 yn5 j0-large y0-large j0f j1f y0f y1f jn5f yn5f"
else
  default="exp exp2 log log2 pow sin cos tan atan2 expf exp2f logf log2f powf sinf cosf tanf sqrt fma lgamma"
fi
count() {  # side name
  local out=$work/insn.$program.$1.$2
  if [[ $1 == kest ]]; then qemu-aarch64 -plugin "$plugin" -d plugin -D "$out" "$work/$program.kest" "$2" >/dev/null
  else qemu-aarch64 -L /usr/aarch64-linux-gnu -plugin "$plugin" -d plugin -D "$out" "$work/$program.peer" "$2" >/dev/null; fi
  grep -o '[0-9]*' "$out" | head -1
}
calls_of() {  # the number of calls each benchmark makes
  if [[ $program == bessel || $1 == lgamma ]]; then echo $((50 * 1024)); else echo $((200 * 1024)); fi
}
printf '%-10s %10s %10s %9s\n' function kest peer kest/peer
bk=$(count kest none) bp=$(count peer none)
for f in ${KEST_MATH_FUNCS:-$default}; do
  calls=$(calls_of "$f")
  k=$(( ($(count kest $f) - bk) / calls )) p=$(( ($(count peer $f) - bp) / calls ))
  printf '%-10s %10d %10d %9.2f\n' "$f" "$k" "$p" "$(echo "$k / $p" | bc -l)"
done
