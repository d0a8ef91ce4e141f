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

. "$here/../lib/pair.sh"

cp_once() { seconds cp -a "$1" "$work/out_cp"; }
xcopy_once() {
    printf 'XCOPY %s\\*.* %s /e /R /Y\r\n' "$1" "$work/out_x" > "$work/copy.cmd"
    seconds "$cmd" "$work/copy.cmd"
}

for set in small large; do
    cat "$work/$set"/*/* > /dev/null 2>&1 || cat "$work/$set"/* > /dev/null
    : > "$work/times"
    for run in 1 2 3 4 5; do
        rm -rf "$work/out_cp" "$work/out_x"
        pair "$run" cp_once xcopy_once "$work/$set" >> "$work/times"
    done
    diff -r "$work/$set" "$work/out_x" > /dev/null || { echo "$set: copy differs" >&2; exit 1; }
    best "$set" XCOPY "cp -a" "$work/times"
done
