#!/usr/bin/env bash
# The throughput benchmark. Builds the tool (Release with debug information),
# then times whole runs of it and, in the same run and on the same files,
# of `wc -l` and `cat`, on:
#   (a) the headers under /usr/include, named as a file list;
#   (b) the same bytes as one file;
#   (c) a generated, seeded corpus of realistic C, as a file list;
#   (d) real C: the kernel's .c files from Debian's linux-source-6.1 package
#       (its tarball, /usr/src/linux-source-6.1.tar.xz, or $LINUX_SOURCE), the
#       first 200 MB of them as a file list and the first 64 MB as one file;
#       with the instructions per byte of a whole run on 1 MB of it, and of a
#       run on an empty input against `wc -l` on one.
# It reports median times, MB/s, peak memory and the ratio to `wc -l`, and,
# when valgrind is there, the tool's instructions per input byte. Then a
# scaling series of generated sources (time per MB should stay flat) and the
# pathological inputs (each should take time in proportion to its size).
#
# Absolute times on a shared machine say little: read the ratios.
# Usage: bash bench/run.sh   (ROUNDS=n sets the runs per median, default 5;
#        QUICK=1 leaves out the instruction counts and the 64 MB inputs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
rounds=${ROUNDS:-5}
quick=${QUICK:-0}

cmake --workflow --preset default >/dev/null
tool=$root/build/default/dclsift
helper=$root/build/default/bench/bench_tool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- inputs ------------------------------------------------------------------
if [ -d /usr/include ]; then
  find /usr/include -type f -name '*.h' | LC_ALL=C sort >"$work/include.list"
  xargs cat <"$work/include.list" >"$work/include.h"
else
  : >"$work/include.list"
fi
corpus_mb=64
[ "$quick" = 1 ] && corpus_mb=16
"$helper" corpus "$work/corpus" "$corpus_mb" 1
find "$work/corpus" -type f | LC_ALL=C sort >"$work/corpus.list"
kernel_tar=${LINUX_SOURCE:-/usr/src/linux-source-6.1.tar.xz}
if [ -f "$kernel_tar" ]; then
  mkdir -p "$work/kernel"
  tar -xJf "$kernel_tar" -C "$work/kernel" --wildcards '*.c'
  find "$work/kernel" -type f -name '*.c' | LC_ALL=C sort >"$work/kernel.all"
  # The first files up to 200 MB as the list; the first 64 MB as one file.
  : >"$work/kernel.list"
  total=0
  while IFS= read -r file; do
    [ "$total" -ge $((200 << 20)) ] && break
    echo "$file" >>"$work/kernel.list"
    total=$((total + $(stat -c %s "$file")))
  done <"$work/kernel.all"
  # (cat stops early when head has what it needs)
  (set +o pipefail; xargs cat <"$work/kernel.all" 2>/dev/null | head -c $((64 << 20)) >"$work/kernel.c")
  head -c $((1 << 20)) "$work/kernel.c" >"$work/kernel-1mb.c"
fi

mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }
bytes_of_list() { xargs cat <"$1" | wc -c; }

# time <stdin file> <command...>: prints "median_ns peak_kib".
time_cmd() {
  local input=$1
  shift
  "$helper" time "$rounds" "$input" -- "$@"
}

# Instructions the tool executes per input byte, from valgrind.
instructions_per_byte() {
  local bytes=$1
  shift
  local refs
  refs=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*I *refs: *//p' | tr -d ,)
  awk -v r="$refs" -v b="$bytes" 'BEGIN { printf "%.2f", r / b }'
}

