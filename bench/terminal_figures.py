#!/usr/bin/env python3
"""The terminal figures of bench/terminal_figures.sh: drives the real veldanor binary (and, for
comparison, dialog --fselect) in an 80 x 25 pseudo-terminal, under strace where system calls are
counted, and prints what it saw. A tool of that script only; nothing here is part of Veldanor.

Each keystroke is sent alone, and the next one only once the program has taken the key, done
its work and is blocked reading the terminal again, as with a person typing: ncurses puts off
its output while more input is waiting, so keys sent in a burst would show too few bytes.
"""

import argparse
import os
import pty
import random
import re
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time
from pathlib import Path

ROWS, COLS = 25, 80
ENVIRONMENT = {"TERM": "tmux-256color", "LC_CTYPE": "C.UTF-8"}
UNSET = ("LC_ALL", "NO_COLOR", "TMUX", "TMUX_PANE", "COLUMNS", "LINES")
# read(2)'s and poll(2)'s numbers (ppoll's where there is no poll), as the first field of
# /proc/PID/syscall shows them.
SYSCALL_READ = {"x86_64": 0, "aarch64": 63, "riscv64": 63}.get(os.uname().machine, 0)
SYSCALL_POLL, POLL_IS_PPOLL = {"x86_64": (7, False), "aarch64": (73, True),
                               "riscv64": (73, True)}.get(os.uname().machine, (7, False))


class Failure(Exception):
    pass


# ----------------------------------------------------------------------------------------------
# Processes, as the kernel shows them


def proc_text(pid, name):
    try:
        return Path(f"/proc/{pid}/{name}").read_text()
    except (FileNotFoundError, ProcessLookupError, PermissionError):
        return None


def io_counters(pid):
    text = proc_text(pid, "io") or ""
    values = dict(line.split(": ") for line in text.splitlines() if ": " in line)
    return {key: int(value) for key, value in values.items()}


def state_of(pid):
    text = proc_text(pid, "stat")
    if text is None:
        return None
    return text[text.rfind(")") + 2]


def is_terminal_fd(pid, fd):
    try:
        target = os.readlink(f"/proc/{pid}/fd/{fd}")
    except OSError:
        return False
    return target == "/dev/tty" or target.startswith("/dev/pts/")


def waiting_for_key(pid):
    """True while the process sleeps waiting for the next key with its frame out: in read(2)
    on its terminal (how ncurses reads keys, as dialog does), or in poll(2) with no timeout
    (Veldanor's key reader, which waits on its terminal and on the pipe that its signal
    handlers wake it by; its poll for the rest of an escape sequence has a timeout). A tracing
    stop ('t') at the end of the read that took the key does not count."""
    if state_of(pid) != "S":
        return False
    fields = (proc_text(pid, "syscall") or "").split()
    if len(fields) >= 2 and fields[0] == str(SYSCALL_READ):
        return is_terminal_fd(pid, int(fields[1], 16))
    if len(fields) >= 4 and fields[0] == str(SYSCALL_POLL):
        timeout = int(fields[3], 16)
        return timeout == 0 if POLL_IS_PPOLL else timeout & 0xFFFFFFFF == 0xFFFFFFFF
    return False


def parent_of(pid):
    text = proc_text(pid, "stat")
    if text is None:
        return None
    return int(text[text.rfind(")") + 2:].split()[1])


def descendant_running(ancestor, binary):
    """The process below `ancestor` whose image is `binary` (strace may stand between)."""
    binary = os.path.realpath(binary)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        try:
            if os.readlink(f"/proc/{pid}/exe") != binary:
                continue
        except OSError:
            continue
        step = pid
        while step and step > 1:
            step = parent_of(step)
            if step == ancestor:
                return pid
    return None


def peak_resident_kib(pid):
    text = proc_text(pid, "status") or ""
    found = re.search(r"^VmHWM:\s+(\d+) kB", text, re.M)
    return int(found.group(1)) if found else None


def wait_until(predicate, what, timeout=20.0, interval=0.0005):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


# ----------------------------------------------------------------------------------------------
# The program in tmux, as the end-to-end tests run it


