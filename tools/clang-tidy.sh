#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the tracked sources of src/ and tools/,
# several files at a time, and fails on any finding. It reads the compile commands of a
# configured build, by default build/test (as test.sh configures it).
#   tools/clang-tidy.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/test}"
"$here/tools/ensure-packages.sh" clang-tidy
if [ ! -f "$build/compile_commands.json" ]; then
  echo "clang-tidy: no $build/compile_commands.json; configure that build first" >&2
  exit 2
fi
cd "$here"

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(git ls-files -z -- 'src/*.cpp' 'tools/*.cpp')
[ ${#files[@]} -gt 0 ] || exit 0

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Four files a call, as many calls side by side as there are processors; clang-tidy's own
# counts of the warnings it hid (the system headers') go to stderr and are dropped.
if printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet >"$log" 2>/dev/null; then
  echo "clang-tidy: ${#files[@]} files pass the checks of .clang-tidy"
  exit 0
fi
echo "clang-tidy: findings (the checks are in .clang-tidy):" >&2
cat "$log" >&2
exit 1
