/*
 * Fills the drive list box in two steps. The constructor shows the root at once, then reads the
 * mounted volumes on a worker through AsyncTask, filters them with pickable, and fills the box
 * when they arrive. Each read or setDrives raises request_, so a result that arrives after a newer
 * one is dropped. fill and showDriveOf set filling_ while they move the selection, so changed
 * fires only for the operator's picks.
 */
#include "editor/pages/DriveList.h"

#include "util/AsyncTask.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace {

const QString kRoot = QStringLiteral("/");

bool isPseudoFileSystem(const QString& type) {
    static const QSet<QString> pseudo{
        QStringLiteral("proc"),        QStringLiteral("sysfs"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("devpts"),      QStringLiteral("devtmpfs"),
        QStringLiteral("mqueue"),      QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),     QStringLiteral("securityfs"),
        QStringLiteral("pstore"),      QStringLiteral("bpf"),
        QStringLiteral("configfs"),    QStringLiteral("fusectl"),
        QStringLiteral("hugetlbfs"),   QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("ramfs"),
        QStringLiteral("tmpfs"),       QStringLiteral("overlay"),
        QStringLiteral("squashfs"),    QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs")};
    return pseudo.contains(type);
}

// The slash keeps a sibling with a longer name out: "/mntx" is not under "/mnt", while "/mnt"
// itself and "/mnt/usb" are.
bool isUnder(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Mounts the system makes for itself; a person backs up none of them directly.
bool isSystemPlace(const QString& root) {
    // Removable media under /run/media are checked first, because the /run prefix below would
    // otherwise drop them.
    if (isUnder(root, QStringLiteral("/run/media")))
        return false;
    static const char* const places[] = {
        "/proc", "/sys",     "/dev", "/run", "/var/lib/docker", "/var/lib/containers",
        "/snap", "/boot/efi"};
    for (const char* place : places)
        if (isUnder(root, QString::fromLatin1(place)))
            return true;
    return false;
}

bool isRemovable(const QString& root) {
    return isUnder(root, QStringLiteral("/media")) || isUnder(root, QStringLiteral("/run/media")) ||
           isUnder(root, QStringLiteral("/mnt"));
}

QString shown(const DriveList::Drive& d) {
    const QString root = QDir::toNativeSeparators(d.rootPath);
    // For example "/media/usb [COPIAS]", or just the root when the volume has no label.
    return d.label.isEmpty() ? root : root + QStringLiteral(" [") + d.label + QLatin1Char(']');
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    fill({Drive{kRoot, {}, {}, true}});
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            emit changed();
    });
    // The request number is taken before the read starts. A setDrives call in the meantime raises
    // request_, and the late result is then ignored.
    const quint64 request = ++request_;
    AsyncTask::run(
        this, [](AsyncTask::Task&) { return pickable(mounted()); },
        [this, request](const QList<Drive>& drives) {
            if (request == request_)
                fill(drives);
        });
}

QList<DriveList::Drive> DriveList::mounted() {
    QList<Drive> drives;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& v : volumes) {
        if (!v.isValid())
            continue;
        // folder records whether the root is a directory, so pickable can drop a bind mount of a
        // single file.
        drives.append({v.rootPath(), v.name(), QString::fromUtf8(v.fileSystemType()),
                       QFileInfo(v.rootPath()).isDir()});
    }
    return drives;
}

QList<DriveList::Drive> DriveList::pickable(const QList<Drive>& mounted) {
    Drive root{kRoot, {}, {}, true};
    QList<Drive> removable;
    QList<Drive> others;
    QSet<QString> seen;
    for (const Drive& d : mounted) {
        const QString path = QDir::cleanPath(d.rootPath);
        // The root is offered even when it is not listed, and the first listing of it gives its
        // label and type.
        if (path == kRoot) {
            // The root stays whatever it is made of (an overlay in a container).
            if (!seen.contains(path))
                root = Drive{kRoot, d.label, d.fileSystemType, true};
            seen.insert(path);
            continue;
        }
        // Non-folder mounts are skipped before being marked seen, so a later folder mount at the
        // same path can still be kept. Among folders, the first listing of a path wins.
        if (path.isEmpty() || seen.contains(path) || !d.folder ||
            isPseudoFileSystem(d.fileSystemType) || isSystemPlace(path))
            continue;
        seen.insert(path);
        Drive kept = d;
        kept.rootPath = path;
        (isRemovable(path) ? removable : others).append(kept);
    }
    const auto byPath = [](const Drive& a, const Drive& b) { return a.rootPath < b.rootPath; };
    std::sort(removable.begin(), removable.end(), byPath);
    std::sort(others.begin(), others.end(), byPath);
    return QList<Drive>{root} + removable + others;
}

void DriveList::setDrives(const QList<Drive>& drives) {
    ++request_;
    fill(drives);
}

void DriveList::fill(const QList<Drive>& drives) {
    // The choice is read before clear, which empties the current item. The volume holding holding_
    // wins over it, and index 0, the root, is the fallback.
    const QString chosen = drive();
    filling_ = true;
    clear();
    for (const Drive& d : drives)
        addItem(shown(d), d.rootPath);
    int keep = holding_.isEmpty() ? -1 : indexHolding(holding_);
    if (keep < 0)
        keep = findData(chosen);
    setCurrentIndex(keep >= 0 ? keep : 0);
    filling_ = false;
}

QString DriveList::drive() const {
    return currentData().toString();
}

int DriveList::indexHolding(const QString& path) const {
    const QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = QDir::cleanPath(itemData(i).toString());
        // The root needs its own test because isUnder would look for "//". Of all holders the
        // longest root wins, so "/media/usb/copias" picks "/media/usb" (10) over "/" (1).
        const bool holds = root == kRoot ? p.startsWith(kRoot) : isUnder(p, root);
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void DriveList::showDriveOf(const QString& path) {
    // The path is remembered even when no item holds it yet, so a list filled later by the worker
    // shows its volume.
    holding_ = path;
    const int best = indexHolding(path);
    if (best < 0 || best == currentIndex())
        return;
    filling_ = true;
    setCurrentIndex(best);
    filling_ = false;
}