class TmuxRun:
    """One tmux server of its own with one 80 x 25 pane running `argv` in `cwd`."""

    PANE = "figures:0.0"
    runs = 0

    def __init__(self, scratch, argv, cwd, binary):
        # A server of its own each time: one being killed may still hold the last socket.
        TmuxRun.runs += 1
        self.socket = Path(scratch) / f"tmux-{TmuxRun.runs}.sock"
        self.binary = binary
        self.finished = Path(scratch) / "finished"
        if self.finished.exists():
            self.finished.unlink()
        command = ["env"]
        for name in UNSET:
            command += ["-u", name]
        command += [f"{key}={value}" for key, value in ENVIRONMENT.items()] + list(argv)
        script = " ".join(shell_quoted(word) for word in command)
        script += f"; : >{shell_quoted(str(self.finished))}; exec sleep 600"
        self.tmux("new-session", "-d", "-s", "figures", "-x", str(COLS), "-y", str(ROWS),
                  "-c", str(cwd), "sleep", "600",
                  ";", "set-option", "-g", "remain-on-exit", "on",
                  ";", "set-option", "-g", "status", "off",
                  ";", "respawn-pane", "-k", "-t", self.PANE, "-c", str(cwd), "/bin/sh", "-c",
                  script)
        shell = int(self.tmux("display-message", "-p", "-t", self.PANE, "#{pane_pid}"))
        self.pid = wait_until(lambda: descendant_running(shell, binary), "the program to start")
        wait_until(lambda: waiting_for_key(self.pid), "the first frame")

    def tmux(self, *arguments, strip=True):
        result = subprocess.run(["tmux", "-u", "-f", "/dev/null", "-S", str(self.socket),
                                 *arguments], capture_output=True, text=True, check=False,
                                env=tmux_environment())
        if result.returncode != 0:
            raise Failure(f"tmux {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout.strip() if strip else result.stdout

    def settled_after(self, send):
        before = io_counters(self.pid).get("syscr", 0)
        send()
        # The key that ends the program leaves it gone, or a zombie until strace reaps it.
        wait_until(lambda: state_of(self.pid) in (None, "Z", "X") or
                   (io_counters(self.pid).get("syscr", 0) > before and
                    waiting_for_key(self.pid)), "the program to take the key")

    def key(self, name):
        self.settled_after(lambda: self.tmux("send-keys", "-t", self.PANE, name))

    def keys(self, names):
        for name in names:
            self.key(name)

    def click(self, row, col):
        place = f"{col + 1};{row + 1}"
        report = f"\033[<0;{place}M\033[<0;{place}m"
        self.settled_after(lambda: self.tmux("send-keys", "-t", self.PANE, "-l", report))

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", self.PANE, strip=False).split("\n")[:ROWS]

    def wait_for_text(self, text, timeout=10.0):
        return wait_until(lambda: any(text in row for row in self.screen()), f'"{text}"',
                          timeout=timeout, interval=0.02)

    def click_text(self, text, expect, offset=0):
        """Clicks the first place that shows `text` (at `offset` letters into it), then waits
        for `expect` to be on the screen."""
        places = [(r, row.find(text)) for r, row in enumerate(self.screen()) if text in row]
        if not places:
            raise Failure(f'"{text}" is not on the screen:\n' + "\n".join(self.screen()))
        row, col = places[0]
        self.click(row, col + offset)
        if expect:
            self.wait_for_text(expect)

    def wait_end(self, timeout=20.0):
        wait_until(lambda: self.finished.exists(), "the program to end", timeout=timeout,
                   interval=0.02)

    def close(self):
        subprocess.run(["tmux", "-f", "/dev/null", "-S", str(self.socket), "kill-server"],
                       capture_output=True, check=False, env=tmux_environment())


def tmux_environment():
    return {key: value for key, value in os.environ.items() if key not in ("TMUX", "TMUX_PANE")}


def shell_quoted(word):
    return "'" + word.replace("'", "'\\''") + "'"


# ----------------------------------------------------------------------------------------------
# strace logs

LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|0x[0-9a-f]+|\?)")
UNFINISHED = re.compile(r"^(\d+)\s+(\w+)\((.*) <unfinished \.\.\.>$")
RESUMED = re.compile(r"^(\d+)\s+<\.\.\. (\w+) resumed>(.*)\)\s+=\s+(-?\d+|0x[0-9a-f]+|\?)")
FD_PATH = re.compile(r"^(-?\d+)<([^>]*)>")


