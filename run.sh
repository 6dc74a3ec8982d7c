#!/usr/bin/env bash
# Builds Veldanor (Release) when out of date and starts it, in DIR if given,
# otherwise in a demo directory of generated aircraft files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev

build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ $# -ge 1 ]; then
  dir="$1"
else
  dir="$build/demo"
  mkdir -p "$dir"
  "$build/veldanor_make_demo" "$dir"
fi
cd "$dir"
exec "$build/veldanor"
