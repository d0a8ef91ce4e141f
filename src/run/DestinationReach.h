#pragma once

#include <QString>

// Whether a definition's FTP server can be reached now, for the catch-up, which waits for it
// instead of failing its run: it is out of reach while it does not greet a connection within a
// few seconds. (A folder destination waits on the rule its run refuses by, RunGuard's.)
namespace DestinationReach {
// Empty when the server can be reached; else why not, in the operator's words. `server` as the
// header holds it: "HOST" or "HOST:PORT" (21 when none).
QString whyNotServer(const QString& server, int timeoutMs = 5000);
} // namespace DestinationReach