class Call:
    __slots__ = ("pid", "name", "args", "result")

    def __init__(self, pid, name, args, result):
        self.pid, self.name, self.args = int(pid), name, args
        self.result = int(result, 0) if result not in ("?",) else None

    def fd_path(self):
        found = FD_PATH.match(self.args)
        return found.group(2) if found else ""

    def on_terminal(self):
        path = self.fd_path()
        return path == "/dev/tty" or path.startswith("/dev/pts/")

    def on_aircraft_file(self):
        return self.fd_path().lower().endswith(".air")

    def numbers(self):
        """The trailing numeric arguments (count and offset of pread64/pwrite64)."""
        return [int(word) for word in re.findall(r", (-?\d+)(?=,|$)", self.args)]


def parse_strace(path):
    calls, pending = [], {}
    for line in Path(path).read_text(errors="replace").splitlines():
        found = LINE.match(line)
        if found:
            calls.append(Call(*found.groups()))
            continue
        found = UNFINISHED.match(line)
        if found:
            pending[found.group(1)] = found.groups()
            continue
        found = RESUMED.match(line)
        if found and found.group(1) in pending:
            pid, name, args = pending.pop(found.group(1))
            calls.append(Call(pid, name, args + found.group(3), found.group(4)))
    return calls


def strace_argv(log, binary, extra=()):
    return ["strace", "-f", "-qq", "-y", "-s", "0", "-o", str(log), *extra, binary]


class Counts:
    """What a trace holds: calls by name, terminal writes, file work, the keys read."""

    def __init__(self, calls):
        self.calls = calls
        self.by_name = {}
        for call in calls:
            self.by_name[call.name] = self.by_name.get(call.name, 0) + 1
        writes = [c for c in calls if c.name in ("write", "writev") and c.on_terminal()]
        self.tty_writes = len(writes)
        self.tty_bytes = sum(max(c.result or 0, 0) for c in writes)
        self.preads = [c for c in calls if c.name == "pread64" and c.on_aircraft_file()]
        self.pwrites = [c for c in calls if c.name == "pwrite64" and c.on_aircraft_file()]
        self.total = len(calls)

    def key_segments(self):
        """The calls after each read of a key from the terminal, up to the next one."""
        segments, current = [], None
        for call in self.calls:
            if call.name == "read" and call.on_terminal() and (call.result or 0) > 0:
                current = []
                segments.append(current)
            elif current is not None:
                current.append(call)
        return segments


# ----------------------------------------------------------------------------------------------
# Directories


def make_directory(path, count, seed):
    """`count` empty files, a quarter of them .AIR or .air and the rest other extensions,
    created in an order unrelated to their names."""
    path.mkdir(parents=True, exist_ok=True)
    existing = sum(1 for _ in os.scandir(path))
    if existing == count:
        return
    shutil.rmtree(path)
    path.mkdir(parents=True)
    others = ["OLD", "TXT", "CFG", "BAK", "DAT"]
    generator = random.Random(seed)
    names = set()
    while len(names) < count:
        names.add("%08X" % generator.getrandbits(32))
    for index, stem in enumerate(sorted(names, key=lambda _: generator.random())):
        if index % 4 == 0:
            extension = "AIR" if index % 8 == 0 else "air"
        else:
            extension = others[index % len(others)]
        (path / f"{stem}.{extension}").touch()


# ----------------------------------------------------------------------------------------------
# 1. Per keystroke


def keystroke_case(scratch, binary, directory, setup, measured, teardown, keys):
    """strace counts of one run with `keys` measured keystrokes (and the set-up and the way
    out around them)."""
    log = Path(scratch) / "trace"
    run = TmuxRun(scratch, strace_argv(log, binary), directory, binary)
    try:
        run.keys(setup)
        for index in range(keys):
            run.key(measured[index % len(measured)])
        run.keys(teardown)
        run.wait_end()
    finally:
        run.close()
    return Counts(parse_strace(log))


def tty_bytes(calls):
    return sum(max(c.result or 0, 0) for c in calls
               if c.name in ("write", "writev") and c.on_terminal())


