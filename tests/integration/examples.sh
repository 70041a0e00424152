#!/usr/bin/env bash
# Installs a built dclsift into a fresh prefix and builds the example project
# against it, with its Makefile and with its CMake project, compiling the
# generated headers as C89 and C17 (and C++ for the extern "C" one). Then
# checks that the header is replaced only by a successful run that changed
# its text. Usage: examples.sh [build directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
tool=$prefix/bin/dclsift
expected=$'distance2 25\neven values 3\ntriangle, scaled 15, clamped 9'

fail() { echo "examples: $*" >&2; exit 1; }
mtime() { stat -c %Y "$1"; }

for std in c89 c17; do
  flags="-std=$std -pedantic -Wall -Werror"
  cp -r "$root/examples/geometry" "$work/make-$std"
  make -s -C "$work/make-$std" CFLAGS="$flags" DCLSIFT="$tool"
  [ "$("$work/make-$std/geometry")" = "$expected" ] || fail "make ($std): wrong program output"

  cmake -S "$root/examples/geometry" -B "$work/cmake-$std" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="-Wall -Werror" >/dev/null
  cmake --build "$work/cmake-$std" >/dev/null
  [ "$("$work/cmake-$std/geometry")" = "$expected" ] || fail "cmake ($std): wrong program output"
  "$work/cmake-$std/geometry_cxx" >/dev/null
done
echo "examples: built with make and cmake as C89 and C17"

# The Makefile rule: an unchanged text keeps the header and what includes it.
dir=$work/make-c89
touch -d '2000-01-01' "$dir/main.c" "$dir/point.h"
touch -d '2001-01-01' "$dir/geometry.h"
touch -d '2002-01-01' "$dir/main.o"
touch "$dir/legacy.c"
make -s -C "$dir" CFLAGS="-std=c89 -pedantic -Wall -Werror" DCLSIFT="$tool"
[ "$(mtime "$dir/geometry.h")" = "$(date -d 2001-01-01 +%s)" ] || fail "make: unchanged header rewritten"
[ "$(mtime "$dir/main.o")" = "$(date -d 2002-01-01 +%s)" ] || fail "make: main.o rebuilt for nothing"
# A failed run leaves the header as it was.
cp "$dir/geometry.h" "$work/before.h"
printf 'int added(void) { return 1; }\n' >> "$dir/legacy.c"
if make -s -C "$dir" DCLSIFT="$tool -x" 2>/dev/null; then fail "make: failed run not reported"; fi
cmp -s "$dir/geometry.h" "$work/before.h" || fail "make: failed run changed the header"
[ ! -e "$dir/geometry.h.tmp" ] || fail "make: temporary file left behind"
# A changed text replaces it.
make -s -C "$dir" CFLAGS="-std=c89 -pedantic -Wall -Werror" DCLSIFT="$tool"
grep -q '^int added P((void ));$' "$dir/geometry.h" || fail "make: header not updated"
echo "examples: Makefile rule keeps, protects and updates the header"

# The same for dclsift_generate_header().
cp -r "$root/examples/geometry" "$work/src"
cmake -S "$work/src" -B "$work/cm" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cm" >/dev/null
header=$work/cm/geometry.h
grep -q '^/\* legacy.c \*/$' "$header" || fail "cmake: header comments should name the sources as given"
head -n 2 "$header" | grep -q '^#define GEOMETRY_H$' || fail "cmake: no include guard"
touch -d '2001-01-01' "$header"
touch "$work/src/legacy.c"
cmake --build "$work/cm" >/dev/null
[ "$(mtime "$header")" = "$(date -d 2001-01-01 +%s)" ] || fail "cmake: unchanged header rewritten"
cp "$header" "$work/before.h"
mv "$tool" "$tool.real"
printf '#!/bin/sh\necho broken >&2\nexit 1\n' > "$tool"
chmod +x "$tool"
printf 'int added(void) { return 1; }\n' >> "$work/src/legacy.c"
if cmake --build "$work/cm" >/dev/null 2>&1; then fail "cmake: failed run not reported"; fi
cmp -s "$header" "$work/before.h" || fail "cmake: failed run changed the header"
[ ! -e "$header.tmp" ] || fail "cmake: temporary file left behind"
mv -f "$tool.real" "$tool"
cmake --build "$work/cm" >/dev/null
grep -q '^int added P((void ));$' "$header" || fail "cmake: header not updated"
echo "examples: dclsift_generate_header keeps, protects and updates the header"
