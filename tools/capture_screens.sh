#!/usr/bin/env bash
# Captures the start screen, the parameter menu, an editing screen and the program in a split
# tmux pane, as text into doc/screens/*.txt and as colour pictures into doc/screens/*.png, and
# writes them into README.md between the markers <!-- screens:start --> and
# <!-- screens:end -->, so that the pictures stay true. Any step that fails ends the run with
# a non-zero status. The tests compare the texts of the 80 x 25 screens with the golden frames
# of tests/screens/frames/ (frames_test.cpp), so a changed screen fails them until its goldens
# are written anew and this is run again.
#
#   tools/capture_screens.sh
#
# The program runs in an 80 x 25 tmux pane of its own, then in the right pane of a 120 x 30
# window split in two (no tmux configuration is read), in the directory /tmp/FLTSIM5/SIM,
# filled with the demo files of veldanor_make_demo; the directory is made for the run and
# removed after it. An xterm on a virtual X display (Xvfb) shows the same window through
# `tmux attach`, so the keys are sent once and the text and the picture of a screen show the
# same moment. The xterm has a fixed font, size and colours and reads no user resources, so
# the pictures come out the same on every machine with the same packages.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev tmux \
  xvfb xterm x11-apps netpbm optipng fonts-dejavu-core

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
xvfb_pid=
xterm_pid=
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  for pid in $xterm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$top" "$scratch"
}
trap cleanup EXIT
fail() {
  echo "capture_screens: $*" >&2
  exit 1
}
mkdir "$top/SIM"
"$build/veldanor_make_demo" "$top/SIM" >/dev/null

pane=screens:0.0
tmux_ new-session -d -s screens -x 80 -y 25 -c "$top/SIM" sleep 600 \; \
  set-option -g status off

# The X server picks a free display and writes its number when it is ready for clients.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -dpi 96 -nolisten tcp 3>"$scratch/display" \
  2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  sleep 0.05
done
[ -s "$scratch/display" ] || fail "Xvfb did not become ready"
DISPLAY=":$(head -n 1 "$scratch/display")"
export DISPLAY