class PerKey:
    """A run of N measured keystrokes against a run of none with the same set-up and way out:
    the difference divided by N, and each measured key's terminal bytes on its own."""

    def __init__(self, scratch, binary, directory, setup, measured, teardown, keys,
                 key_length=1):
        none = keystroke_case(scratch, binary, directory, setup, measured, teardown, 0)
        many = keystroke_case(scratch, binary, directory, setup, measured, teardown, keys)
        self.keys = keys
        self.none, self.many = none, many
        self.pread64 = self.delta(lambda c: len(c.preads))
        self.pwrite64 = self.delta(lambda c: len(c.pwrites))
        self.calls = self.delta(lambda c: c.total)
        self.tty_writes = self.delta(lambda c: c.tty_writes)
        self.bytes = self.delta(lambda c: c.tty_bytes)
        self.names = {name: self.delta(lambda c, n=name: c.by_name.get(n, 0))
                      for name in set(many.by_name) | set(none.by_name)}
        # A key's bytes come in one read (ncurses read them one by one: `key_length` reads,
        # the key's work after the last). The way out's keys are one byte each.
        segments = many.key_segments()
        end = len(segments) - len(teardown)
        mine = segments[end - keys * key_length:end]
        self.each = [tty_bytes(sum(mine[i:i + key_length], []))
                     for i in range(0, len(mine), key_length)]
        # (bytes, offset) of the measured keys' file calls: after the set-up's, before the way
        # out's, which has none.
        self.reads = sorted({tuple(c.numbers()[-2:]) for c in many.preads[len(none.preads):]})
        self.writes = sorted({tuple(c.numbers()[-2:]) for c in many.pwrites[len(none.pwrites):]})

    def delta(self, pick):
        return (pick(self.many) - pick(self.none)) / self.keys

    def by_name(self):
        return ", ".join(f"{name} {count:.2f}" for name, count in sorted(self.names.items())
                         if abs(count) > 0.004)


HEADER = (f"{'':46} {'pread64':>7} {'pwrite64':>8} {'calls':>6} {'writes':>6} {'bytes':>6}  "
          f"{'each key: min':>13} {'mean':>6} {'max':>4}")


def per_key_row(title, row):
    mean = statistics.mean(row.each) if row.each else 0
    return (f"{title:46} {row.pread64:7.3f} {row.pwrite64:8.3f} {row.calls:6.2f} "
            f"{row.tty_writes:6.2f} {row.bytes:6.1f}  {min(row.each, default=0):13} "
            f"{mean:6.1f} {max(row.each, default=0):4}")


def keystrokes(scratch, binary, demo, keys):
    first_file = ["Down", "Enter"]  # DEMO3.AIR: the menu, with Check1 focused
    cases = [
        ("value box: Engs Text1, 4 and BSpace in turn", first_file + ["Space"],
         ["4", "BSpace"], ["Tab", "Tab", "Tab", "Enter"]),
        ("tank pair: Fuel Text1, 4 and BSpace in turn", first_file + ["Tab", "Tab", "Tab", "Space"],
         ["4", "BSpace"], ["Tab", "Tab", "Tab", "Enter"]),
        ("refused: Engs Text1 holding 9999, 9", first_file + ["Space", "9", "9", "9", "9"],
         ["9"], ["Tab", "Tab", "Tab", "Enter"]),
        ("baseline: 4 to the focused RETURN button", first_file + ["Space", "Tab", "Tab"],
         ["4"], ["Tab", "Enter"]),
        ("baseline: d in the start screen's file list", [], ["d"],
         ["Tab", "Tab", "Tab", "Enter"]),
    ]
    print(f"== 1. per keystroke: strace -f -y over {keys} keystrokes minus a run of none, "
          "each key sent once the previous one is done")
    print(HEADER)
    rows = {}
    for title, setup, measured, teardown in cases:
        rows[title] = PerKey(scratch, binary, demo, setup, measured, teardown, keys)
        print(per_key_row(title, rows[title]))
    print("writes and bytes: write(2) calls and bytes to the terminal; 'each key': the bytes "
          "after each measured key's read, up to the next key")
    print("calls per keystroke by name:")
    for title, row in rows.items():
        print(f"  {title.split(':')[0]}: {row.by_name()}")
    print("the file calls of the measured keys, as (bytes, offset):")
    for title, row in rows.items():
        if row.reads or row.writes:
            print(f"  {title.split(':')[0]}: pread64 {row.reads}, pwrite64 {row.writes}")
    print()


# ----------------------------------------------------------------------------------------------
# 2. Start-up and scrolling


