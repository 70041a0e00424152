#!/usr/bin/env bash
# Compiles the prototypes that dclsift writes for old-style definitions,
# placed before those definitions as an included header would be, with the
# types they use declared first. gcc must accept them next to the
# definitions, with the default options and with -p.
# Usage: prototypes_compile.sh <gcc> [emulator...] <dclsift>
set -euo pipefail
cc=$1
tool=("${@:2}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$here"
for options in "" "-p"; do
  # shellcheck disable=SC2086 # the options are one word or none
  { cat old_style_types.h; "${tool[@]}" $options old_style_types.h old_style.c; cat old_style.c; } >"$work/unit.c"
  # -Wno-implicit-int only because the definitions themselves rely on it.
  if ! "$cc" -std=gnu89 -fsyntax-only -Wall -Werror -Wno-implicit-int "$work/unit.c"; then
    echo "gcc rejects the prototypes written with options '$options':"
    cat -n "$work/unit.c"
    exit 1
  fi
done
# A file name that holds "*/" (a folder named "x*") stays inside its comment;
# Windows has no such names.
case "${tool[*]}" in
  *wine* | *.exe)
    echo "prototypes compile with and without -p"
    exit 0
    ;;
esac
mkdir -p "$work/x*"
cp old_style.c "$work/x*/named.c"
{ cat old_style_types.h; (cd "$work" && "${tool[@]}" "x*/named.c"); } >"$work/named_unit.c"
if ! "$cc" -std=gnu89 -fsyntax-only -Wall -Werror "$work/named_unit.c"; then
  echo "gcc rejects the header of a file whose name holds '*/':"
  cat -n "$work/named_unit.c"
  exit 1
fi
echo "prototypes compile with and without -p, and under a file name that holds '*/'"