printf '\n%-28s %8s %-12s %10s %9s %9s %8s\n' input MB command "median ms" MB/s "peak KiB" "/ wc -l"
# report <name> <bytes> <limit> <file arguments...>
report() {
  local name=$1 bytes=$2 limit=$3
  shift 3
  local base wc_ns
  base=$(time_cmd /dev/null wc -l "$@")
  wc_ns=${base% *}
  local label cmd result ns kib
  for label in "wc -l" "cat" "dclsift" "dclsift -n"; do
    case $label in
      "wc -l") result=$base ;;
      "cat") result=$(time_cmd /dev/null cat "$@") ;;
      "dclsift") result=$(time_cmd /dev/null "$tool" "$@") ;;
      "dclsift -n") result=$(time_cmd /dev/null "$tool" -n "$@") ;;
    esac
    ns=${result% *}
    kib=${result#* }
    awk -v n="$name" -v b="$bytes" -v l="$label" -v t="$ns" -v k="$kib" -v w="$wc_ns" \
      -v lim="$limit" 'BEGIN {
      verdict = ""
      if (l ~ /^dclsift/) verdict = (t / w <= lim && k < 8192) ? "  ok" : "  OVER"
      printf "%-28s %8.1f %-12s %10.1f %9.0f %9d %8.2f%s\n", n, b / 1e6, l, t / 1e6,
        (b / 1e6) / (t / 1e9), k, t / w, verdict
    }'
  done
  if [ "$quick" != 1 ] && command -v valgrind >/dev/null; then
    printf '%-28s %8s instructions per byte: %s\n' "$name" "" "$(instructions_per_byte "$bytes" "$tool" "$@")"
  fi
}

echo "(limits: the tool's median at most 2.5x wc -l on (a), 6x on (b) and (c), 1x on the"
echo " kernel's file list and 4x on its one file; peak under 8 MiB)"
if [ -s "$work/include.list" ]; then
  mapfile -t headers <"$work/include.list"
  report "(a) /usr/include, file list" "$(bytes_of_list "$work/include.list")" 2.5 "${headers[@]}"
  report "(b) /usr/include, one file" "$(wc -c <"$work/include.h")" 6 "$work/include.h"
fi
mapfile -t units <"$work/corpus.list"
report "(c) generated corpus" "$(bytes_of_list "$work/corpus.list")" 6 "${units[@]}"
if [ -s "$work/kernel.list" ]; then
  mapfile -t kernel_files <"$work/kernel.list"
  report "(d) kernel .c, file list" "$(bytes_of_list "$work/kernel.list")" 1 "${kernel_files[@]}"
  report "(d) kernel .c, one file" "$(wc -c <"$work/kernel.c")" 4 "$work/kernel.c"
  if command -v valgrind >/dev/null; then
    : >"$work/nothing.c"
    refs_of() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      sed -n 's/.*I *refs: *//p' | tr -d ,; }
    printf '(d) whole run on 1 MB of kernel .c: %s instructions per byte (limit 5)\n' \
      "$(instructions_per_byte $((1 << 20)) "$tool" "$work/kernel-1mb.c")"
    printf '(d) empty input: dclsift %s instructions, wc -l %s\n' \
      "$(refs_of "$tool" "$work/nothing.c")" "$(refs_of wc -l "$work/nothing.c")"
  fi
else
  echo "(d) skipped: no $kernel_tar (apt-get install linux-source-6.1)"
fi

# --- scaling -------------------------------------------------------------------
with_valgrind=0
[ "$quick" != 1 ] && command -v valgrind >/dev/null && with_valgrind=1

# Instructions that the tool executes on <file>, from valgrind.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$tool" "$@" 2>&1 >/dev/null |
    sed -n 's/.*I *refs: *//p' | tr -d ,
}

empty=$(time_cmd /dev/null "$tool")
empty_ns=${empty% *}
: >"$work/empty.c"
empty_refs=0
[ "$with_valgrind" = 1 ] && empty_refs=$(instructions "$work/empty.c")