def first_frame(argv, cwd, binary):
    """Seconds from fork to the process waiting for its first key, and the bytes it wrote to
    the terminal until then; in a plain pseudo-terminal of 80 x 25, nothing traced."""
    environment = {k: v for k, v in os.environ.items() if k not in UNSET}
    environment.update(ENVIRONMENT)
    start = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
            os.chdir(cwd)
            os.execvpe(argv[0], argv, environment)
        finally:
            os._exit(127)
    received = 0
    binary = os.path.realpath(binary)
    try:
        while True:
            ready, _, _ = select.select([master], [], [], 0.0002)
            if ready:
                try:
                    received += len(os.read(master, 65536))
                except OSError:
                    raise Failure(f"{argv[0]} ended before its first frame")
                continue
            try:
                image = os.readlink(f"/proc/{pid}/exe")
            except OSError:
                continue
            if image == binary and waiting_for_key(pid):
                elapsed = time.monotonic() - start
                break
            if time.monotonic() - start > 60:
                raise Failure(f"{argv[0]} never waited for a key")
        # Whatever is still in the terminal's buffer was written before the wait.
        while select.select([master], [], [], 0.05)[0]:
            chunk = os.read(master, 65536)
            if not chunk:
                break
            received += len(chunk)
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(master)
    return elapsed, received


def startup(scratch, binary, directories, repetitions):
    dialog = shutil.which("dialog")
    print(f"== 2. start-up: fork to the first key awaited, in an 80 x 25 pseudo-terminal, "
          f"nothing traced; median of {repetitions}, taken in turn")
    print(f"{'directory':22} {'veldanor':>10} {'bytes':>6} {'dialog --fselect':>17} "
          f"{'bytes':>6} {'ratio':>6}")
    for label, directory in directories:
        ours, theirs, our_bytes, their_bytes = [], [], set(), set()
        for _ in range(repetitions):
            seconds, sent = first_frame([binary], directory, binary)
            ours.append(seconds)
            our_bytes.add(sent)
            if dialog:
                seconds, sent = first_frame([dialog, "--fselect", f"{directory}/", "20", "70"],
                                            directory, dialog)
                theirs.append(seconds)
                their_bytes.add(sent)
        mine = statistics.median(ours) * 1000
        line = f"{label:22} {mine:8.1f}ms {'/'.join(map(str, sorted(our_bytes))):>6}"
        if theirs:
            other = statistics.median(theirs) * 1000
            line += (f" {other:15.1f}ms {'/'.join(map(str, sorted(their_bytes))):>6} "
                     f"{other / mine:6.2f}")
        print(line)
        print(f"{'':22} all runs: veldanor " + " ".join(f"{s * 1000:.1f}" for s in ours) +
              ("; dialog " + " ".join(f"{s * 1000:.1f}" for s in theirs) if theirs else ""))
    print("ratio: dialog's time over veldanor's")
    print()


def directory_work(calls, directory):
    """Opens and getdents64 of the directory, and stat calls on its own entries."""
    quoted = f'"{directory}"'
    entry = re.compile(r'"' + re.escape(str(directory)) + r'/[^/"]+"')
    opens = sum(1 for c in calls if c.name in ("openat", "open") and quoted in c.args)
    dents = sum(1 for c in calls if c.name == "getdents64" and c.fd_path() == str(directory))
    stats = sum(1 for c in calls
                if c.name in ("newfstatat", "statx", "stat", "lstat") and entry.search(c.args))
    return opens, dents, stats


def visible_subdirectories(path):
    return sorted((e.name for e in os.scandir(path) if e.is_dir() and not e.name.startswith(".")),
                  key=str.lower)


def scans(scratch, binary, directories):
    print("== 2. directory scans (strace -f): at start-up, then with Dir1 up to the parent and "
          "back down into the directory")
    print(f"{'directory':22} {'when':26} {'opendir':>7} {'getdents64':>10} {'stat':>7} "
          f"{'tty bytes':>9} {'calls':>6}")
    for label, directory in directories:
        log = Path(scratch) / "trace"
        run = TmuxRun(scratch, strace_argv(log, binary), directory, binary)
        try:
            # From File1 past KBD HELP, COPY FILES and EXIT to Dir1, up one level and in.
            run.keys(["Tab", "Tab", "Tab", "Tab", "Up", "Enter"])
            downs = 1 + visible_subdirectories(directory.parent).index(directory.name)
            run.keys(["Down"] * downs + ["Enter"])
            run.wait_for_text("EXIT")
            run.click_text("EXIT", None)
            run.wait_end()
        finally:
            run.close()
        calls = parse_strace(log)
        # Up to the first key read: the start-up and its first frame.
        first_key = next(i for i, c in enumerate(calls) if c.name == "read" and c.on_terminal())
        start, later = calls[:first_key], calls[first_key:]
        opens, dents, stats = directory_work(start, directory)
        start_bytes = sum(max(c.result or 0, 0) for c in start
                          if c.name in ("write", "writev") and c.on_terminal())
        print(f"{label:22} {'start-up':26} {opens:7} {dents:10} {stats:7} {start_bytes:9} "
              f"{len(start):6}")
        opens, dents, stats = directory_work(later, directory.parent)
        print(f"{'':22} {'Enter on the parent':26} {opens:7} {dents:10} {stats:7}")
        opens, dents, stats = directory_work(later, directory)
        print(f"{'':22} {'Enter on the directory':26} {opens:7} {dents:10} {stats:7}")
    print("opendir: openat of the directory itself; stat: newfstatat of its entries")
    print()


