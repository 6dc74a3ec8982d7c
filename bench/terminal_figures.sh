#!/usr/bin/env bash
# The figures of the real binary in an 80 x 25 pseudo-terminal, printed, never asserted:
#   keys     per keystroke in a value box, a tank pair and a refused key against two
#            baselines: system calls (strace -f), the file calls, the bytes to the terminal
#   startup  time and bytes to the first frame in directories of 10 and 100,000 files, beside
#            dialog --fselect on the same directories
#   scans    directory reads and stat calls at start-up and per directory change
#   scroll   PgDn/PgUp in the file list at 100 and at 100,000 files
#   memory   peak resident size at the start screen and after visiting every screen with a
#            4 GiB sparse .AIR file open, and where every read of the file falls
#
#   bench/terminal_figures.sh [--keys N] [--repetitions N] [--only keys,startup,...]
#
# Builds Release in build/figures. The directories (100,000 empty files among them) are made
# once in build/figures/data and kept; the 4 GiB sparse file takes no disk space and is
# removed after use. python3 drives tmux and reads the strace logs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev tmux strace dialog
command -v python3 >/dev/null 2>&1 || "$here/tools/ensure-packages.sh" python3

build="$here/build/figures"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target veldanor veldanor_make_demo >/dev/null

data="$build/data"
rm -rf "$data/demo"
mkdir -p "$data/demo"
"$build/veldanor_make_demo" "$data/demo"

echo "== machine"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) threads"
echo "memory: $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
echo "system: $(. /etc/os-release && echo "$PRETTY_NAME"), $(uname -sr)"
echo "files: $(df -T "$data" | awk 'NR == 2 {print $2}') at $data"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ncurses $(dpkg-query -W -f='${Version}' libncursesw6 2>/dev/null)," \
  "$(tmux -V), $(strace -V | head -1), dialog $(dialog --version 2>&1 | sed 's/.*: //')," \
  "TERM=tmux-256color"
echo

python3 "$here/bench/terminal_figures.py" --binary "$build/veldanor" --demo "$data/demo" \
  --data "$data" --source "$here" "$@"
