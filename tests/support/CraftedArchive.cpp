// Archives made by hand for the restore's tests.
#include "support/CraftedArchive.h"

#include <QProcess>
#include <QtDebug>

namespace {

// Python that opens the tar named by the script's first argument and defines add(), so a caller's
// lines only list entries; tar() appends those lines and the close. Every entry gets the same
// fixed mtime, so entry times do not depend on when the test runs.
const QString kTarPrelude = QStringLiteral(
    "import io, sys, tarfile\n"
    "t = tarfile.open(sys.argv[1], 'w', format=tarfile.PAX_FORMAT)\n"
    "def add(name, data=b'', kind=tarfile.REGTYPE, link='', mode=0o644, uid=0):\n"
    "    i = tarfile.TarInfo(name); i.type = kind; i.linkname = link; i.size = len(data)\n"
    "    i.mode = mode; i.uid = uid; i.mtime = 1680674828\n"
    "    t.addfile(i, io.BytesIO(data) if data else None)\n"
    "D, L, H = tarfile.DIRTYPE, tarfile.SYMTYPE, tarfile.LNKTYPE\n");

// RAR 5 blocks: a CRC-32 of the header, its size and its fields, as variable-length integers.
const QString kFirstVolume = QStringLiteral(
    "import struct, sys, zlib\n"
    "def vint(n):\n"
    "    out = bytearray()\n"
    "    while True:\n"
    "        b = n & 0x7f; n >>= 7\n"
    "        if n: out.append(b | 0x80)\n"
    "        else: out.append(b); return bytes(out)\n"
    "def block(body):\n"
    "    size = vint(len(body))\n"
    "    return struct.pack('<I', zlib.crc32(size + body)) + size + body\n"
    "declared = int(sys.argv[2]); part = (bytes(range(256)) * 4)[:1000]; name = b'grande.bin'\n"
    "main = vint(1) + vint(0) + vint(0x0001)\n"                     // a volume
    "head = (vint(2) + vint(0x0002 | 0x0010) + vint(len(part)) +\n" // data, continued after
    "        vint(0x0002) + vint(declared) + vint(0o100644) + struct.pack('<I', 1680674828) +\n"
    "        vint(0) + vint(1) + vint(len(name)) + name)\n"
    "end = vint(5) + vint(0) + vint(0x0001)\n" // more volumes follow
    "open(sys.argv[1], 'wb').write(b'Rar!\\x1a\\x07\\x01\\x00' + block(main) + block(head) +\n"
    "                              part + block(end))\n");

} // namespace

// Waits at most 60 seconds. A child that times out, crashes or exits with a nonzero code counts as
// a failure, and its error output goes into the warning so that a failing test shows why.
bool CraftedArchive::run(const QString& program, const QStringList& args, const QString& folder) {
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    qWarning().noquote() << program << args.join(QLatin1Char(' '))
                         << QString::fromUtf8(p.readAllStandardError());
    return false;
}

// The whole script goes to python3 through -c, so `path` arrives as sys.argv[1]. `lines` must be
// top-level Python statements, since they are pasted between the prelude and t.close().
bool CraftedArchive::tar(const QString& path, const QString& lines) {
    return run(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), kTarPrelude + lines + QStringLiteral("t.close()\n"), path});
}

// The declared size is passed as a decimal argument that the script reads as sys.argv[2], so a
// test can declare far more bytes than this volume holds.
bool CraftedArchive::firstVolume(const QString& path, qint64 declared) {
    return run(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), kFirstVolume, path, QString::number(declared)});
}
