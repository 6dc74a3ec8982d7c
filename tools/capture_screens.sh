#!/usr/bin/env bash
# Captures the start screen, the parameter menu and an editing screen of the real program, as
# text, into doc/screens/*.txt, and writes them into README.md between the markers
# <!-- screens:start --> and <!-- screens:end -->, so that the pictures stay true.
#
#   tools/capture_screens.sh
#
# The program runs in an 80 x 25 tmux pane of its own (no tmux configuration is read) in the
# directory /tmp/FLTSIM5/SIM, filled with the demo files of veldanor_make_demo; the directory
# is made for the run and removed after it. Colours do not show in the text.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev tmux

build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target veldanor veldanor_make_demo >/dev/null

# A fixed place, so that the directory list shows the same levels on every machine.
top=/tmp/FLTSIM5
if ! mkdir "$top" 2>/dev/null; then
  echo "capture_screens: $top exists; remove it first" >&2
  exit 1
fi
scratch="$(mktemp -d)"
socket="$scratch/tmux.sock"
tmux_() { env -u TMUX -u TMUX_PANE tmux -u -f /dev/null -S "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$top" "$scratch"' EXIT
mkdir "$top/SIM"
"$build/veldanor_make_demo" "$top/SIM" >/dev/null

pane=screens:0.0
tmux_ new-session -d -s screens -x 80 -y 25 -c "$top/SIM" sleep 600 \; \
  set-option -g status off \; \
  respawn-pane -k -t "$pane" -c "$top/SIM" \
  env -u LC_ALL -u NO_COLOR TERM=tmux-256color LC_CTYPE=C.UTF-8 "$build/veldanor"

# Polls until the text is on the screen; the program draws each frame in one write.
wait_for() {
  for _ in $(seq 200); do
    if tmux_ capture-pane -p -t "$pane" | grep -qF -- "$1"; then
      sleep 0.1  # and let tmux take in the rest of the frame
      return 0
    fi
    sleep 0.05
  done
  echo "capture_screens: \"$1\" never came on the screen:" >&2
  tmux_ capture-pane -p -t "$pane" >&2
  exit 1
}

screens="$here/doc/screens"
mkdir -p "$screens"
capture() { tmux_ capture-pane -p -t "$pane" >"$screens/$1.txt"; }

wait_for "VELDANOR 2.2"
capture start
tmux_ send-keys -t "$pane" Down Enter  # the first file, opened
wait_for "Choose which parameter"
capture menu
tmux_ send-keys -t "$pane" Tab Tab Tab Tab Space  # Aircraft Properties
wait_for "Dry Weight"
capture acpr
tmux_ send-keys -t "$pane" BTab Enter  # EXIT, the last in the order
for _ in $(seq 100); do
  tmux_ has-session 2>/dev/null || break
  sleep 0.05
done

# The README's section between the markers, made again from the captures: each screen as a
# block of text, without the empty rows above and below the forms.
embed() {
  echo '```text'
  awk 'NF { last = NR } { row[NR] = $0 } END { for (i = 1; i <= last; i++) if (i >= first) print row[i] }
       NF && !first { first = NR }' "$screens/$1.txt"
  echo '```'
}
section="$scratch/section.md"
{
  echo "The start screen, in a directory of three aircraft files (colours and the highlight do"
  echo "not show in text):"
  echo
  embed start
  echo
  echo "The parameter menu, once a file is open:"
  echo
  embed menu
  echo
  echo "\"Aircraft Properties\", one of the editing screens: type into a box and the value is"
  echo "written at once; CV shows the current value in the file."
  echo
  embed acpr
} >"$section"

readme="$here/README.md"
if ! grep -q '^<!-- screens:start -->$' "$readme" || ! grep -q '^<!-- screens:end -->$' "$readme"; then
  echo "capture_screens: README.md lacks the <!-- screens:start --> and <!-- screens:end --> lines" >&2
  exit 1
fi
awk -v section="$section" '
  /^<!-- screens:start -->$/ { print; while ((getline line < section) > 0) print line; skip = 1; next }
  /^<!-- screens:end -->$/ { skip = 0 }
  !skip { print }
' "$readme" >"$scratch/README.md"
cat "$scratch/README.md" >"$readme"
echo "captured: doc/screens/start.txt, menu.txt, acpr.txt; README.md brought up to date"
