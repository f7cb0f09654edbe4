#!/bin/bash
# insns.sh PLUGIN
# Guest instructions per operation of each case, kest and peer side by side: each case runs under
# the instruction-count plugin once with the case and once with "none" (the set-up alone), and the
# difference is divided by the case's operation count. Uses the programs run-pair built
# (build/bench/locale.kest and .peer).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
plugin=$1
work=${KEST_BENCH_WORK:-$root/build/bench}
count() {  # count SIDE CASE
  local out=$work/insns.$$.txt
  if [[ $1 == peer ]]; then
    qemu-aarch64 -L /usr/aarch64-linux-gnu -plugin "$plugin" -d plugin -D "$out" "$work/locale.peer" "$2" 1 >/dev/null
  else
    qemu-aarch64 -plugin "$plugin" -d plugin -D "$out" "$work/locale.kest" "$2" 1 >/dev/null
  fi
  grep -o '[0-9]*' "$out" | head -1
  rm -f "$out"
}
kb=$(count kest none); pb=$(count peer none)
printf '%-10s %12s %12s %12s %9s\n' case ops kest/op peer/op kest/peer
for c in mbrtowc:text mbstowcs:text wcrtomb:text iswalpha:1114112 towupper:1114112 wcwidth:1114112 \
         isalpha:1048576 toupper:1048576 strcoll:262144; do
  name=${c%%:*} ops=${c#*:}
  [[ $ops == text ]] && ops=${KEST_BENCH_TEXT_CHARS:?set KEST_BENCH_TEXT_CHARS to the text\'s character count}
  k=$(( $(count kest "$name") - kb )); p=$(( $(count peer "$name") - pb ))
  printf '%-10s %12s %12.1f %12.1f %9.2f\n' "$name" "$ops" "$(echo "$k / $ops" | bc -l)" \
    "$(echo "$p / $ops" | bc -l)" "$(echo "$k / $p" | bc -l)"
done
