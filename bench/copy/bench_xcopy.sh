#!/bin/sh
# XCOPY of tarvex-cmd against `cp -a` on the same data, in one run, as a paired ratio.
# Usage: bench/copy/bench_xcopy.sh BUILD_DIR [WORK_DIR]
#   ROUNDS=7          rounds per data set
#   SETS="small big"  small: 20,000 files of 1-8 KiB in 200 folders; big: 4 files of 256 MiB;
#                     large: 8 files of 128 MiB
#   CPUS=0            run both copies on these CPUs only (taskset -c), e.g. a one-core run
# Data is written once and read warm. Each round times both copies one after the other, the
# order alternating between rounds; the figure is the median of the per-round ratios.
# Goals: small 0.55 or less on two cores, big 1.0 or less, and 1.1 or less on one core.
set -eu
build=${1:?usage: $0 BUILD_DIR [WORK_DIR]}
rounds=${ROUNDS:-7}
sets=${SETS:-small big}
cmd="$build/src/tarvex-cmd"
[ -x "$cmd" ] || { echo "no tarvex-cmd in $build/src" >&2; exit 1; }
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/bench_xcopy.XXXXXX")
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")
. "$here/../lib/pair.sh"
pin=""
[ -n "${CPUS:-}" ] && pin="taskset -c $CPUS"

for set in $sets; do python3 "$here/make_data.py" "$set" "$work/$set"; done
sync
machine_now=$($pin sh -c ". '$here/../lib/pair.sh'; machine")
echo "$machine_now${CPUS:+   (taskset -c $CPUS)}"

cp_once() { seconds $pin cp -a "$1" "$work/out_cp"; }
xcopy_once() {
    printf 'XCOPY %s\\*.* %s /e /R /Y\r\n' "$1" "$work/out_x" > "$work/copy.cmd"
    seconds $pin "$cmd" "$work/copy.cmd"
}

for set in $sets; do
    cat "$work/$set"/*/* > /dev/null 2>&1 || cat "$work/$set"/* > /dev/null
    : > "$work/times"
    for run in $(seq 1 "$rounds"); do
        rm -rf "$work/out_cp" "$work/out_x"
        pair "$run" cp_once xcopy_once "$work/$set" >> "$work/times"
    done
    diff -r "$work/$set" "$work/out_x" > /dev/null || { echo "$set: copy differs" >&2; exit 1; }
    median_ratio "$set" XCOPY "cp -a" "$work/times"
done
