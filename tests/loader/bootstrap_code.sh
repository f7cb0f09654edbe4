#!/bin/sh
# Properties of the library's machine code that the start-up depends on: stage 1 makes no call
# (its only branch out is the jump to stage 2 through the relocated word), and the loader never
# calls an exported function through the PLT, where a program's own definition (not yet
# relocated) could be bound.
. "$(dirname "$0")/cases/common.sh"
objdump=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}objdump
$objdump -d --no-show-raw-insn "$interp" > libc.dis
function_body() { awk -v f="<$1>:" '$2 == f { on = 1; next } on && /^$/ { exit } on' libc.dis; }
body=$(function_body relocate_self)
[ -n "$body" ] || fail "relocate_self not found"
check_eq "$(echo "$body" | grep -cE '	(bl|blr|br|b\.?[a-z]*)	.*<[^+>]*>$' | tr -d ' ')" 0 "stage 1 branches only inside itself"
check_eq "$(echo "$body" | grep -cE '	(bl|br)	|	blr	')" 1 "stage 1 has exactly one call, to stage 2"
for f in relocate_self __dls2b __dls3 $(awk '/^[0-9a-f]+ <_ZN4kest.*(apply_relocations|find_symbol|lookup_gnu|load_module|map_module|relocate_modules|copy_tls_images|stage2_link_self|read_dynamic|order_constructors|load_direct_dependencies|open_in_path|expand_origin).*>:$/ { gsub(/[<>:]/, "", $2); print $2 }' libc.dis); do
  if function_body "$f" | grep -q '@plt>'; then
    fail "$f calls through the PLT: $(function_body "$f" | grep '@plt>' | head -n 1)"
  fi
done
finish
