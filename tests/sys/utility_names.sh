#!/bin/sh
# Every name of the option scanners, the system log client and the small utilities is declared by
# its header and defined by the library (the checks of wrapper_names.sh over utility_names.txt).
here=$(dirname "$0")
KEST_NAMES_LIST=$here/utility_names.txt exec sh "$here/wrapper_names.sh"
