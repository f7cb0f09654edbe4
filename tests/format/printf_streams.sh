#!/bin/sh
# Runs the functional checks, then counts the writev calls of the trace modes under
# qemu-aarch64 -strace (skipped when the emulator is not there).
prog=$1
"$KEST_RUN" "$prog" || exit 1
command -v qemu-aarch64 >/dev/null 2>&1 || { echo "printf_streams: no qemu-aarch64, trace skipped"; exit 0; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
count() { grep -c "^[0-9]* $2(" "$1"; }
expect() { if [ "$2" != "$3" ]; then echo "printf_streams: $1: got $2, wanted $3"; fail=1; fi; }

qemu-aarch64 -strace "$prog" stderr 2> "$tmp/t1" || fail=1
expect "stderr writev" "$(count "$tmp/t1" writev)" 2
expect "stderr write" "$(count "$tmp/t1" write)" 0

qemu-aarch64 -strace "$prog" stdout > "$tmp/out" 2> "$tmp/t2" || fail=1
expect "stdout writev" "$(count "$tmp/t2" writev)" 1
expect "stdout lines" "$(wc -l < "$tmp/out" | tr -d ' ')" 20
exit $fail