def scrolling(scratch, binary, directories, keys):
    print(f"== 2. scrolling the file list: PgDn and PgUp in turn, {keys} keys minus none")
    print(f"{'':46} {'entries':>7}")
    for label, directory in directories:
        entries = sum(1 for e in os.scandir(directory) if e.name.lower().endswith(".air"))
        # Down first: the highlight on the first entry, so that every PgDn and PgUp moves it.
        row = PerKey(scratch, binary, directory, ["Down"], ["NPage", "PPage"],
                     ["Tab", "Tab", "Tab", "Enter"], keys)
        print(f"{label:46} {entries:7}")
        print(HEADER)
        print(per_key_row(f"  PgDn/PgUp ({label})", row))
        print(f"  by name: {row.by_name()}")
    print()


# ----------------------------------------------------------------------------------------------
# 3. Memory


CATALOGUE_ENTRY = re.compile(r"FieldKind::(\w+),\s*(\d+)(?:,\s*(\d+))?(?:,\s*(\d+))?\s*\}")
LAYOUT_WORD = (4, 2)
LAYOUT_SHIFTS = (0, 6, 12)


def catalogue_extents(source):
    """The byte ranges of every field of the catalogue (src/air/catalogue.hpp), each variant
    field at all three layout shifts, and the layout word: where reads may fall."""
    extents = [LAYOUT_WORD]
    text = (Path(source) / "src/air/catalogue.hpp").read_text()
    for kind, offset, second, width in CATALOGUE_ENTRY.findall(text):
        offset, second = int(offset), int(second or 0)
        width = int(width) if width else 2
        shifts = LAYOUT_SHIFTS if kind.startswith("Variant") else (0,)
        for shift in shifts:
            extents.append((offset + shift, width))
            if kind == "VariantPair":
                extents.append((second + shift, 2))
    if len(extents) < 40:
        raise Failure("the catalogue could not be read from src/air/catalogue.hpp")
    return extents


def inside_a_field(offset, count, extents):
    return any(start <= offset and offset + count <= start + width for start, width in extents)


def tour(run):
    """Every screen with a file open, one after another, then the start screen's dialogs."""
    menu = "Choose which parameter"
    run.keys(["Down", "Enter"])
    run.wait_for_text(menu)
    for choice in ["Engines and Speed", "Horsepower (Props)", "Thrust (Jets)", "Fuel Capacity",
                   "Aircraft Properties", "Control Surfaces", "Maneuvering"]:
        run.click_text(choice, "Choose a Box")
        run.click_text("RETURN", menu)
    for plane in ["DC-9", "Sailplane", "Camel", "FS5.0 Cessna", "FS5.0a Cessna",
                  "FS5.0 Learjet", "FS5.0a Learjet"]:
        run.click_text("External Colors", "Carefully Choose")
        run.click_text(plane, "COLOR NUMBERS")
        run.click_text("RETURN", menu)
    run.click_text("] Text", "Choose a white box")
    for plane in ["FS5.0a Cessna", "FS5.0a Learjet", "FS5.0a DC-9", "FS5.0a Sailplane",
                  "FS5.0a Camel", "FS5.0 Cessna", "FS5.0 Learjet", "FS5.0 DC-9",
                  "FS5.0 Sailplane", "FS5.0 Camel"]:
        run.click_text(plane, "DONE")
        run.click_text("DONE", None)
    run.click_text("HELP", None)
    run.click_text(" OK ", None)
    run.click_text("RETURN", menu)
    run.click_text("FILES", "VELDANOR 2.2")
    run.click_text("KBD HELP", "KEYBOARD HELP")
    run.click_text(" OK ", "VELDANOR 2.2")
    run.click_text("│*│", None, offset=1)
    run.click_text(" OK ", "VELDANOR 2.2")
    run.click_text("COPY FILES", "NO")
    run.click_text("NO ", "VELDANOR 2.2")


