#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and UBSan and runs each of them,
# side by side, for SECONDS seconds (default 20). Exits non-zero when any target finds a crash,
# an invariant broken, a leak or a hang. Everything it writes goes below build/fuzz: the inputs
# it discovers, the logs, and the input of any finding.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
seconds="${1:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# The main build, whose libraries the targets link, finds ncurses and nlohmann-json.
"$root/tools/ensure-packages.sh" cmake make clang libclang-rt-14-dev libncurses-dev nlohmann-json3-dev

build="$root/build/fuzz"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# The key decoder's seeds are made from the terminfo entries installed, not kept here.
"$here/key_decoder_seeds.sh" "$build/seeds/key_decoder_fuzzer" >/dev/null

targets=(text_to_word_fuzzer text_box_fuzzer dispatcher_fuzzer key_decoder_fuzzer)
pids=()
for target in "${targets[@]}"; do
  # libFuzzer adds what it finds to the first folder only; the committed seeds stay untouched.
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  seeds="$here/corpus/$target"
  [ -d "$seeds" ] || seeds="$build/seeds/$target"
  (
    cd "$build"
    # The outer timeout is a last guard against a hang that libFuzzer's own -timeout missed.
    exec timeout --kill-after=10 "$((seconds + 60))" "$build/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target/" \
      "$build/corpus/$target" "$seeds"
  ) >"$build/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$' || true)"
    echo "fuzz: $target: ${runs:-?} runs in ${seconds}s, nothing found"
  else
    status=1
    echo "fuzz: $target FAILED; the log is $build/$target.log, the input below $build/artifacts/$target/" >&2
    tail -n 40 "$build/$target.log" >&2
  fi
done
exit "$status"
