#!/usr/bin/env bash
# Builds Veldanor (Release) when out of date and starts it: in DIR, or with FILE open, if
# given, otherwise in a demo directory of generated aircraft files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# Wrong use is told before anything is installed or built.
usage="usage: ./run.sh [DIR | FILE]"
if [ $# -gt 1 ]; then
  echo "$usage" >&2
  exit 2
fi
case "${1-}" in
  -h | --help)
    echo "$usage"
    exit 0
    ;;
esac
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev

build="$here/build/release"
announced=false
announce() {
  if ! $announced; then
    echo "Building Veldanor, about a minute the first time..." >&2
    announced=true
  fi
}

# Passes the build's output on from its first line of real work, after the announcement; a
# build with nothing to do only lists the targets it found up to date, and prints nothing.
show_work() {
  local line held=() working=false
  while IFS= read -r line; do
    if ! $working; then
      case "$line" in
        *"] Built target "* | "Consolidate compiler generated dependencies of target "*)
          held+=("$line")
          continue
          ;;
      esac
      working=true
      announce
      [ ${#held[@]} -eq 0 ] || printf '%s\n' "${held[@]}" >&2
    fi
    printf '%s\n' "$line" >&2
  done
}

# A first configure takes a while, so it is announced; its messages only show if it fails.
[ -f "$build/CMakeCache.txt" ] || announce
if ! configured="$(cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release 2>&1)"; then
  printf '%s\n' "$configured" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" 2>&1 | show_work

if [ $# -eq 0 ]; then
  dir="$build/demo"
  mkdir -p "$dir"
  "$build/veldanor_make_demo" "$dir"
  cd "$dir"
  exec "$build/veldanor"
fi
# The program takes a directory to start in or a file to open; "./" keeps a name such as
# "show" or "-x" from being read as a command or an option.
case "$1" in
  /*) exec "$build/veldanor" "$1" ;;
  *) exec "$build/veldanor" "./$1" ;;
esac
