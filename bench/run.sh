#!/usr/bin/env bash
# Throughput benchmark: runs dclsift over a large generated C file and reports
# its time as a ratio to the time of `wc -l` on the same file, measured in the
# same run (the best of several rounds each), since absolute times on a
# shared machine say little.
# Usage: bench/run.sh [dclsift binary] [size in MiB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/default/dclsift}
mib=${2:-64}
rounds=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The input: the example sources and the golden inputs, doubled up to size.
cat "$root"/examples/geometry/*.c "$root"/tests/golden/*/a.c > "$work/input.c"
while [ "$(stat -c %s "$work/input.c")" -lt $((mib * 1024 * 1024)) ]; do
  cat "$work/input.c" "$work/input.c" > "$work/next.c"
  mv "$work/next.c" "$work/input.c"
done

# Best wall time of $rounds runs of a command, in nanoseconds.
best() {
  local best_ns=0 start end elapsed
  for _ in $(seq "$rounds"); do
    start=$(date +%s%N)
    "$@" < "$work/input.c" > /dev/null
    end=$(date +%s%N)
    elapsed=$((end - start))
    if [ "$best_ns" -eq 0 ] || [ "$elapsed" -lt "$best_ns" ]; then best_ns=$elapsed; fi
  done
  echo "$best_ns"
}

size=$(stat -c %s "$work/input.c")
baseline=$(best wc -l)
measured=$(best "$tool")
awk -v s="$size" -v b="$baseline" -v m="$measured" 'BEGIN {
  printf "input: %.1f MiB\n", s / 1048576
  printf "wc -l:   %8.1f ms\n", b / 1e6
  printf "dclsift: %8.1f ms (%.0f MiB/s)\n", m / 1e6, (s / 1048576) / (m / 1e9)
  printf "ratio dclsift / wc -l: %.2f\n", m / b
}'
