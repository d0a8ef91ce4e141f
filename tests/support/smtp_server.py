"""A small SMTP server for the tests, on 127.0.0.1 and a free port.

It requires AUTH (PLAIN or LOGIN) without TLS, or offers no AUTH at all with --no-auth, and
saves every accepted message to --dir as N.eml (the bytes as received) with N.json beside
it (envelope and login). Every AUTH command that reaches the server is appended to
auth.log, so a test can tell whether a client tried to log in. Prints "PORT n" once it
listens.
"""

import argparse
import asyncio
import json
import logging
import os
import signal
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

warnings.filterwarnings("ignore")
logging.getLogger("mail.log").setLevel(logging.CRITICAL)


class Handler:
    def __init__(self, folder, reject):
        self.folder = folder
        self.reject = {r.lower() for r in reject}
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.reject:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        login = getattr(session.auth_data, "login", None)
        if isinstance(login, bytes):
            login = login.decode("utf-8", "replace")
        meta = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": login,
        }
        # Written under temporary names first, so a reader never sees half a message.
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json.part", "w", encoding="utf-8") as f:
            json.dump(meta, f)
        os.replace(base + ".json.part", base + ".json")
        os.replace(base + ".eml.part", base + ".eml")
        return "250 OK"


class RecordingSMTP(SMTP):
    auth_log = None

    async def smtp_AUTH(self, arg):
        with open(self.auth_log, "a", encoding="utf-8") as f:
            f.write((arg.split() or [""])[0] + "\n")
        return await super().smtp_AUTH(arg)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--no-auth", action="store_true")
    parser.add_argument("--reject", action="append", default=[])
    args = parser.parse_args()

    RecordingSMTP.auth_log = os.path.join(args.dir, "auth.log")
    handler = Handler(args.dir, args.reject)
    user = args.user.encode("utf-8")
    password = args.password.encode("utf-8")

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user
              and auth_data.password == password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    def factory():
        if args.no_auth:
            # Without TLS aiosmtpd then advertises no AUTH and refuses the command.
            return RecordingSMTP(handler, hostname="prueba.test", auth_require_tls=True)
        return RecordingSMTP(handler, hostname="prueba.test", authenticator=authenticator,
                             auth_required=True, auth_require_tls=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
