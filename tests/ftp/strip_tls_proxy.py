"""A man in the middle for tests: relays FTP control connections from 127.0.0.1 to a server,
byte for byte while the file MODE holds "pass", and while it holds "strip" line by line with
TLS taken out: AUTH is answered 502 without reaching the server, and AUTH lines are cut from
the server's FEAT reply. Everything the clients send is appended to the file LOG.

    python3 strip_tls_proxy.py TARGET_PORT MODE LOG     (prints the port it listens on)
"""
import socket
import sys
import threading

target_port, mode_file, log_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
log_lock = threading.Lock()


def record(data):
    with log_lock, open(log_file, "ab") as log:
        log.write(data)


def pump(source, sink, log):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if log:
                record(data)
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def strip_server_lines(server, client):
    try:
        for line in server.makefile("rb"):
            if line.lstrip().upper().startswith(b"AUTH "):
                continue
            client.sendall(line)
    except OSError:
        pass
    client.close()


def handle(client):
    with open(mode_file) as f:
        strip = f.read().strip() == "strip"
    server = socket.create_connection(("127.0.0.1", target_port))
    if not strip:
        threading.Thread(target=pump, args=(server, client, False), daemon=True).start()
        pump(client, server, True)
        return
    threading.Thread(target=strip_server_lines, args=(server, client), daemon=True).start()
    try:
        for line in client.makefile("rb"):
            record(line)
            if line.upper().startswith(b"AUTH"):
                client.sendall(b"502 Command not implemented.\r\n")
                continue
            server.sendall(line)
    except OSError:
        pass
    server.close()


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print(listener.getsockname()[1], flush=True)
while True:
    connection, _ = listener.accept()
    threading.Thread(target=handle, args=(connection,), daemon=True).start()
