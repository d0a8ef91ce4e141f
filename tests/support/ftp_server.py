#!/usr/bin/python3
"""A small FTP server for the tests, on pyftpdlib.

Listens on 127.0.0.1 (port 0 picks a free one), serves one virtual user whose home is the
root folder, and prints "PORT <n>" on standard output once it accepts connections.

Options for the server kinds the client must cope with:
  --dos-list            answer LIST in the DOS (IIS) format instead of the Unix one
  --no-mlsd             offer neither MLSD nor MLST (FEAT then omits them)
  --die-after-upload N  end the whole server process once a data channel has received
                        more than N bytes, as a server that goes away mid-transfer
  --break-listing N     answer MLSD or LIST with its first N entries, then end the whole
                        server process before the listing is complete
  --size-offset N       answer SIZE with the file's size plus N, as a server that stored
                        something else than it was sent
  --xcrc MODE           offer XCRC (in FEAT too), answering with the file's CRC-32 ("right")
                        or with another one ("wrong")
"""

import argparse
import logging
import os
import sys
import time
import zlib

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


class PartialProducer(object):
    """Hands out the first entries of a listing, then leaves the rest to `after`."""

    def __init__(self, data, after):
        self.data = data
        self.after = after
        self.given = False

    def more(self):
        if not self.given:
            self.given = True
            return self.data
        self.after()


def dos_stamp(st):
    stamp = time.gmtime(st.st_mtime)
    hour = stamp.tm_hour % 12 or 12
    ampm = "AM" if stamp.tm_hour < 12 else "PM"
    when = "%02d-%02d-%02d  %02d:%02d%s" % (
        stamp.tm_mon, stamp.tm_mday, stamp.tm_year % 100, hour, stamp.tm_min, ampm)
    return when


class DosFS(AbstractedFS):
    """Lists folders the way Windows FTP servers do."""

    def format_list(self, basedir, listing, ignore_err=True):
        for basename in listing:
            path = os.path.join(basedir, basename)
            try:
                st = self.lstat(path)
            except OSError:
                if ignore_err:
                    continue
                raise
            when = dos_stamp(st)
            if self.isdir(path):
                middle = "%-20s" % "<DIR>"
                line = "%s       %s %s\r\n" % (when, middle, basename)
            else:
                line = "%s %20d %s\r\n" % (when, st.st_size, basename)
            yield line.encode("utf8", self.cmd_channel.unicode_errors)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--dos-list", action="store_true")
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--die-after-upload", type=int, default=-1)
    parser.add_argument("--break-listing", type=int, default=-1)
    parser.add_argument("--stall-listing", type=int, default=-1)
    parser.add_argument("--size-offset", type=int, default=0)
    parser.add_argument("--xcrc", choices=("right", "wrong"))
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.banner = "tarvex test server ready."
    Handler.passive_ports = None
    if args.dos_list:
        Handler.abstracted_fs = DosFS
    if args.no_mlsd:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items()
                              if k not in ("MLSD", "MLST")}

    if args.die_after_upload >= 0:
        limit = args.die_after_upload

        class DyingDTP(DTPHandler):
            def handle_read(self):
                DTPHandler.handle_read(self)
                if self.receive and self.tot_bytes_received > limit:
                    os._exit(3)

            handle_read_event = handle_read

        Handler.dtp_handler = DyingDTP

    if args.stall_listing >= 0:
        given = args.stall_listing

        def stall():
            """The whole server stops answering."""
            time.sleep(600)
            os._exit(3)

        def ftp_LIST(self, path):
            listing = sorted(self.fs.listdir(path))
            lines = list(self.fs.format_list(path, listing))[:given]
            self.push_dtp_data(PartialProducer(b"".join(lines), stall),
                               isproducer=True, cmd="LIST")
            return path

        Handler.ftp_LIST = ftp_LIST

    if args.break_listing >= 0:
        keep = args.break_listing

        def die():
            """The server dies mid-listing."""
            os._exit(3)

        def ftp_MLSD(self, path):
            listing = sorted(self.fs.listdir(path))
            perms = self.authorizer.get_perms(self.username)
            lines = list(self.fs.format_mlsx(path, listing, perms,
                                             self._current_facts))[:keep]
            self.push_dtp_data(PartialProducer(b"".join(lines), die),
                               isproducer=True, cmd="MLSD")
            return path

        def ftp_LIST(self, path):
            listing = sorted(self.fs.listdir(path))
            lines = list(self.fs.format_list(path, listing))[:keep]
            self.push_dtp_data(PartialProducer(b"".join(lines), die),
                               isproducer=True, cmd="LIST")
            return path

        Handler.ftp_MLSD = ftp_MLSD
        Handler.ftp_LIST = ftp_LIST

    if args.size_offset:
        offset = args.size_offset

        def ftp_SIZE(self, path):
            self.respond("213 %d" % (self.fs.getsize(path) + offset))

        Handler.ftp_SIZE = ftp_SIZE

    if args.xcrc:
        flip = 0 if args.xcrc == "right" else 1
        Handler.proto_cmds = dict(Handler.proto_cmds)
        Handler.proto_cmds["XCRC"] = {"perm": "r", "auth": True, "arg": True,
                                      "help": "Syntax: XCRC <SP> file-name (CRC-32)."}
        plain_init = Handler.__init__

        def init(self, *a, **k):
            plain_init(self, *a, **k)
            self._extra_feats.append("XCRC")

        def ftp_XCRC(self, line):
            # The handler hands the name over already turned into a path of ours.
            with open(line, "rb") as f:
                crc = zlib.crc32(f.read()) ^ flip
            self.respond("250 %08X" % crc)

        Handler.__init__ = init
        Handler.ftp_XCRC = ftp_XCRC

    server = FTPServer(("127.0.0.1", args.port), Handler)
    server.max_cons = 64
    port = server.socket.getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
