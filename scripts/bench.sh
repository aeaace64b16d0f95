#!/usr/bin/env bash
# Benchmarks of a hatch, measured side by side in one run:
#   1. hatching a cached 1 GiB file against `cat FILE > /dev/null` (goal: ratio <= 1.10);
#   2. the CRC-32 throughput of every kernel this CPU runs;
#   3. the whole-process time of hatching a 1 KiB file against `cat` of it (goal: <= 1.0).
# Usage: scripts/bench.sh BUILD_DIR   (an optimised build; `make bench` passes build/)
# The big file lives under /tmp and is removed on the way out. When build/bin/gostrel is
# missing, the hatch is stood in for by FileCrc32 through hatch_bench (said so in the output).
set -euo pipefail

build=${1:-build}
bin=$(cd "$build/bin" && pwd)
bench=$bin/hatch_bench
gostrel=$bin/gostrel
big_size=$((1024 * 1024 * 1024))
big_rounds=${BIG_ROUNDS:-5}
small_runs=${SMALL_RUNS:-300}

if [ ! -x "$bench" ]; then
    echo "bench: $bench is missing; build $build first" >&2
    exit 1
fi

work=$(mktemp -d /tmp/hatch-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/NETMAIL" "$work/TIC"
"$bench" gostrelfile "$work/BENCH.KX"
"$bench" mkfile "$work/big.bin" "$big_size"
"$bench" mkfile "$work/small.bin" 1024

if [ -x "$gostrel" ]; then
    hatcher="gostrel"
    hatch() { (cd "$work" && exec "$gostrel" BENCH "$1" >/dev/null); }
else
    hatcher="FileCrc32 via hatch_bench (no $gostrel built)"
    hatch() { "$bench" filecrc "$1" >/dev/null; }
fi
# Each hatch starts from empty directories, so every run writes 1.MSG and the clock's TIC name.
clean() { rm -f "$work"/NETMAIL/* "$work"/TIC/*; }

# Runs "$@" and sets `elapsed` to its wall time in microseconds. The shell's own clock is read
# without forking, so both sides pay the same fork and exec and nothing else.
time_us() {
    local start=$EPOCHREALTIME
    "$@"
    local end=$EPOCHREALTIME
    elapsed=$((${end/[.,]/} - ${start/[.,]/}))
}

cat_file() { cat "$1" >/dev/null; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.3f ms", us / 1000 }'; }

echo "== Hatching a cached 1 GiB file ($hatcher) against cat"
cat_file "$work/big.bin"  # into the page cache
hatch "$work/big.bin"
clean
best_cat=
best_hatch=
for ((round = 1; round <= big_rounds; round++)); do
    time_us cat_file "$work/big.bin"
    t_cat=$elapsed
    time_us hatch "$work/big.bin"
    t_hatch=$elapsed
    clean
    echo "  round $round: cat $(ms "$t_cat"), hatch $(ms "$t_hatch")"
    if [ -z "$best_cat" ] || [ "$t_cat" -lt "$best_cat" ]; then best_cat=$t_cat; fi
    if [ -z "$best_hatch" ] || [ "$t_hatch" -lt "$best_hatch" ]; then best_hatch=$t_hatch; fi
done
echo "  best: cat $(ms "$best_cat"), hatch $(ms "$best_hatch")," \
     "ratio $(ratio "$best_hatch" "$best_cat") (goal <= 1.10)"
rm -f "$work/big.bin"

echo
echo "== CRC-32 kernels"
"$bench" kernels | sed 's/^/  /'

echo
echo "== Whole process: hatching a 1 KiB file ($hatcher) against cat"
if command -v hyperfine >/dev/null 2>&1; then
    if [ "$hatcher" = gostrel ]; then
        hatch_cmd="$gostrel BENCH small.bin"
    else
        hatch_cmd="$bench filecrc $work/small.bin"
    fi
    (cd "$work" && hyperfine -N --warmup 20 --runs "$small_runs" \
        --prepare "rm -f $work/NETMAIL/1.MSG $work/TIC/KX*" \
        --export-json "$work/small.json" "$hatch_cmd" "cat small.bin") | sed 's/^/  /'
    read -r mean_hatch mean_cat < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(int(r[0]["mean"] * 1e6), int(r[1]["mean"] * 1e6))' "$work/small.json")
else
    total_cat=0
    total_hatch=0
    for ((i = 0; i < 20; i++)); do cat_file "$work/small.bin"; hatch "$work/small.bin"; clean; done
    for ((i = 0; i < small_runs; i++)); do
        time_us cat_file "$work/small.bin"
        total_cat=$((total_cat + elapsed))
        time_us hatch "$work/small.bin"
        total_hatch=$((total_hatch + elapsed))
        clean
    done
    mean_cat=$((total_cat / small_runs))
    mean_hatch=$((total_hatch / small_runs))
    echo "  (no hyperfine: $small_runs runs each, timed by the shell; fork and exec count on both sides)"
fi
echo "  mean: cat $(ms "$mean_cat"), hatch $(ms "$mean_hatch")," \
     "ratio $(ratio "$mean_hatch" "$mean_cat") (goal <= 1.0)"
