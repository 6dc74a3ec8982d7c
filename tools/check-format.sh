#!/usr/bin/env bash
# Fails when a tracked C++ source (*.cpp, *.hpp) is not laid out as .clang-format says, and
# names the files; `clang-format -i FILE` lays one out. Tables kept by hand stand between
# "// clang-format off" and "// clang-format on".
#   tools/check-format.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/ensure-packages.sh" clang-format
cd "$here"

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' file; do files+=("$file"); done < <(git ls-files -z -- '*.cpp' '*.hpp')
else
  # A copy of the sources without git: every source outside the build directories.
  while IFS= read -r -d '' file; do files+=("${file#./}"); done \
    < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0)
fi
[ ${#files[@]} -gt 0 ] || exit 0

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if clang-format --dry-run --Werror "${files[@]}" 2>"$log"; then
  echo "format: ${#files[@]} files as .clang-format lays them out"
  exit 0
fi
mapfile -t unformatted < <(grep -o '^[^:]*:[0-9]*:[0-9]*: error:' "$log" | cut -d: -f1 | sort -u)
echo "format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format:" >&2
printf '  %s\n' "${unformatted[@]}" >&2
echo "the first differences:" >&2
head -n 30 "$log" >&2
exit 1
