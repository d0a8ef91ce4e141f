#pragma once

#include <QString>

// Whether a definition's FTP or SFTP server can be reached now, for the catch-up, which waits
// for it instead of failing its run: it is out of reach while it does not greet a connection
// within a few seconds. (A folder destination waits on the rule its run refuses by, RunGuard's.)
namespace DestinationReach {
// Where the check connects to: the server field read as the session reads it (ServerAddress).
// An empty host when the text names no server.
struct Endpoint {
    QString host;
    int port = 0;
};
Endpoint endpoint(const QString& server);

// Empty when the server can be reached; else why not, in the operator's words. `server` as the
// header holds it ("HOST", "HOST:PORT", "[::1]:21", "sftp://HOST[:PORT]").
QString whyNotServer(const QString& server, int timeoutMs = 5000);
} // namespace DestinationReach
