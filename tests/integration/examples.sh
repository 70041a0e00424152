#!/usr/bin/env bash
# Installs a built dclsift into a fresh prefix and builds the example project
# against it, with its Makefile and with its CMake project (Unix Makefiles and
# Ninja), compiling the generated headers as C89 and C17 (and C++ for the
# extern "C" one). Then checks, for the Makefile rule and for
# dclsift_generate_header() under both generators, that:
#   - an edit that leaves the header's text alone runs the tool once and
#     compiles only the edited file, and the build after that does nothing;
#   - an edit that changes the text rebuilds what includes the header;
#   - a failed run leaves the header as it was;
# and that `make check` and dclsift_check_header() tell a header that is up
# to date from one that is not. Usage: examples.sh [build directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
tool=$prefix/bin/dclsift
expected=$'distance2 25\neven values 3\ntriangle, scaled 15, clamped 9'
generators=("Unix Makefiles")
command -v ninja >/dev/null && generators+=(Ninja)

fail() { echo "examples: $*" >&2; exit 1; }
# Appends a line to a file; the file's time (to the nanosecond) is then later
# than everything built before.
edit() { printf '%s\n' "$2" >>"$1"; }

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

# --- the Makefile rule ---------------------------------------------------------
dir=$work/make-c89
mk() { make -C "$dir" --no-print-directory CFLAGS="-std=c89 -pedantic -Wall -Werror" DCLSIFT="$tool" "$@"; }
edit "$dir/shapes.c" "/* a comment leaves the prototypes alone */"
out=$(mk)
[ "$(grep -c "^$tool " <<<"$out")" = 1 ] || fail "make: the tool should run once after the edit: $out"
grep -q -- '-c -o shapes.o shapes.c' <<<"$out" || fail "make: the edited file was not compiled: $out"
if grep -q -- '-o main.o\|-o legacy.o' <<<"$out"; then fail "make: compiled more than the edited file: $out"; fi
out=$(mk)
grep -q "is up to date\|Nothing to be done" <<<"$out" || fail "make: the build did not settle: $out"
[ "$(wc -l <<<"$out")" = 1 ] || fail "make: the settled build still ran something: $out"
mk check >/dev/null || fail "make check: an up-to-date header was reported"
# A failed run leaves the header as it was.
cp "$dir/geometry.h" "$work/before.h"
edit "$dir/legacy.c" "int added(void) { return 1; }"
if mk DCLSIFT="$tool -q" >/dev/null 2>&1; then fail "make: failed run not reported"; fi
cmp -s "$dir/geometry.h" "$work/before.h" || fail "make: failed run changed the header"
[ ! -e "$dir/geometry.h.tmp" ] || fail "make: temporary file left behind"
if out=$(mk check 2>&1); then fail "make check: an out-of-date header passed"; fi
grep -q '^+int added P((void ));$' <<<"$out" || fail "make check: no diff shown: $out"
# A changed text replaces the header and rebuilds what includes it.
out=$(mk)
grep -q '^int added P((void ));$' "$dir/geometry.h" || fail "make: header not updated"
grep -q -- '-o main.o' <<<"$out" || fail "make: main.o not rebuilt for a changed header: $out"
grep -q "is up to date" <<<"$(mk)" || fail "make: the build did not settle after a change"
mk check >/dev/null || fail "make check: the updated header was reported"
# A deleted header comes back, though its stamp stays.
rm "$dir/geometry.h"
mk >/dev/null || fail "make: the build failed after the header was deleted"
grep -q '^int added P((void ));$' "$dir/geometry.h" || fail "make: a deleted header was not written"
echo "examples: Makefile rule settles, protects, updates and restores the header; make check works"

