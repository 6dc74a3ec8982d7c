#!/usr/bin/env bash
# Builds Veldanor with AddressSanitizer and UBSan and runs every test; the benchmark
# programs are built so that they keep compiling, but never run here. Then runs the checks of
# .clang-tidy over the sources and checks that they are laid out as .clang-format says.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev libgtest-dev tmux strace libbenchmark-dev lintian dpkg-dev file clang-format clang-tidy

build="$here/build/test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELDANOR_SANITIZE=ON -DVELDANOR_TESTS=ON -DVELDANOR_BENCHMARKS=ON \
  -DVELDANOR_WERROR=ON
cmake --build "$build" -j"$(nproc)"

# The fuzz targets, built with clang (fuzz/run.sh installs clang and libclang-rt-14-dev, the
# libFuzzer runtime), for a short bounded time each; a finding fails the run.
"$here/fuzz/run.sh" 15

cd "$build"
ctest --output-on-failure -j"$(nproc)"

# Last, so that a finding or a layout slip never keeps the tests from running.
"$here/tools/clang-tidy.sh" "$build"
"$here/tools/check-format.sh"
