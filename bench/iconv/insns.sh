#!/bin/bash
# insns.sh PLUGIN
# Guest instructions per input byte of each case, kest and peer: each case runs under the
# instruction-count plugin once with the case and once with "none" (the set-up alone). Uses the
# programs run-pair built (build/bench/iconv.kest and .peer). A side whose conversion fails shows
# only its set-up.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
plugin=$1
work=${KEST_BENCH_WORK:-$root/build/bench}
count() {  # count SIDE CASE
  local out=$work/insns.$$.txt
  if [[ $1 == peer ]]; then
    qemu-aarch64 -L /usr/aarch64-linux-gnu -plugin "$plugin" -d plugin -D "$out" "$work/iconv.peer" "$2" 1 >/dev/null
  else
    qemu-aarch64 -plugin "$plugin" -d plugin -D "$out" "$work/iconv.kest" "$2" 1 >/dev/null
  fi
  grep -o '[0-9]*' "$out" | head -1
  rm -f "$out"
}
kb=$(count kest none); pb=$(count peer none)
printf '%-14s %10s %10s %10s\n' case bytes kest/byte peer/byte
read -r m l s < <(qemu-aarch64 "$work/iconv.kest" sizes)
for c in utf8-utf16le:$m utf8-latin1:$l sjis-utf8:$s; do
  name=${c%%:*} ops=${c#*:}
  k=$(( $(count kest "$name") - kb )); p=$(( $(count peer "$name") - pb ))
  printf '%-14s %10s %10.1f %10.1f\n' "$name" "$ops" "$(echo "$k / $ops" | bc -l)" "$(echo "$p / $ops" | bc -l)"
done
