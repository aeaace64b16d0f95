#!/usr/bin/env bash
# Benchmarks of a hatch, each measured side by side with `cat` in one run (pairs in turns, so
# that a change in the machine's load falls on both sides alike):
#   1. hatching a cached 1 GiB file against `cat FILE > /dev/null` (goal: median ratio <= 0.75,
#      peak resident memory below 16 MiB);
#   2. the CRC-32 throughput of every kernel this CPU runs, next to memcpy on the same buffer;
#   3. the whole process, hatching a 1 KiB file against `cat` of it (goal: median ratio <= 0.90),
#      and the floor of that ratio: `true`, which does nothing, against cat;
#   4. the system calls of that small hatch next to cat's (when strace is installed);
#   5. the growth table: a hatch in a tree with 0, 1,000, 5,000 and 20,000 TIC files of the
#      clock's step, messages, or entries beside NETMAIL and TIC (in the working directory, which
#      holds the file hatched), both forms: median CPU ms and system calls per hatch (goal: at
#      most 3 times the empty tree's median, calls that do not grow beyond reading each directory
#      once);
#   6. 1,000 hatches in one clock step, their files staying, against 1,000 in an empty tree.
# Usage: scripts/bench.sh BUILD_DIR   (an optimised build; `make bench` passes build/)
#   BIG_PAIRS (default 15) and SMALL_PAIRS (default 400) set the number of pairs, GROWTH_RUNS
#   (default 15) the hatches per cell of the growth table, LOOP_HATCHES (default 1000) the loop.
# The growth runs freeze the clock by preloading libfaketime.
# The files live in a temporary directory under /tmp, removed on the way out. On a machine
# others use at the same time the figures spread: the load average is printed with them.
set -euo pipefail

build=${1:-build}
bin=$(cd "$build/bin" && pwd)
bench=$bin/hatch_bench
gostrel=$bin/gostrel
big_size=$((1024 * 1024 * 1024))
big_pairs=${BIG_PAIRS:-15}
small_pairs=${SMALL_PAIRS:-400}
growth_runs=${GROWTH_RUNS:-15}
loop_hatches=${LOOP_HATCHES:-1000}

for program in "$bench" "$gostrel"; do
    if [ ! -x "$program" ]; then
        echo "bench: $program is missing; build $build first (make bench does)" >&2
        exit 1
    fi
done

work=$(mktemp -d /tmp/hatch-bench.XXXXXX)
# The growth trees live under a short name: a host-form subject holds whole paths.
grow=$(mktemp -d /tmp/hg.XXXXXX)
trap 'rm -rf "$work" "$grow"' EXIT
mkdir -p "$work/NETMAIL" "$work/TIC"
"$bench" gostrelfile "$work/BENCH.KX"
"$bench" mkfile "$work/big.bin" "$big_size"
"$bench" mkfile "$work/small.bin" 1024

load() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"; }

echo "== $(load), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo
echo "== Hatching a cached 1 GiB file (gostrel) against cat, $big_pairs pairs"
cat "$work/big.bin" >/dev/null  # into the page cache
"$bench" pairs "$big_pairs" 0.75 "$work" big.bin "$gostrel" BENCH big.bin
rm -f "$work/big.bin"

echo
echo "== CRC-32 kernels next to memcpy on the same buffer"
"$bench" kernels | sed 's/^/  /'

echo
echo "== Whole process: hatching a 1 KiB file (gostrel) against cat, $small_pairs pairs"
"$bench" pairs "$small_pairs" 0.90 "$work" small.bin "$gostrel" BENCH small.bin

# The floor of that ratio: what starting any program linked to libc dynamically costs against
# cat (the hatch also creates two files, some 20 us each on ext4).
floor=$("$bench" pairs "$small_pairs" 0.90 "$work" small.bin true | sed -n 's/.*median ratio \([0-9.]*\).*/\1/p')
echo "  the floor: true (does nothing) against cat, median ratio $floor"

echo
echo "== System calls: hatching the 1 KiB file against cat of it (strace -f -c)"
if command -v strace >/dev/null 2>&1; then
    # strace -c prints a header, a dashed line, one row per call (calls in the fourth column),
    # another dashed line and the total.
    count() {
        (cd "$work" && strace -f -c -o "$work/strace.txt" "$@" >/dev/null)
        awk '$NF == "total" { print $4 }' "$work/strace.txt"
    }
    # The calls by name, most frequent first: "newfstatat 12, openat 9, ...".
    by_name() {
        awk 'NR > 2 && !/^-/ && $NF != "total" { print $NF, $4 }' "$work/strace.txt" |
            sort -k2,2nr -k1,1 |
            awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 } END { print "" }'
    }
    rm -f "$work"/NETMAIL/* "$work"/TIC/*
    hatch_calls=$(count "$gostrel" BENCH small.bin)
    hatch_names=$(by_name)
    cat_calls=$(count cat small.bin)
    cat_names=$(by_name)
    echo "  gostrel: $hatch_calls calls ($hatch_names)"
    echo "  cat:     $cat_calls calls ($cat_names)"
else
    echo "  strace is not installed (scripts/install-deps.sh installs it): no counts"
fi

echo
echo "== Growth: a hatch (frozen clock) with entries waiting, median CPU of $growth_runs hatches"
echo "   (x: against the empty tree) and the system calls of one, $(load)"
"$bench" growth "$growth_runs" "$grow" "$gostrel"

echo
echo "== $loop_hatches hatches in one clock step (their files stay) against $loop_hatches in an empty tree, $(load)"
"$bench" loop "$loop_hatches" "$grow" "$gostrel"

echo
echo "== $(load)"