# --- dclsift_generate_header() -------------------------------------------------------
for generator in "${generators[@]}"; do
  name=${generator// /-}
  src=$work/src-$name
  bin=$work/cm-$name
  cp -r "$root/examples/geometry" "$src"
  cmake -G "$generator" -S "$src" -B "$bin" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$bin" >/dev/null
  header=$bin/geometry.h
  grep -q '^/\* legacy.c \*/$' "$header" || fail "$generator: header comments should name the sources as given"
  head -n 2 "$header" | grep -q '^#define GEOMETRY_H$' || fail "$generator: no include guard"

  edit "$src/shapes.c" "/* a comment leaves the prototypes alone */"
  before=$(stat -c %Y "$header")
  out=$(cmake --build "$bin")
  [ "$(grep -c -x ".*Generating prototypes in $header" <<<"$out")" = 1 ] ||
    fail "$generator: the tool should run once for the header: $out"
  grep -q 'Building C object .*shapes.c.o' <<<"$out" || fail "$generator: the edited file was not compiled"
  if grep -q 'Building C.* object .*\(main\|legacy\|callers\)\.c' <<<"$out"; then
    fail "$generator: compiled more than the edited file: $out"
  fi
  [ "$(stat -c %Y "$header")" = "$before" ] || fail "$generator: unchanged header rewritten"
  out=$(cmake --build "$bin")
  if grep -q 'Generating\|Building' <<<"$out"; then fail "$generator: the build did not settle: $out"; fi
  if [ "$generator" = Ninja ]; then
    [ "$(cd "$bin" && ninja -n)" = "ninja: no work to do." ] || fail "Ninja: ninja -n lists steps"
  fi

  # A failed run leaves the header as it was; no temporary file stays.
  cp "$header" "$work/before.h"
  mv "$tool" "$tool.real"
  printf '#!/bin/sh\necho broken >&2\nexit 1\n' >"$tool"
  chmod +x "$tool"
  edit "$src/legacy.c" "int added(void) { return 1; }"
  if cmake --build "$bin" >/dev/null 2>&1; then fail "$generator: failed run not reported"; fi
  cmp -s "$header" "$work/before.h" || fail "$generator: failed run changed the header"
  if ls "$bin"/*.tmp >/dev/null 2>&1; then fail "$generator: temporary file left behind"; fi
  mv -f "$tool.real" "$tool"
  # A changed text replaces it and rebuilds what includes it.
  out=$(cmake --build "$bin")
  grep -q '^int added P((void ));$' "$header" || fail "$generator: header not updated"
  grep -q 'Building C object .*main.c.o' <<<"$out" || fail "$generator: main.c not rebuilt: $out"
  out=$(cmake --build "$bin")
  if grep -q 'Generating\|Building' <<<"$out"; then fail "$generator: no settling after a change"; fi

  # dclsift_check_header(): the committed header is up to date in the example,
  # and stops being so once legacy.c has gained a function.
  cmake --build "$bin" >/dev/null
  rm -f "$src/legacy.c" && cp "$root/examples/geometry/legacy.c" "$src/legacy.c"
  ctest --test-dir "$bin" --output-on-failure >/dev/null || fail "$generator: check of an up-to-date header failed"
  edit "$src/legacy.c" "int added(void) { return 1; }"
  if out=$(ctest --test-dir "$bin" --output-on-failure 2>&1); then
    fail "$generator: check of an out-of-date header passed"
  fi
  grep -q '^+int added P((void ));$' <<<"$out" || fail "$generator: the check shows no diff: $out"
  update=$(grep -A1 'To bring it up to date' <<<"$out" | tail -n 1)
  [ -n "$update" ] || fail "$generator: the check gives no command: $out"
  eval "$update"
  ctest --test-dir "$bin" >/dev/null || fail "$generator: the given command did not bring the header up to date"
  grep -q '^int added P((void ));$' "$src/legacy_prototypes.h" || fail "$generator: committed header not updated"
  echo "examples: dclsift_generate_header ($generator) settles, protects and updates; dclsift_check_header works"
done

# --- warnings in the build log ---------------------------------------------------------
# With OPTIONS -w the tool's warnings reach the build log, and the build goes on.
warned=$work/warned
mkdir -p "$warned"
printf 'int f ARGS((int a)) { return a; }\n' >"$warned/odd.c"
printf 'int main(void) { return 0; }\n' >"$warned/main.c"
cat >"$warned/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(warned C)
find_package(dclsift 1 REQUIRED)
dclsift_generate_header(OUTPUT odd.h SOURCES odd.c OPTIONS -w)
add_executable(warned main.c ${CMAKE_CURRENT_BINARY_DIR}/odd.h)
CMAKE
cmake -S "$warned" -B "$warned/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
out=$(cmake --build "$warned/build" 2>&1) || fail "OPTIONS -w: the build failed: $out"
grep -q "odd.c:1: warning: the parameter list of 'f' stands in the macro call" <<<"$out" ||
  fail "OPTIONS -w: the warning is not in the build log: $out"
echo "examples: the warnings of OPTIONS -w reach the build log"

# --- options with values ---------------------------------------------------------------
# OPTIONS hands -t, -u, -x and -D/-U to the tool with their values, in the same
# element or in the next.
chosen=$work/chosen
mkdir -p "$chosen"
cat >"$chosen/parts.c" <<'C'
#ifndef PROTO
int by_hand(void) { return 0; }
#endif
#ifdef _DEBUG
void trace(void) {}
#endif
int first(int idx UNUSED) { return 0; }
#if WIDE
long twice(void) { return 1; }
#else
long twice(void) { return 2; }
#endif
C
printf 'int main(void) { return 0; }\n' >"$chosen/main.c"
cat >"$chosen/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(chosen C)
find_package(dclsift 1 REQUIRED)
dclsift_generate_header(OUTPUT parts.h SOURCES parts.c
                        OPTIONS -t -u -x UNUSED -DPROTO -U _DEBUG)
add_executable(chosen main.c ${CMAKE_CURRENT_BINARY_DIR}/parts.h)
CMAKE
cmake -S "$chosen" -B "$chosen/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$chosen/build" >/dev/null 2>&1 || fail "OPTIONS with values: the build failed"
lines=$(grep -v -e '^#' -e '^$' -e '^/\*' "$chosen/build/parts.h" || true)
[ "$lines" = "$(printf 'int first P((int idx));\nlong twice P((void));')" ] ||
  fail "OPTIONS with values: the header holds $lines"
echo "examples: OPTIONS hands -t, -u, -x, -D and -U to the tool with their values"

# --- values that CMake would read as false ---------------------------------------------
# A header named "n", a source named "no" and a guard named "OFF" are names
# like any other.
plain=$work/plain
mkdir -p "$plain"
printf 'int f(int a) { return a; }\n' >"$plain/no"
cat >"$plain/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(plain NONE)
find_package(dclsift 1 REQUIRED)
dclsift_generate_header(OUTPUT n SOURCES no GUARD OFF)
add_custom_target(header ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/n.stamp)
CMAKE
out=$(cmake -S "$plain" -B "$plain/build" -DCMAKE_PREFIX_PATH="$prefix" 2>&1) ||
  fail "names read as false: the configuration failed: $out"
cmake --build "$plain/build" >/dev/null 2>&1 || fail "names read as false: the build failed"
[ "$(head -n 2 "$plain/build/n")" = "$(printf '#ifndef OFF\n#define OFF')" ] ||
  fail "names read as false: the guard OFF is missing: $(cat "$plain/build/n")"
grep -q '^int f P((int a ));$' "$plain/build/n" || fail "names read as false: no prototype"
echo "examples: a header, a source and a guard named like CMake's false values"

# --- two checked headers whose names make one identifier -------------------------------
# x-y.h is out of date and x_y.h up to date: the check of x_y.h must not take
# away the text that the command of x-y.h's check copies.
twins=$work/twins
mkdir -p "$twins"
printf 'int f(int a) { return a; }\n' >"$twins/f.c"
cat >"$twins/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(twins NONE)
enable_testing()
find_package(dclsift 1 REQUIRED)
dclsift_check_header(HEADER x-y.h SOURCES f.c)
dclsift_check_header(HEADER x_y.h SOURCES f.c)
CMAKE
cmake -S "$twins" -B "$twins/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
printf 'stale\n' >"$twins/x-y.h"
printf 'stale\n' >"$twins/x_y.h"
ctest --test-dir "$twins/build" -R 'x_y' --output-on-failure >"$work/twins.out" 2>&1 || true
eval "$(grep -A1 'To bring it up to date' "$work/twins.out" | tail -n 1)"
if out=$(ctest --test-dir "$twins/build" --output-on-failure 2>&1); then
  fail "twin headers: an out-of-date header passed"
fi
update=$(grep -A1 'To bring it up to date' <<<"$out" | tail -n 1)
eval "$update" || fail "twin headers: the command of the check failed: $update"
ctest --test-dir "$twins/build" >/dev/null || fail "twin headers: the command did not bring x-y.h up to date"
echo "examples: two checked headers whose names make one identifier keep their texts apart"
