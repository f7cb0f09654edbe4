#!/bin/bash
# Guest instructions per call of each benchmarked function, kest and peer: the instruction count
# of a run with one benchmark minus that of a run with none, divided by the number of calls.
# Needs KEST_INSNCOUNT_PLUGIN (see bench/README.md) and the binaries built by run-pair.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=${KEST_BENCH_WORK:-$root/build/bench}
plugin=${KEST_INSNCOUNT_PLUGIN:?set KEST_INSNCOUNT_PLUGIN}
count() {  # side name
  local out=$work/insn.$1.$2
  if [[ $1 == kest ]]; then qemu-aarch64 -plugin "$plugin" -d plugin -D "$out" "$work/math.kest" "$2" >/dev/null
  else qemu-aarch64 -L /usr/aarch64-linux-gnu -plugin "$plugin" -d plugin -D "$out" "$work/math.peer" "$2" >/dev/null; fi
  grep -o '[0-9]*' "$out" | head -1
}
printf '%-10s %10s %10s %9s\n' function kest peer kest/peer
bk=$(count kest none) bp=$(count peer none)
for f in ${KEST_MATH_FUNCS:-exp exp2 log log2 pow sin cos tan atan2 expf exp2f logf log2f powf sinf cosf tanf sqrt fma lgamma}; do
  calls=$((200 * 1024)); [[ $f == lgamma ]] && calls=$((50 * 1024))
  k=$(( ($(count kest $f) - bk) / calls )) p=$(( ($(count peer $f) - bp) / calls ))
  printf '%-10s %10d %10d %9.2f\n' "$f" "$k" "$p" "$(echo "$k / $p" | bc -l)"
done
