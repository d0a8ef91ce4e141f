// The listing of a definition's backups, local or on an FTP server.
#include "backup/BackupHistory.h"

#include "backup/BackupArchive.h"
#include "backup/BackupNames.h"
#include "backup/RemoteCopy.h"
#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "ftp/RunSession.h"
#include "ftp/cFTP.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One listed name at the destination, local or remote.
struct Found {
    // The name alone, without its folder: classify() matches it against the definition's naming
    // rules.
    QString name;
    bool folder = false;
    QDateTime modified;
    qint64 size = 0;
};

// The day comes from the name and the time from the listing, only when both agree on the day. For
// example, a name dated 05032024 whose folder was written on 5 March at 14:10 gets 14:10, but one
// last written on 6 March gets 5 March at 00:00, so it still sorts on its named day.
QDateTime dated(const QDate& date, const QDateTime& modified) {
    // Two copies of one day keep the order of their times; the name gives the day.
    if (modified.date() == date)
        return modified;
    return QDateTime(date, QTime(0, 0));
}

// Appends `f` only when it fits the site's kind: CD takes folders with a dated name, RA takes
// dated names ending in .RAR, and RN takes the single archive named by given(). Any other name is
// dropped, and so is every name at a CR site. files stays -1 here, and the callers measure it
// afterwards.
void classify(const BackupSite& site, const Found& f, const QString& location, bool remote,
              QList<Backup>* out) {
    Backup b;
    b.name = f.name;
    b.location = location;
    b.remote = remote;
    b.size = f.size;
    b.modified = f.modified;
    if (site.tipo == QLatin1String("CD") && f.folder) {
        const QDate date = BackupNames::datedDate(site.stem, f.name, false);
        if (!date.isValid())
            return;
        b.kind = Backup::Kind::Dated;
        b.date = dated(date, f.modified);
    } else if (site.tipo == QLatin1String("RA") && !f.folder) {
        const QDate date = BackupNames::datedDate(site.stem, f.name, true);
        if (!date.isValid())
            return;
        b.kind = Backup::Kind::AutoRar;
        b.date = dated(date, f.modified);
    } else if (site.tipo == QLatin1String("RN") && !f.folder &&
               f.name.compare(BackupNames::given(site.stem, site.zipName) + QStringLiteral(".RAR"),
                              Qt::CaseInsensitive) == 0) {
        b.kind = Backup::Kind::NamedRar;
        // A named archive carries no date in its name, so its last write dates it.
        b.date = f.modified;
    } else {
        return;
    }
    out->append(b);
}

// Resets both totals before counting, so a Backup that arrives with files -1 always leaves with
// real numbers. An empty folder gives 0 files and 0 bytes. Only files are counted, at any depth
// and hidden ones included, and folders add nothing.
void measureFolder(const QString& path, Backup* b) {
    b->size = 0;
    b->files = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        b->size += it.fileInfo().size();
        ++b->files;
    }
}

QList<Backup> listLocal(const BackupSite& site, QString* error) {
    QList<Backup> out;
    const QString folder = PathResolver::resolve(site.folder());
    const QFileInfo info(folder);
    // The list comes back empty and `error` says why, which list() passes on to its caller.
    if (!info.isDir()) {
        *error = QStringLiteral("No se encuentra la carpeta de destino %1.")
                     .arg(QDir::toNativeSeparators(folder));
        return out;
    }
    // A CR site holds a single copy: the destination folder itself, dated by its last
    // modification.
    if (site.tipo == QLatin1String("CR")) {
        Backup b;
        b.name = QDir::toNativeSeparators(folder);
        b.location = folder;
        b.date = info.lastModified();
        measureFolder(folder, &b);
        out.append(b);
        return out;
    }
    const QDir dir(folder);
    for (const QFileInfo& e :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link is never taken for a backup: it could lead anywhere.
        if (e.isSymLink())
            continue;
        classify(site, {e.fileName(), e.isDir(), e.lastModified(), e.size()}, e.filePath(), false,
                 &out);
    }
    // Measuring comes after classification, so only recognised backups are walked or opened. A
    // dated folder counts its files. An archive keeps its listed size and counts the entries that
    // are not folders. A read error is ignored here, so a damaged archive counts what could be
    // read before it.
    for (Backup& b : out) {
        if (b.kind == Backup::Kind::Dated) {
            measureFolder(b.location, &b);
        } else {
            QString ignored;
            const QList<BackupEntry> entries = BackupHistory::contents(b, b.location, &ignored);
            b.files = int(std::count_if(entries.cbegin(), entries.cend(), [](const BackupEntry& e) {
                return e.type != BackupEntry::Type::Folder;
            }));
        }
    }
    return out;
}

// A copied folder at a server is measured by walking it through the session.
void measureRemote(cFTP& ftp, Backup* b) {
    QList<BackupEntry> entries;
    QString ignored;
    if (!RemoteCopy::walk(ftp, b->location, &entries, &ignored))
        return;
    b->size = 0;
    b->files = 0;
    for (const BackupEntry& e : std::as_const(entries)) {
        if (e.type == BackupEntry::Type::Folder)
            continue;
        b->size += e.size;
        ++b->files;
        // The server keeps no time of its own for the folder: its newest file dates it.
        if (b->kind == Backup::Kind::Plain) {
            // An entry listed without a time has mtimeSec 0, so it only dates the copy until a
            // file with a real time replaces it.
            const QDateTime written = QDateTime::fromSecsSinceEpoch(e.mtimeSec);
            if (!b->date.isValid() || written > b->date)
                b->date = written;
        }
    }
}