# HOME and XENVIRONMENT keep the user's X resources out; no internal border, no scroll bar and
# a steady cursor, so that nothing but the cells is in the picture. The xterm shows the tmux
# session given, at the size given, once tmux has taken that size for its client.
title=veldanor-screens
: >"$scratch/Xresources"
start_xterm() {
  env -u TMUX -u TMUX_PANE HOME="$scratch" XENVIRONMENT="$scratch/Xresources" LC_ALL=C.UTF-8 \
    xterm -T "$title" -geometry "$1+0+0" -fa 'DejaVu Sans Mono' -fs 12 -b 0 -bw 0 +sb -u8 \
    -tn xterm-256color -xrm 'XTerm*cursorBlink: false' \
    -e tmux -u -S "$socket" attach-session -t "$2" 2>"$scratch/xterm.log" &
  xterm_pid=$!
  local client_size=
  for _ in $(seq 200); do
    client_size="$(tmux_ list-clients -F '#{client_width}x#{client_height}' 2>/dev/null)"
    [ -n "$client_size" ] && break
    kill -0 "$xterm_pid" 2>/dev/null || fail "xterm did not start: $(cat "$scratch/xterm.log")"
    sleep 0.05
  done
  [ "$client_size" = "$1" ] || fail "the xterm shows ${client_size:-nothing}, not $1"
}
stop_xterm() {
  kill "$xterm_pid" 2>/dev/null || true
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=
  for _ in $(seq 200); do
    [ -z "$(tmux_ list-clients 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  fail "the xterm's tmux client did not go"
}
start_xterm 80x25 screens

tmux_ respawn-pane -k -t "$pane" -c "$top/SIM" \
  env -u LC_ALL -u NO_COLOR TERM=tmux-256color LC_CTYPE=C.UTF-8 "$build/veldanor"

# Polls until the text is on the screen (of the pane given second, the program's by default);
# the program draws each frame in one write.
wait_for() {
  local target="${2:-$pane}"
  for _ in $(seq 200); do
    if tmux_ capture-pane -p -t "$target" | grep -qF -- "$1"; then
      sleep 0.1  # and let tmux take in the rest of the frame
      return 0
    fi
    sleep 0.05
  done
  tmux_ capture-pane -p -t "$target" >&2
  fail "\"$1\" never came on the screen (above)"
}

# The xterm draws a frame a little after tmux has it: pictures of the window are taken until
# three in a row agree. The screen is drawn anew first, in one pass from top to bottom, because
# the edges of smoothed glyphs reach into the next cell and the order of the program's own
# updates would otherwise change a few pixels from run to run.
picture() {
  local shot="$scratch/shot.xwd" last="$scratch/last.xwd" agreed=0
  tmux_ refresh-client -t "$(tmux_ list-clients -F '#{client_name}')"
  rm -f "$last"
  for _ in $(seq 50); do
    xwd -silent -nobdrs -name "$title" >"$shot" || fail "xwd could not take the xterm's picture"
    if [ -f "$last" ] && cmp -s "$shot" "$last"; then
      agreed=$((agreed + 1))
    else
      agreed=0
    fi
    if [ "$agreed" -eq 2 ]; then
      xwdtopnm -quiet "$shot" | pnmtopng -compression 9 >"$scratch/shot.png"
      optipng -quiet -o5 -strip all "$scratch/shot.png"
      mv "$scratch/shot.png" "$1"
      return 0
    fi
    mv "$shot" "$last"
    sleep 0.1
  done
  fail "the xterm's picture of $1 did not settle"
}

# The captures are made aside and replace the old ones only when every step has gone well, so
# that the texts, the pictures and the README never come from different runs.
screens="$scratch/screens"
mkdir "$screens"
capture() {
  tmux_ capture-pane -p -t "$pane" >"$screens/$1.txt"
  picture "$screens/$1.png"
}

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
if tmux_ has-session -t screens 2>/dev/null; then
  fail "the program did not end on EXIT"
fi

# A split pane, as people work: a 120 x 30 window whose left pane shows what the command line
# reads from the file and whose right pane, 60 columns wide, has the engines screen open in it.
stop_xterm
tmux_ new-session -d -s split -x 120 -y 30 -c "$top/SIM" sleep 600 \; set-option -g status off
start_xterm 120x30 split
tmux_ respawn-pane -k -t split:0.0 -c "$top/SIM" env -u LC_ALL TERM=tmux-256color \
  LC_CTYPE=C.UTF-8 sh -c "printf '$ veldanor get DEMO4.AIR engine-count overspeed-warning\\n'
    \"\$0\" get DEMO4.AIR engine-count overspeed-warning; exec sleep 600" "$build/veldanor"
wait_for "$ veldanor get" split:0.0
tmux_ split-window -h -l 60 -t split:0.0 -c "$top/SIM" \
  env -u LC_ALL -u NO_COLOR TERM=tmux-256color LC_CTYPE=C.UTF-8 "$build/veldanor" DEMO4.AIR
split_pane=split:0.1
wait_for "Engines and Speed" "$split_pane"
tmux_ send-keys -t "$split_pane" Space  # Engines and Speed
wait_for "Number of Engines" "$split_pane"
tmux_ capture-pane -p -t "$split_pane" >"$screens/split.txt"
picture "$screens/split.png"
tmux_ send-keys -t "$split_pane" C-c

# The README's section between the markers, made again from the captures: each screen as a
# picture and then as a block of text, without the empty rows above and below the forms.
embed() {
  echo "![$2](doc/screens/$1.png)"
  echo
  echo '```text'
  awk 'NF { last = NR } { row[NR] = $0 } END { for (i = 1; i <= last; i++) if (i >= first) print row[i] }
       NF && !first { first = NR }' "$screens/$1.txt"
  echo '```'
}
section="$scratch/section.md"
{
  echo "The start screen, in a directory of three aircraft files (colours and the highlight"
  echo "show in the picture only):"
  echo
  embed start "The start screen: the directory list, the aircraft files and the buttons"
  echo
  echo "The parameter menu, once a file is open:"
  echo
  embed menu "The parameter menu, with the nine parameter groups"
  echo
  echo "\"Aircraft Properties\", one of the editing screens: type into a box and the value is"
  echo "written at once; CV shows the current value in the file."
  echo
  embed acpr "The Aircraft Properties screen, with four value boxes"
  echo
  echo "In a split pane of tmux, 60 columns beside a shell: the part of the screen around the"
  echo "focused box shows, and the marks ► on the right edge say that the screen goes on there."
  echo
  embed split "The engines screen in the right half of a split tmux window"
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
mkdir -p "$here/doc/screens"
cp "$screens"/*.txt "$screens"/*.png "$here/doc/screens/"
cat "$scratch/README.md" >"$readme"
echo "captured: doc/screens/{start,menu,acpr,split}.{txt,png}; README.md brought up to date"
