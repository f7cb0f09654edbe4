#!/bin/bash
# Guest instructions per operation of each benchmark, kest and peer: the instruction count of a run
# with one benchmark minus that of a run with none, divided by the number of operations.
# Needs KEST_INSNCOUNT_PLUGIN (see bench/README.md) and the binaries built by run-pair.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=${KEST_BENCH_WORK:-$root/build/bench}
plugin=${KEST_INSNCOUNT_PLUGIN:?set KEST_INSNCOUNT_PLUGIN}
count() {  # side key
  local out=$work/insn.sys.$1.$2
  if [[ $1 == kest ]]; then qemu-aarch64 -plugin "$plugin" -d plugin -D "$out" "$work/sys.kest" "$2" >/dev/null
  else qemu-aarch64 -L /usr/aarch64-linux-gnu -plugin "$plugin" -d plugin -D "$out" "$work/sys.peer" "$2" >/dev/null; fi
  grep -o '[0-9]*' "$out" | head -1
}
printf '%-10s %10s %10s %9s\n' benchmark kest peer kest/peer
bk=$(count kest none) bp=$(count peer none)
for spec in nprocs:100000 pagesize:2000000 openmax:200000 getrlimit:200000 fstat:200000 fstatvfs:200000 \
            getuid:200000 epoll:200000 eventfd:100000; do
  key=${spec%%:*} n=${spec##*:}
  k=$(( ($(count kest "$key") - bk) / n )) p=$(( ($(count peer "$key") - bp) / n ))
  printf '%-10s %10d %10d %9.2f\n' "$key" "$k" "$p" "$(echo "$k / $p" | bc -l)"
done
