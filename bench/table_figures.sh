#!/usr/bin/env bash
# The figures of `veldanor table` over many files, printed, never asserted: one process listing
# a directory of 10,000 aircraft files beside one `veldanor get` per file for the same fields,
# and the peak resident size of table at 1,000 and at 10,000 files in each output form.
#
#   bench/table_figures.sh [--files N] [--repetitions N]
#
# Builds Release in build/figures. The files (synthetic, 2,600 bytes each, at all three
# layouts) are made once in build/figures/data/table-N and kept.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/ensure-packages.sh" cmake make g++ libncurses-dev nlohmann-json3-dev time
command -v python3 >/dev/null 2>&1 || "$here/tools/ensure-packages.sh" python3

files=10000
repetitions=3
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--repetitions N]" >&2; exit 2 ;;
  esac
done

build="$here/build/figures"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target veldanor >/dev/null

echo "== machine"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) threads"
echo "memory: $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
echo "system: $(. /etc/os-release && echo "$PRETTY_NAME"), $(uname -sr)"
echo "files: $(df -T "$build" | awk 'NR == 2 {print $2}') at $build/data"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

exec python3 - "$build/veldanor" "$build/data" "$files" "$repetitions" <<'PYTHON'
import os, random, statistics, struct, subprocess, sys, time

binary, data, files, repetitions = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def make_directory(count):
    path = os.path.join(data, "table-%d" % count)
    if os.path.isdir(path) and len(os.listdir(path)) == count:
        return path
    os.makedirs(path, exist_ok=True)
    rng = random.Random(count)
    for i in range(count):
        body = bytearray(rng.randbytes(2600))
        struct.pack_into("<h", body, 4, 3 + i % 3)
        with open(os.path.join(path, "P%05d.AIR" % i), "wb") as out:
            out.write(body)
    return path

def run(arguments):
    """Seconds of one process, its output thrown away."""
    start = time.perf_counter()
    status = subprocess.call(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit("%s: status %d" % (" ".join(arguments[:2]), status))
    return seconds

def peak_kib(arguments):
    """The peak resident size of one process, as GNU time reports it: a child forked from this
    interpreter would count the interpreter's own pages from before its exec."""
    report = subprocess.run(["/usr/bin/time", "-f", "%M"] + arguments,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            check=True).stderr
    return int(report.split()[-1])

def median_of(arguments):
    return statistics.median(run(arguments) for _ in range(repetitions))

# The fields table prints by default: every field that all planes share.
fields = [line.split()[0] for line in
          subprocess.run([binary, "fields"], capture_output=True, text=True,
                         check=True).stdout.splitlines()[1:] if line.split()[-1] == "all"]

directory = make_directory(files)
names = sorted(os.listdir(directory))
table = median_of([binary, "table", directory])
gets = []
for _ in range(repetitions):
    start = time.perf_counter()
    for name in names:
        run([binary, "get", os.path.join(directory, name)] + fields)
    gets.append(time.perf_counter() - start)
get = statistics.median(gets)

print("== %d files, the %d fields every plane shares (median of %d)" %
      (files, len(fields), repetitions))
print("%-34s %12s %12s" % ("", "total", "per file"))
print("%-34s %10.3f s %9.1f us" % ("one table process", table, table / files * 1e6))
print("%-34s %10.3f s %9.1f us" % ("one get process per file", get, get / files * 1e6))
print("%-34s %12.1f" % ("get per file / table", get / table))
print()

small = make_directory(files // 10)
print("== peak resident size of table (KiB)")
print("%-10s %12s %12s" % ("output", "%d files" % (files // 10), "%d files" % files))
for form in ([], ["--csv"], ["--json"]):
    sizes = [peak_kib([binary, "table"] + form + [path]) for path in (small, directory)]
    print("%-10s %12d %12d" % (form[0] if form else "aligned", sizes[0], sizes[1]))
PYTHON
