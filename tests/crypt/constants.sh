#!/bin/sh
# crypt/hash_constants.h is what tools/gen-crypt-constants computes from the constants' definitions.
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
python3 "$KEST_SOURCE/tools/gen-crypt-constants" "$tmp" || exit 1
cmp "$tmp" "$KEST_SOURCE/crypt/hash_constants.h" || { echo "constants: crypt/hash_constants.h differs from the generator's output"; exit 1; }
