#!/bin/sh
# XCOPY of tarvex-cmd against `cp -a` on the same data, in one run.
# Usage: bench/copy/bench_xcopy.sh BUILD_DIR [WORK_DIR]
# Data: 20,000 small files in 200 folders, and 1 GB in 8 large files. Each copy runs five
# times, alternating with the reference; the best times give the ratio (goal: 1.1 or less).
set -eu
build=${1:?usage: $0 BUILD_DIR [WORK_DIR]}
cmd="$build/src/tarvex-cmd"
[ -x "$cmd" ] || { echo "no tarvex-cmd in $build/src" >&2; exit 1; }
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/bench_xcopy.XXXXXX")
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")

python3 "$here/make_data.py" small "$work/small"
python3 "$here/make_data.py" large "$work/large"

now() { date +%s.%N; }

# One timed run of each tool; prints "cp_seconds xcopy_seconds". The second writer of a run
# meets the first one's dirty pages being written back, so the order alternates by run.
cp_once() {
    sync
    t0=$(now); cp -a "$1" "$work/out_cp"; t1=$(now)
    echo "$t0 $t1" | awk '{ printf "%.4f\n", $2 - $1 }'
}
xcopy_once() {
    printf 'XCOPY %s\\*.* %s /e /R /Y\r\n' "$1" "$work/out_x" > "$work/copy.cmd"
    sync
    t0=$(now); "$cmd" "$work/copy.cmd" > /dev/null; t1=$(now)
    echo "$t0 $t1" | awk '{ printf "%.4f\n", $2 - $1 }'
}
once() {
    rm -rf "$work/out_cp" "$work/out_x"
    if [ $(($2 % 2)) -eq 1 ]; then
        a=$(cp_once "$1"); b=$(xcopy_once "$1")
    else
        b=$(xcopy_once "$1"); a=$(cp_once "$1")
    fi
    echo "$a $b"
}

for set in small large; do
    cat "$work/$set"/*/* > /dev/null 2>&1 || cat "$work/$set"/* > /dev/null
    : > "$work/times"
    for run in 1 2 3 4 5; do
        once "$work/$set" "$run" >> "$work/times"
    done
    diff -r "$work/$set" "$work/out_x" > /dev/null || { echo "$set: copy differs" >&2; exit 1; }
    awk -v set="$set" 'NR == 1 || $1 < ref { ref = $1 } NR == 1 || $2 < ours { ours = $2 }
        END { printf "%-6s XCOPY %.3f s   cp -a %.3f s   ratio %.2f\n", set, ours, ref, ours / ref }' "$work/times"
done