echo
echo "scaling: generated source as one file, less the time of a run on an empty input"
echo "(time per MB should stay flat, within 20%; instructions per byte show it without noise)"
sizes="1 4 16 64"
[ "$quick" = 1 ] && sizes="1 4 16"
: >"$work/scaling"
for size in $sizes; do
  "$helper" source "$work/scale.c" "$size" 2
  bytes=$(wc -c <"$work/scale.c")
  result=$(time_cmd /dev/null "$tool" "$work/scale.c")
  refs=-1
  [ "$with_valgrind" = 1 ] && refs=$(instructions "$work/scale.c")
  # One line: size, ms per MB, instructions per byte (or -1).
  awk -v s="$size" -v t="${result% *}" -v e="$empty_ns" -v b="$bytes" -v r="$refs" \
    -v r0="$empty_refs" 'BEGIN {
    ipb = -1
    if (r >= 0) ipb = (r - r0) / b
    printf "%s %.3f %.3f %.1f\n", s, (t - e) / 1e6 / (b / 1e6), ipb, (t - e) / 1e6
  }' >>"$work/scaling"
  tail -n 1 "$work/scaling" | awk -v k="${result#* }" '{
    ipb = $3 >= 0 ? sprintf(", %.2f instructions per byte", $3) : ""
    printf "  %4s MB: %8.1f ms, %6.3f ms per MB, peak %s KiB%s\n", $1, $4, $2, k, ipb
  }'
done
awk '$1 >= 4 { if (n++ == 0 || $2 < lo) lo = $2; if ($2 > hi) hi = $2 }
  $3 >= 0 { if (m++ == 0 || $3 < ilo) ilo = $3; if ($3 > ihi) ihi = $3 }
  END {
    printf "  spread of time per MB (4 MB and up): %.0f%%\n", (hi / lo - 1) * 100
    if (m > 0) printf "  spread of instructions per byte (all sizes): %.1f%%\n", (ihi / ilo - 1) * 100
  }' "$work/scaling"

# --- pathological inputs ----------------------------------------------------------
echo
echo "pathological inputs: each at its full size and at a quarter of it, less a run on an"
echo "empty input; a ratio near 1 means cost in proportion to size"
printf '  %-22s %12s %10s %10s %10s %12s %10s\n' input size "full ms" "quarter ms" "time ratio" "instr ratio" "peak KiB"
for input in "words 1000000" "parameters 100000" "braces 1000000" "comment 10000000" \
  "string 10000000" "directive 10000000" "identifier 10000000" "nested 100000 -c" \
  "nested 100000 -w" "nested_functions 100000 -c" "nested_functions 100000 -w" \
  "nested_functions 100000 -cu" "typedefs 100000"; do
  read -r kind size options <<<"$input"
  "$helper" hostile "$kind" "$work/full.c" "$size"
  "$helper" hostile "$kind" "$work/quarter.c" $((size / 4))
  # shellcheck disable=SC2086 # the options are one word or none
  full=$(time_cmd /dev/null "$tool" $options "$work/full.c")
  # shellcheck disable=SC2086
  quarter=$(time_cmd /dev/null "$tool" $options "$work/quarter.c")
  full_refs=-1
  quarter_refs=-1
  if [ "$with_valgrind" = 1 ]; then
    # shellcheck disable=SC2086
    full_refs=$(instructions $options "$work/full.c")
    # shellcheck disable=SC2086
    quarter_refs=$(instructions $options "$work/quarter.c")
  fi
  awk -v k="$kind${options:+ $options}" -v s="$size" -v f="${full% *}" -v q="${quarter% *}" -v e="$empty_ns" \
    -v p="${full#* }" -v fr="$full_refs" -v qr="$quarter_refs" -v r0="$empty_refs" 'BEGIN {
    f -= e; q -= e
    # Below two milliseconds the noise of starting a process decides.
    ratio = q >= 2e6 ? sprintf("%10.2f", f / (4 * q)) : sprintf("%10s", "(fast)")
    iratio = fr >= 0 ? sprintf("%12.2f", (fr - r0) / (4 * (qr - r0))) : sprintf("%12s", "-")
    printf "  %-22s %12d %10.1f %10.1f %s %s %10d\n", k, s, f / 1e6, q / 1e6, ratio, iratio, p
  }'
done
echo "(peak memory here grows with what must be held: the words of one declaration,"
echo " or the text of one name; every other input stays under 8 MiB)"
echo
echo "byte scans used: $("$helper" scans); processors: $(nproc)"
