// Refuses a run whose destination disk is not there.
#include "run/DestinationCheck.h"

#include "platform/MountTable.h"
#include "run/DestinationPath.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace DestinationCheck {

namespace {

QString absoluteClean(const QString& destino) {
    return QDir::cleanPath(QDir(QDir::rootPath()).absoluteFilePath(PathResolver::native(destino)));
}

// Where the destination's files would land: a link to a folder of an unplugged disk leads
// to the bare folder the disk is mounted on, and is judged as that folder.
QString followedPath(const QString& destino) {
    return DestinationPath::followed(absoluteClean(destino));
}

// The mount folder a path lies in, or an empty text: the deepest of the conventional ones
// (the child of a mount parent on the way to the path) and those of the system's table. The
// path has its links followed, so the places are followed too: a table naming
// /home/u/disco where /home is a link still names the folder the path leads to.
QString mountFolderOf(const QString& path, const Places& places) {
    QString folder;
    const auto consider = [&](const QString& candidate) {
        if (MountTable::within(path, candidate) && candidate.size() > folder.size())
            folder = candidate;
    };
    for (const QString& parent : places.mountParents) {
        const QString clean = DestinationPath::followed(QDir::cleanPath(parent));
        if (!MountTable::within(path, clean) || path == clean)
            continue;
        const qsizetype end = path.indexOf(QLatin1Char('/'), clean.size() + 1);
        consider(end < 0 ? path : path.left(end));
    }
    for (const QString& point : MountTable::fstabPoints(places.fstab))
        consider(DestinationPath::followed(point));
    return folder;
}

} // namespace

namespace {
std::optional<Places> testPlaces;
} // namespace

void usePlacesForTests(const Places* places) {
    testPlaces = places ? std::optional<Places>(*places) : std::nullopt;
}

Places systemPlaces() {
    if (testPlaces)
        return *testPlaces;
    Places places;
    places.mountParents << QStringLiteral("/media") << QStringLiteral("/mnt");
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty() && !user.contains(QLatin1Char('/')))
        places.mountParents << QStringLiteral("/run/media/") + user;
    places.fstab = QStringLiteral("/etc/fstab");
    places.mountInfo = QStringLiteral("/proc/self/mountinfo");
    return places;
}

FileSystem fileSystemOf(const QString& folder, const Places& places) {
    FileSystem fs;
    // Matched without regard to case, as every open is, and through its links.
    QString path = followedPath(folder);
    while (!QFileInfo(path).isDir() && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    fs.nearest = path;
    const QString real = QFileInfo(path).canonicalFilePath();
    const MountTable::Mount mount =
        MountTable::current(places.mountInfo).holding(real.isEmpty() ? path : real);
    fs.mountPoint = mount.point;
    fs.device = mount.source;
    return fs;
}

QString refusal(const QString& destino, const LastGoodRun& last, const Places& places) {
    if (destino.trimmed().isEmpty())
        return {};
    const QString path = followedPath(destino);
    const FileSystem fs = fileSystemOf(destino, places);
    const QString shown = QDir::toNativeSeparators(destino);
    const QString folder = mountFolderOf(path, places);
    // Mounted there, the file system holding the destination is that folder's or one below.
    if (!folder.isEmpty() && !MountTable::within(fs.mountPoint, folder))
        return QStringLiteral("El destino %1 no está montado: no hay ningún disco montado en %2, "
                              "y la copia llenaría el disco del sistema. No se ha escrito nada.")
            .arg(shown, folder);
    const bool missing = fs.nearest != path;
    if (missing && !last.mountPoint.isEmpty() && last.destino == destino &&
        (fs.mountPoint != last.mountPoint || fs.device != last.device))
        return QStringLiteral("El destino %1 no está montado: no existe, y la carpeta %2 que lo "
                              "contendría está en otro sistema de archivos (%3 en %4) que el de "
                              "la última copia correcta (%5 en %6). No se ha escrito nada.")
            .arg(shown, fs.nearest, fs.device, fs.mountPoint, last.device, last.mountPoint);
    return {};
}

} // namespace DestinationCheck
