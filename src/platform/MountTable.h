#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The file systems mounted now (the kernel's /proc/self/mountinfo) and the mount points the
// system table (/etc/fstab) promises, so that a run can tell a disk that is plugged in from the
// bare folder it is mounted on when it is not.
class MountTable {
public:
    struct Mount {
        QString point;  // where it is mounted, "/" separated, no trailing separator but for "/"
        QString type;   // "ext4", "tmpfs"...
        QString source; // the device or what stands for it ("/dev/sdb1", "tmpfs")
    };

    // The mounts of this process, read from `mountInfo` (the kernel's table by default).
    static MountTable current(const QString& mountInfo = QStringLiteral("/proc/self/mountinfo"));

    // The mount that holds `path` (an existing absolute path, without links): the one with the
    // longest mount point that is the path or one of its parents. The last of equal points
    // wins, since a later mount hides an earlier one.
    Mount holding(const QString& path) const;

    // The mount points a file system table names, in file order; "none", swap and the root
    // are not mount folders and are left out. A missing table names none.
    static QStringList fstabPoints(const QString& fstab);

    // Whether `path` is `folder` or lies inside it (both absolute and clean).
    static bool within(const QString& path, const QString& folder);

    const QList<Mount>& mounts() const { return mounts_; }

private:
    QList<Mount> mounts_;
};