QList<Backup> listRemote(const BackupSite& site, QString* error, TrustPolicy trust) {
    QList<Backup> out;
    cFTP ftp;
    if (!RunSession::open(ftp, ServerAddress::parse(site.server), site.user, site.password, trust,
                          error))
        return out;
    // Without a destino the listing happens in whatever folder the login lands in.
    if (!site.destino.isEmpty() && !ftp.SetFTPDirectory(site.destino)) {
        *error = ftp.GetLastErrorMessage();
        return out;
    }
    // This absolute path is the base of every location built below, so later walks and downloads
    // do not depend on the current folder.
    const QString folder = ftp.GetFTPDirectory();
    if (folder.isEmpty()) {
        *error = ftp.GetLastErrorMessage();
        return out;
    }
    if (site.tipo == QLatin1String("CR")) {
        Backup b;
        b.name = folder;
        b.location = folder;
        b.remote = true;
        measureRemote(ftp, &b);
        out.append(b);
        ftp.CloseConnection();
        return out;
    }
    const cDirList* listing = ftp.GetDirectoryListing(QStringLiteral("*"));
    // A null listing with no error code is an empty folder, not a failure.
    if (!listing && ftp.GetLastErrorCode() != 0) {
        *error = ftp.GetLastErrorMessage();
        return out;
    }
    if (listing)
        for (const cDirItem& item : *listing)
            classify(site, {item.Filename, item.Directory, item.LastWriteTime, item.FileSize},
                     RemoteCopy::join(folder, item.Filename), true, &out);
    // Archives at a server keep files at -1, since they are never fetched to be counted.
    for (Backup& b : out)
        if (b.kind == Backup::Kind::Dated)
            measureRemote(ftp, &b);
    ftp.CloseConnection();
    return out;
}

} // namespace

// Throws CatalogueError if Definicion::load cannot read the header.
BackupSite BackupSite::of(const QString& nombre) {
    const Definicion d = Definicion::load(nombre);
    BackupSite s;
    s.nombre = nombre;
    s.stem = DefinitionFiles::stemOf(nombre);
    // The type is trimmed and upper-cased, so " cd" counts as CD. A blank type counts as RA.
    s.tipo = d.TipoCopia.trimmed().toUpper();
    if (s.tipo.isEmpty())
        s.tipo = QStringLiteral("RA");
    s.destino = d.Destino;
    s.zipName = d.ZipName;
    s.ftp = Definicion::isYes(d.UsaFtp);
    s.server = d.ServerRed;
    s.user = d.UserRed;
    s.password = d.PassRed;
    return s;
}

QString BackupSite::folder() const {
    return BackupNames::localFolder(destino);
}

namespace BackupHistory {

QList<Backup> list(const BackupSite& site, QString* error, TrustPolicy trust) {
    error->clear();
    // Every kind goes up to a server when the definition uses one: copied folders as well as
    // archives are then listed there, and the local disk is not looked at.
    QList<Backup> out = site.ftp ? listRemote(site, error, trust) : listLocal(site, error);
    // stable_sort keeps the listing order among equal dates.
    std::stable_sort(out.begin(), out.end(),
                     [](const Backup& a, const Backup& b) { return a.date > b.date; });
    return out;
}

QString kindText(Backup::Kind kind) {
    switch (kind) {
    case Backup::Kind::Plain:
        return QStringLiteral("Copia de datos");
    case Backup::Kind::Dated:
        return QStringLiteral("Carpeta con fecha");
    case Backup::Kind::AutoRar:
        return QStringLiteral("RAR automático");
    case Backup::Kind::NamedRar:
        return QStringLiteral("RAR");
    }
    // Reached only for a value outside the enum.
    return {};
}

QList<BackupEntry> contents(const Backup& backup, const QString& path, QString* error) {
    QList<BackupEntry> out;
    error->clear();
    if (backup.isArchive()) {
        BackupArchive archive;
        if (!archive.open(path)) {
            *error = archive.errorString();
            return out;
        }
        BackupEntry e;
        while (archive.next(&e))
            out.append(e);
        *error = archive.errorString();
        return out;
    }
    const QDir root(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString full = it.next();
        // lstat judges a link itself and does not follow it. A name that vanished after being
        // listed is skipped.
        struct stat st {};
        if (::lstat(QFile::encodeName(full).constData(), &st) != 0)
            continue;
        BackupEntry e;
        e.path = root.relativeFilePath(full);
        // Only regular files carry a size; folders, links and other entries report 0.
        e.size = S_ISREG(st.st_mode) ? st.st_size : 0;
        e.mtimeSec = st.st_mtim.tv_sec;
        e.mtimeNsec = st.st_mtim.tv_nsec;
        e.hasMode = true;
        // 07777 keeps the permission, setuid, setgid and sticky bits, and drops the file type.
        e.mode = st.st_mode & 07777;
        e.uid = st.st_uid;
        if (S_ISDIR(st.st_mode)) {
            e.type = BackupEntry::Type::Folder;
        } else if (S_ISLNK(st.st_mode)) {
            e.type = BackupEntry::Type::Link;
            const QByteArray raw = QFile::encodeName(full);
            char buf[4096];
            // readlink adds no terminating NUL, so exactly n bytes are decoded.
            const ssize_t n = ::readlink(raw.constData(), buf, sizeof buf);
            if (n >= 0)
                e.linkTarget = QFile::decodeName(QByteArray(buf, int(n)));
        } else if (!S_ISREG(st.st_mode)) {
            // Devices, pipes and sockets become Other; a regular file keeps the default File.
            e.type = BackupEntry::Type::Other;
        }
        out.append(e);
    }
    return out;
}

} // namespace BackupHistory
