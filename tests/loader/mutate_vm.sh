#!/bin/sh
# The specific cases of the mutation test and a sample of its mutants (cases/mutate_elf.py) on a
# real kernel, in one boot of the VM runner (tools/vm): the same messages, and no crash or hang of
# the loader. Kernel-mapped programs run here with the library as their interpreter.
. "$(dirname "$0")/cases/common.sh"
vm=$KEST_SOURCE/tools/vm/kest-vm
if ! command -v qemu-system-aarch64 > /dev/null 2>&1; then
  echo "no qemu-system-aarch64: the VM runner cannot run here"
  exit 0
fi
command -v python3 >/dev/null || { echo "mutate_vm: skipped (no python3)"; exit 0; }
. "$cases/mut_build.sh"
mut_build
python3 "$cases/mutate_elf.py" vm --interp "$interp" --dir "$work" --vm "$vm" --sysroot "$KEST_SYSROOT" \
  --libs 250 --progs 120 > vm.log 2>&1 || fail "the specific cases or mutants on the VM"
cat vm.log
finish
