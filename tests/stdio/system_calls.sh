#!/bin/sh
# Counts the read, readv, write and writev system calls of each mode of the program under
# qemu-aarch64 -strace. Skipped when the emulator is not there (a native run has no trace).
prog=$1
command -v qemu-aarch64 >/dev/null 2>&1 || { echo "system_calls: no qemu-aarch64, skipped"; exit 0; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
head -c 200000 /dev/zero > "$tmp/in"
fail=0
count() { # mode-output-file call-name
  grep -c "^[0-9]* $2(" "$1"
}
expect() { # what got wanted
  if [ "$2" != "$3" ]; then echo "system_calls: $1: got $2, wanted $3"; fail=1; fi
}

qemu-aarch64 -strace "$prog" stdin < "$tmp/in" 2> "$tmp/t1" || fail=1
expect "stdin reads" "$(count "$tmp/t1" read)" 1
grep -q '^[0-9]* read(0,0x[0-9a-f]*,1024)' "$tmp/t1" || { echo "system_calls: stdin did not read 1024 bytes"; fail=1; }
expect "stdin readv" "$(count "$tmp/t1" readv)" 0

qemu-aarch64 -strace "$prog" fread "$tmp/in" 2> "$tmp/t2" || fail=1
expect "fread reads" "$(count "$tmp/t2" read)" 0
expect "fread readv" "$(count "$tmp/t2" readv)" 2

qemu-aarch64 -strace "$prog" fwrite "$tmp/out" 2> "$tmp/t3" || fail=1
expect "fwrite writev" "$(count "$tmp/t3" writev)" 2
expect "fwrite write" "$(count "$tmp/t3" write)" 0
expect "fwrite size" "$(wc -c < "$tmp/out" | tr -d ' ')" 100008

qemu-aarch64 -strace "$prog" stderr 2> "$tmp/t4" || fail=1
expect "stderr writev" "$(count "$tmp/t4" writev)" 3
exit $fail