def memory(scratch, binary, source, cases):
    extents = catalogue_extents(source)
    print("== 3. memory: VmHWM (peak resident size) of the running program, strace -f on; "
          "every screen visited")
    print(f"{'file':28} {'start screen':>12} {'after tour':>11} {'preads':>6} {'bytes read':>10} "
          f"{'largest':>7} {'outside':>7} {'pwrites':>7}")
    for label, directory in cases:
        log = Path(scratch) / "trace"
        run = TmuxRun(scratch, strace_argv(log, binary), directory, binary)
        try:
            at_start = peak_resident_kib(run.pid)
            tour(run)
            after = peak_resident_kib(run.pid)
            mapped = [line for line in (proc_text(run.pid, "maps") or "").splitlines()
                      if line.lower().endswith(".air")]
            run.click_text("EXIT", None)
            run.wait_end()
        finally:
            run.close()
        counts = Counts(parse_strace(log))
        outside = [c for c in counts.preads
                   if not inside_a_field(c.numbers()[-1], c.numbers()[-2], extents)]
        other_reads = [c for c in counts.calls if c.on_aircraft_file() and
                       c.name in ("read", "readv", "preadv", "mmap", "sendfile", "copy_file_range")]
        print(f"{label:28} {at_start:9} KiB {after:7} KiB {len(counts.preads):6} "
              f"{sum(c.result for c in counts.preads):10} "
              f"{max(c.result for c in counts.preads):7} {len(outside):7} "
              f"{len(counts.pwrites):7}")
        if outside or other_reads or mapped:
            print("  reads outside the fields: " +
                  "; ".join(f"pread64 {c.numbers()[-2]} at {c.numbers()[-1]}" for c in outside) +
                  "; other access: " + "; ".join(c.name for c in other_reads) +
                  ("; mapped" if mapped else ""))
    print("outside: preads that do not lie inside one field of the catalogue (any layout shift) "
          "or the layout word")
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--demo", required=True, type=Path)
    parser.add_argument("--data", required=True, type=Path, help="where the directories live")
    parser.add_argument("--source", required=True, type=Path, help="the source tree")
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--only", default="keys,startup,scans,scroll,memory")
    options = parser.parse_args()
    wanted = set(options.only.split(","))
    binary = os.path.realpath(options.binary)
    # strace shows absolute paths, and dialog is given one.
    options.demo, options.data = options.demo.resolve(), options.data.resolve()
    with tempfile.TemporaryDirectory(prefix="veldanor-figures-") as scratch:
        if "keys" in wanted:
            keystrokes(scratch, binary, options.demo, options.keys)
        small, large = options.data / "files-10", options.data / "files-100000"
        hundred = options.data / "files-100"
        if wanted & {"startup", "scans"}:
            make_directory(small, 10, 10)
            make_directory(large, 100000, 100000)
        if "startup" in wanted:
            startup(scratch, binary, [("10 files", small), ("100,000 files", large)],
                    options.repetitions)
        if "scans" in wanted:
            scans(scratch, binary, [("10 files", small), ("100,000 files", large)])
        if "scroll" in wanted:
            make_directory(hundred, 100, 100)
            make_directory(large, 100000, 100000)
            scrolling(scratch, binary, [("100 files", hundred), ("100,000 files", large)],
                      options.keys)
        if "memory" in wanted:
            big = options.data / "sparse-4GiB"
            big.mkdir(parents=True, exist_ok=True)
            with open(big / "SPARSE.AIR", "wb") as sparse:
                sparse.truncate(4 << 30)
            small_file = options.data / "demo-file"
            small_file.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(options.demo / "DEMO4.AIR", small_file / "DEMO4.AIR")
            try:
                memory(scratch, binary, options.source,
                       [("DEMO4.AIR, 2600 bytes", small_file),
                        ("SPARSE.AIR, 4 GiB sparse", big)])
            finally:
                (big / "SPARSE.AIR").unlink()


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"terminal_figures: {failure}", file=sys.stderr)
        sys.exit(1)
