#!/bin/sh
# RAR of tarvex-cmd (our RAR 5 store writer) against `bsdtar -cf` (tar, no compression)
# on the same data, in one run.
# Usage: bench/rar/bench_rar.sh BUILD_DIR [WORK_DIR]
# Data: 20,000 small files in 200 folders, and 1 GB in 8 large files. Each archive is made
# five times, alternating with the reference; the best times give the ratio (goal: 1.1
# or less). No `rar` may be on PATH, or it would be measured instead.
set -eu
build=${1:?usage: $0 BUILD_DIR [WORK_DIR]}
cmd="$build/src/tarvex-cmd"
[ -x "$cmd" ] || { echo "no tarvex-cmd in $build/src" >&2; exit 1; }
if command -v rar > /dev/null; then echo "a rar program is on PATH; remove it" >&2; exit 1; fi
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/bench_rar.XXXXXX")
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")

python3 "$here/../copy/make_data.py" small "$work/small"
python3 "$here/../copy/make_data.py" large "$work/large"

. "$here/../lib/pair.sh"

tar_once() { seconds bsdtar -cf "$work/out.tar" -C "$work" "$1"; }
rar_once() {
    printf '%s\\*.*\r\n' "$work/$1" > "$work/list.lst"
    printf 'CD %s\r\nRAR a -r out.rar @list.lst\r\n' "$work" > "$work/rar.cmd"
    seconds "$cmd" "$work/rar.cmd"
}

for set in small large; do
    cat "$work/$set"/*/* > /dev/null 2>&1 || cat "$work/$set"/* > /dev/null
    : > "$work/times"
    for run in 1 2 3 4 5; do
        rm -f "$work/out.tar" "$work/out.rar"
        pair "$run" tar_once rar_once "$set" >> "$work/times"
    done
    bsdtar -tf "$work/out.rar" > /dev/null || { echo "$set: archive unreadable" >&2; exit 1; }
    best "$set" RAR "bsdtar -cf" "$work/times"
done
