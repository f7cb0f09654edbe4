#!/bin/sh
# The loader against malformed programs (cases/mutate_elf.py): 900 mutants of a small program, each
# started by the library run as a command. No mutant may crash or hang the loader before the
# program's own code runs, and the original must still start and work.
. "$(dirname "$0")/cases/common.sh"
command -v python3 >/dev/null || { echo "mutate_programs: skipped (no python3)"; exit 0; }
. "$cases/mut_build.sh"
mut_build
mut_run 0 900
finish
