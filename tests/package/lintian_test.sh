#!/usr/bin/env bash
# Makes the Debian package as a user would (a Release configure, then cpack -G DEB) in a
# temporary directory and fails on any lintian error or warning. Lintian does not compare the
# changelog or the manual page with the package's version, so that is checked here, and that
# the package's README and the tree's LICENSE are the tree's own.
# Usage: lintian_test.sh SOURCE_DIR [CXX_COMPILER]
set -euo pipefail
source_dir="$1"
compiler="${2:-c++}"

work="$(mktemp -d "${TMPDIR:-/tmp}/veldanor-package-XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler"
cmake --build "$work/build" -j4
(cd "$work/build" && cpack -G DEB -B "$work/out")
packages=("$work/out"/veldanor_*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "expected one package in $work/out, found: ${packages[*]}" >&2
  exit 1
fi
package="${packages[0]}"
dpkg-deb --info "$package"
dpkg-deb --contents "$package"

status=0
# Lintian warns that it runs as root, which CI does; the tags are what counts.
lintian --fail-on error,warning --info --display-info "$package" || status=1

packaged() { dpkg-deb --fsys-tarfile "$package" | tar -xO "./$1" | gzip -dc; }
version="$(dpkg-deb --field "$package" Version)"
changelog_version="$(packaged usr/share/doc/veldanor/changelog.gz | dpkg-parsechangelog -l- -S Version)"
if [ "$changelog_version" != "$version" ]; then
  echo "the changelog's latest entry is $changelog_version, the package is $version" >&2
  status=1
fi
title="$(packaged usr/share/man/man1/veldanor.1.gz | grep -m1 '^\.TH ')"
if [[ "$title" != *"\"veldanor $version\""* ]]; then
  echo "the manual page's title line does not name veldanor $version: $title" >&2
  status=1
fi
if ! packaged usr/share/doc/veldanor/README.md.gz | cmp -s - "$source_dir/README.md"; then
  echo "the package's README.md.gz is not the tree's README.md" >&2
  status=1
fi
# The licence at the root is the one that the package's copyright file gives, word for word:
# the copyright file's text after "License: Expat", without its one-blank indent and with its
# "." lines as empty ones, after LICENSE's copyright line and the empty line below it.
copyright_licence="$(sed -n '/^License: Expat$/,$p' "$source_dir/doc/copyright" | tail -n +2 |
  sed 's/^ //; s/^\.$//')"
if [ "$(tail -n +3 "$source_dir/LICENSE")" != "$copyright_licence" ] ||
  [ "$(head -n 1 "$source_dir/LICENSE")" != "Copyright $(sed -n 's/^Copyright: //p' "$source_dir/doc/copyright")" ]; then
  echo "LICENSE and the licence in doc/copyright differ" >&2
  status=1
fi
exit $status
