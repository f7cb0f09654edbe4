#!/bin/sh
# The loader against malformed libraries (cases/mutate_elf.py): the specific cases with the
# messages they must give, then 1,600 mutants of a small library (truncated, bytes and bits flipped
# in each region, program headers and dynamic entries made bogus, overlapping segments,
# relocations aimed outside, broken and circular dependencies), each loaded with dlopen in its own
# process. No mutant may crash or hang the loader, and the original must still load and work.
. "$(dirname "$0")/cases/common.sh"
command -v python3 >/dev/null || { echo "mutate_libs: skipped (no python3)"; exit 0; }
. "$cases/mut_build.sh"
mut_build
python3 "$cases/mutate_elf.py" table --interp "$interp" --dir "$work" > table.log 2>&1 || {
  cat table.log >&2
  fail "the specific cases"
}
mut_run 1600 0
finish
