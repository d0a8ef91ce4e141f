#!/bin/sh
# FTP put of tarvex-cmd (ftp.exe over cFTP) against `curl -T`, same file, same local server,
# in one run. Usage: bench/ftp/put.sh BUILD_DIR [SIZE_MB]
# Each upload runs five times, alternating with the reference; the best times give the
# ratio (goal: 1.1 or less).
set -eu
build=${1:?usage: $0 BUILD_DIR [SIZE_MB]}
size_mb=${2:-200}
cmd="$build/src/tarvex-cmd"
[ -x "$cmd" ] || { echo "no tarvex-cmd in $build/src" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
server_py="$here/../../tests/support/ftp_server.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_ftp.XXXXXX")
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root" "$work/local"
head -c "$((size_mb * 1024 * 1024))" /dev/urandom > "$work/local/COPIA.RAR"

/usr/bin/python3 "$server_py" --user bench --password bench --root "$work/root" \
    > "$work/server.out" &
server_pid=$!
for _ in $(seq 50); do
    grep -q '^PORT ' "$work/server.out" 2>/dev/null && break
    sleep 0.1
done
port=$(awk '/^PORT /{print $2}' "$work/server.out")
[ -n "$port" ] || { echo "the FTP server did not start" >&2; exit 1; }

printf 'ftp\r\nopen 127.0.0.1:%s\r\nuser bench bench\r\nbinary \r\nput COPIA.RAR\r\nquit \r\n' \
    "$port" > "$work/local/x_comandos.txt"
printf 'CD %s\r\nftp.exe -n -i -s:x_comandos.txt\r\n' "$work/local" > "$work/put.cmd"

. "$here/../lib/pair.sh"

curl_once() {
    rm -f "$work/root/COPIA.RAR"
    seconds curl -s -T "$work/local/COPIA.RAR" "ftp://bench:bench@127.0.0.1:$port/COPIA.RAR"
}
put_once() {
    rm -f "$work/root/COPIA.RAR"
    seconds "$cmd" "$work/put.cmd"
}

: > "$work/times"
for run in 1 2 3 4 5; do
    pair "$run" curl_once put_once "" >> "$work/times"
    cmp -s "$work/local/COPIA.RAR" "$work/root/COPIA.RAR" || { echo "upload differs" >&2; exit 1; }
done
best "put ${size_mb} MB" tarvex-cmd "curl -T" "$work/times"
