/*
 * Tests how DriveList chooses which mounted volumes to offer, first on fixed mount tables and then
 * on the machine running the test. Each pickable row feeds DriveList::pickable a list of Drive
 * values and compares only the root paths that come back, in order. thisSystem builds a real
 * DriveList widget. It checks that "/" is available at once, that the item count settles to what
 * pickable gives for DriveList::mounted(), and that showing the current drive emits no changed
 * signal.
 */
#include "editor/pages/DriveList.h"

#include <QSignalSpy>
#include <QTest>

using Drive = DriveList::Drive;
using Drives = QList<Drive>;

namespace {

// The helper takes the type before the label, but the brace list stores the label second and the
// type third, so the call order differs from the member order. The last member defaults to true;
// rows pass false for mounts that are single files, such as /etc/hosts.
Drive drive(const char* root, const char* type, const char* label = "", bool folder = true) {
    return {QString::fromLatin1(root), QString::fromLatin1(label), QString::fromLatin1(type),
            folder};
}

// Reduces the result to root paths, so a row states only which drives are offered and in what
// order.
QStringList roots(const Drives& drives) {
    QStringList out;
    for (const Drive& d : drives)
        out << d.rootPath;
    return out;
}

} // namespace

class tst_DriveList : public QObject {
    Q_OBJECT
private slots:
    void pickable_data();
    void pickable();
    void thisSystem();
};

void tst_DriveList::pickable_data() {
    QTest::addColumn<Drives>("mounted");
    QTest::addColumn<QStringList>("offered");

    // In a container only the overlay root and the ext4 /work survive: the kernel filesystems,
    // tmpfs mounts and bind-mounted files are all dropped.
    QTest::newRow("container") << Drives{drive("/", "overlay"),
                                         drive("/proc", "proc"),
                                         drive("/dev", "tmpfs"),
                                         drive("/dev/pts", "devpts"),
                                         drive("/sys", "sysfs"),
                                         drive("/sys/fs/cgroup", "cgroup2"),
                                         drive("/dev/shm", "tmpfs"),
                                         drive("/work", "ext4"),
                                         drive("/etc/hosts", "ext4", "", false),
                                         drive("/etc/resolv.conf", "ext4", "", false)}
                               << QStringList{QStringLiteral("/"), QStringLiteral("/work")};
    // In the expected list "/mnt/red/" loses its trailing slash, the second /home appears only
    // once, and tmpfs, squashfs, /boot/efi and the docker overlay are dropped. The order is root
    // first, then the media and network mounts, then /boot and /home.
    QTest::newRow("desktop") << Drives{drive("/home", "ext4"),
                                       drive("/", "ext4", "Debian"),
                                       drive("/run", "tmpfs"),
                                       drive("/run/user/1000", "tmpfs"),
                                       drive("/run/media/op/USB", "vfat", "USB"),
                                       drive("/media/cdrom", "iso9660", "DATOS"),
                                       drive("/boot", "ext2"),
                                       drive("/boot/efi", "vfat"),
                                       drive("/snap/core/1", "squashfs"),
                                       drive("/var/lib/docker/overlay2/x/merged", "overlay"),
                                       drive("/mnt/red/", "cifs"),
                                       drive("/home", "ext4"),
                                       drive("/tmp", "tmpfs")}
                             << QStringList{
                                    QStringLiteral("/"),        QStringLiteral("/media/cdrom"),
                                    QStringLiteral("/mnt/red"), QStringLiteral("/run/media/op/USB"),
                                    QStringLiteral("/boot"),    QStringLiteral("/home")};
    // "/" is offered first even when the mount table does not contain it.
    QTest::newRow("root missing") << Drives{drive("/datos", "xfs")}
                                  << QStringList{QStringLiteral("/"), QStringLiteral("/datos")};
}

void tst_DriveList::pickable() {
    QFETCH(Drives, mounted);
    QFETCH(QStringList, offered);
    // Comparing QStringLists checks the order as well as the membership.
    QCOMPARE(roots(DriveList::pickable(mounted)), offered);
}

void tst_DriveList::thisSystem() {
    DriveList list;
    QCOMPARE(list.itemData(0).toString(), QStringLiteral("/"));
    const Drives offered = DriveList::pickable(DriveList::mounted());
    // QTRY_COMPARE keeps processing events and retrying, so a list that fills in after
    // construction still has time to reach the count.
    QTRY_COMPARE(list.count(), int(offered.size()));
    for (const Drive& d : offered)
        QVERIFY(!d.fileSystemType.startsWith(QStringLiteral("cgroup")) &&
                d.fileSystemType != QStringLiteral("proc"));
    // Filling in the volumes found later is no change of drive.
    QSignalSpy changes(&list, &DriveList::changed);
    // The spy is created before this call, so it also counts any emission made while the remaining
    // volumes are added.
    list.showDriveOf(QStringLiteral("/"));
    QCOMPARE(list.drive(), QStringLiteral("/"));
    QCOMPARE(changes.count(), 0);
}

QTEST_MAIN(tst_DriveList)
#include "tst_DriveList.moc"
