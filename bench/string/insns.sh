#!/bin/bash
# insns.sh PLUGIN [FUNCTION...]
# Instructions per call of each string function and size, kest and peer side by side: every case
# runs twice under the instruction-count plugin (with 100 calls and with none) and the difference
# is divided by 100. The counts do not change from run to run, unlike the times. The two programs
# are the ones run-pair built (build/bench/strings.kest and .peer). PLUGIN: the libinsncount.so of
# any qemu plugin that counts executed guest instructions and writes "insns: N".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
plugin=$1; shift
work=${KEST_BENCH_WORK:-$root/build/bench}
fns=("$@")
[[ ${#fns[@]} -gt 0 ]] || fns=(memcpy memmove memset memset0 memcmp strcmp strncmp memchr strlen strnlen strchr strrchr strcpy stpcpy strncpy strstr memmem)
count() {  # count SIDE FN SIZE CALLS
  local prog=$work/strings.$1 out=$work/insns.$$.txt
  if [[ $1 == peer ]]; then
    qemu-aarch64 -L /usr/aarch64-linux-gnu -plugin "$plugin" -d plugin -D "$out" "$prog" "$2" "$3" "$4" >/dev/null
  else
    qemu-aarch64 -plugin "$plugin" -d plugin -D "$out" "$prog" "$2" "$3" "$4" >/dev/null
  fi
  grep -o '[0-9]*' "$out" | head -1
  rm -f "$out"
}
printf '%-10s %8s %12s %12s %9s\n' function size kest peer kest/peer
for fn in "${fns[@]}"; do
  for size in 8 32 128 1024 16384 1048576; do
    calls=100
    [[ $size -ge 16384 ]] && calls=10
    k=$(( ($(count kest "$fn" "$size" $calls) - $(count kest "$fn" "$size" 0)) / calls ))
    p=$(( ($(count peer "$fn" "$size" $calls) - $(count peer "$fn" "$size" 0)) / calls ))
    printf '%-10s %8s %12s %12s %9.2f\n' "$fn" "$size" "$k" "$p" "$(echo "$k / $p" | bc -l)"
  done
done
