#!/usr/bin/env bash
# Builds the benchmark programs (Release) in build/bench and prints their figures, then counts
# the pread/pwrite calls per keystroke with strace as a second, independent witness.
#
#   bench/run.sh [google-benchmark options...]   e.g. --benchmark_repetitions=5
#
# Nothing here is asserted: the figures are for reading, and for doc/PERFORMANCE.md.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev libbenchmark-dev

build="$here/build/bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELDANOR_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target text_to_word_bench keystroke_bench file_list_bench \
  >/dev/null

echo "== machine"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) threads"
echo "memory: $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
echo "kernel: $(uname -sr)"
echo "temporary files: $(df -T "${TMPDIR:-/tmp}" | awk 'NR == 2 {print $2}') at ${TMPDIR:-/tmp}"

for program in text_to_word_bench keystroke_bench file_list_bench; do
  echo
  echo "== $program"
  "$build/bench/$program" "$@"
done

echo
echo "== system calls per keystroke (strace -c, a run of 2000 keystrokes minus a run of 1000)"
if ! command -v strace >/dev/null 2>&1; then
  echo "strace is not installed; skipped"
  exit 0
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
calls() {  # calls BENCHMARK KEYSTROKES SYSCALL
  VELDANOR_KEYSTROKES="$2" strace -f -c -o "$scratch/$1.$2" -e trace=pread64,pwrite64 \
    "$build/bench/keystroke_bench" --benchmark_filter="^$1/" >/dev/null 2>&1
  awk -v name="$3" '$NF == name {print $4}' "$scratch/$1.$2" | grep . || echo 0
}
printf '%-22s %8s %8s\n' benchmark pread64 pwrite64
for benchmark in BM_KeystrokeEngs BM_KeystrokeTankPair BM_KeystrokeRefused; do
  reads=$(( $(calls "$benchmark" 2000 pread64) - $(calls "$benchmark" 1000 pread64) ))
  writes=$(( $(calls "$benchmark" 2000 pwrite64) - $(calls "$benchmark" 1000 pwrite64) ))
  printf '%-22s %8s %8s\n' "$benchmark" \
    "$(awk -v n="$reads" 'BEGIN {printf "%.3f", n / 1000}')" \
    "$(awk -v n="$writes" 'BEGIN {printf "%.3f", n / 1000}')"
done
