#!/bin/sh
# RAR of tarvex-cmd (our RAR 5 store writer) against `bsdtar -cf` (tar, no compression)
# on the same data, in one run, as a paired ratio.
# Usage: bench/rar/bench_rar.sh BUILD_DIR [WORK_DIR]
#   ROUNDS=7      rounds per data set
#   SETS="small large"
#   OUT=DIR       where both archives are written (default WORK_DIR). On a slow or shared
#                 disk the write-back of the gigabyte written in each round swamps both
#                 writers; OUT=/dev/shm times the writers themselves.
# Data: 20,000 small files in 200 folders, and 1 GB in 8 large files, written once and read
# warm. Each round times both writers one after the other, the order alternating between
# rounds; the figure is the median of the per-round ratios (ours / bsdtar), which holds on a
# shared, noisy machine where the best time of each side does not. Goals: small 0.35 or less
# (the walk, and the opening and closing of files, on a second worker), large 1.0 or less.
# No `rar` may be on PATH, or it would be measured instead.
set -eu
build=${1:?usage: $0 BUILD_DIR [WORK_DIR]}
rounds=${ROUNDS:-7}
sets=${SETS:-small large}
cmd="$build/src/tarvex-cmd"
[ -x "$cmd" ] || { echo "no tarvex-cmd in $build/src" >&2; exit 1; }
if command -v rar > /dev/null; then echo "a rar program is on PATH; remove it" >&2; exit 1; fi
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/bench_rar.XXXXXX")
out=$(mktemp -d "${OUT:-$work}/bench_rar_out.XXXXXX")
trap 'rm -rf "$work" "$out"' EXIT
here=$(dirname "$0")

. "$here/../lib/pair.sh"
for set in $sets; do python3 "$here/../copy/make_data.py" "$set" "$work/$set"; done
# Written back once here: a sync before every run would time the disk's backlog instead.
sync
machine

# Wall time of a command in seconds, its output dropped.
seconds() {
    t0=$(date +%s.%N)
    "$@" > /dev/null
    t1=$(date +%s.%N)
    echo "$t0 $t1" | awk '{ printf "%.4f\n", $2 - $1 }'
}
tar_once() { seconds bsdtar -cf "$out/out.tar" -C "$work" "$1"; }
rar_once() {
    printf '%s\\*.*\r\n' "$work/$1" > "$work/list.lst"
    printf 'CD %s\r\nRAR a -r %s @list.lst\r\n' "$work" "$out/out.rar" > "$work/rar.cmd"
    seconds "$cmd" "$work/rar.cmd"
}

for set in $sets; do
    cat "$work/$set"/*/* > /dev/null 2>&1 || cat "$work/$set"/* > /dev/null
    : > "$work/times"
    round=1
    while [ "$round" -le "$rounds" ]; do
        rm -f "$out/out.tar" "$out/out.rar"
        if [ $((round % 2)) -eq 1 ]; then
            ref=$(tar_once "$set"); ours=$(rar_once "$set")
        else
            ours=$(rar_once "$set"); ref=$(tar_once "$set")
        fi
        echo "$ref $ours" >> "$work/times"
        round=$((round + 1))
    done
    bsdtar -tf "$out/out.rar" > /dev/null || { echo "$set: archive unreadable" >&2; exit 1; }
    median_ratio "$set" RAR "bsdtar -cf" "$work/times"
done
