#pragma once

#include <QString>

struct Definicion;

// Whether a definition's destination can be reached now, for the catch-up, which waits for a
// removable disk, a network folder or an FTP server instead of failing its run. A simple rule:
// - a folder destination is out of reach while it is missing and lies under /media, /mnt or
//   /run/media, where removable disks and network folders are mounted (anywhere else the run
//   itself creates the folder);
// - an FTP server is out of reach while it does not greet a connection within a few seconds.
namespace DestinationReach {
// Empty when the destination can be reached; else why not, in the operator's words.
QString whyNot(const Definicion& d);
QString whyNotFolder(const QString& destino);
// `server` as the header holds it: "HOST" or "HOST:PORT" (21 when none).
QString whyNotServer(const QString& server, int timeoutMs = 5000);
} // namespace DestinationReach
