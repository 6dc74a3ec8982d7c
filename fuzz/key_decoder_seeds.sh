#!/usr/bin/env bash
# Writes the seeds of key_decoder_fuzzer into DIRECTORY (emptied first): the key strings of
# every installed terminfo entry (ncurses-term brings the many that Debian knows), and the
# replies that real terminals send to questions (colours, capabilities, the cursor's place,
# device attributes, modes), in their 7-bit, 8-bit and UTF-8 forms. Made at seed time, so that
# no thousands of files are kept in the repository.
#   fuzz/key_decoder_seeds.sh DIRECTORY
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
out="$1"
"$root/tools/ensure-packages.sh" g++ libncurses-dev ncurses-term

rm -rf "$out"
mkdir -p "$out"
tool="$(mktemp -d)"
trap 'rm -rf "$tool"' EXIT
g++ -std=c++20 -O1 -o "$tool/terminfo_keys" "$here/terminfo_keys.cpp" -ltinfo

# Every compiled entry below the databases that ncurses reads.
find /usr/share/terminfo /lib/terminfo /etc/terminfo -mindepth 2 -maxdepth 2 \( -type f -o -type l \) \
  -printf '%f\n' 2>/dev/null | sort -u | "$tool/terminfo_keys" "$out"

# The fuzzer's first byte: 0 raw UTF-8, 2 raw in a character set of one byte each; the second
# seeds the splits.
reply() {
  local name="$1" mode="$2"
  shift 2
  { printf "\\$(printf '%03o' "$mode")\\000"; printf "$@"; } >"$out/reply-$name"
}
reply osc-colour-st 0 '\033]11;rgb:1234/5678/9abc\033\\'
reply osc-colour-bel 0 '\033]10;rgb:ffff/ffff/ffff\a'
reply osc-palette 0 '\033]4;1;rgb:cdcd/0000/0000\033\\'
reply osc-title 0 '\033]lTitle \303\251\033\\'
reply dcs-capability 0 '\033P1+r544e=787465726d\033\\'
reply dcs-capability-unknown 0 '\033P0+r\033\\'
reply dcs-status 0 '\033P1$r0;1m\033\\'
reply dcs-version 0 '\033P>|xterm(390)\033\\'
reply dcs-terminal-unit 0 '\033P!|00000000\033\\'
reply apc-graphics 0 '\033_Gi=31;OK\033\\'
reply cursor-position 0 '\033[12;40R'
reply cursor-position-private 0 '\033[?12;40;1R'
reply primary-attributes 0 '\033[?62;1;2;6;7;8;9;15;18;21;22c'
reply secondary-attributes 0 '\033[>41;390;0c'
reply mode-report 0 '\033[?1036;1$y\033[?2004;2$y'
reply keyboard-flags 0 '\033[?1u'
reply window-size 0 '\033[8;25;80t'
reply focus 0 '\033[I\033[O'
reply eight-bit-forms 2 '\235''11;rgb:0/0/0''\234''\220''1+r''\234''\233''12;40R''\237''G''\234'
reply utf8-c1-forms 0 '\302\235''11;rgb:0/0/0''\302\234''\302\220''1+r''\302\234''\302\233''12;40R'
reply mixed-with-keys 0 '25\033]11;rgb:1/2/3\033\\\033[A\033P1+r\033\\7\r\n'
echo "key_decoder_fuzzer: $(find "$out" -type f | wc -l) seeds in $out"
