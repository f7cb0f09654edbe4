#!/bin/sh
# The run-time loading cases of dlopen.sh (cases/dl_cases.sh) on a real kernel: built here, run
# in one boot of the VM runner (tools/vm), results compared as under the emulator.
. "$(dirname "$0")/cases/common.sh"
vm=$KEST_SOURCE/tools/vm/kest-vm
if ! command -v qemu-system-aarch64 > /dev/null 2>&1; then
  echo "no qemu-system-aarch64: the VM runner cannot run here"
  exit 0
fi
. "$cases/dl_build.sh"
. "$cases/dl_cases.sh"

# First pass: the batch list (name, program, arguments, separated by tabs).
count=0
dl_case() {
  line=$1
  shift 2
  for a in "$@"; do line="$line	$a"; done
  printf '%s\n' "$line" >> "$work/vm.list"
  count=$((count + 1))
}
dl_cases
mkdir "$work/results"
if ! KEST_VM_FILES="$work" "$vm" --sysroot "$KEST_SYSROOT" batch --list "$work/vm.list" \
     --results "$work/results" > "$work/vm.log" 2>&1; then
  cat "$work/vm.log" >&2
  fail "the VM did not run the batch"
  finish
fi

# Second pass: each case's replayed result.
index=0
dl_case() {
  capture r "$vm" result "$work/results" "$index" "$1"
  dl_check "$1 (VM)" "$2"
  index=$((index + 1))
}
dl_cases
finish
