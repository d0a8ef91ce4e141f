/*
 * Checks how ProgramFolder picks the data root. A TARVEX_HOME setting wins and is created as a
 * folder. When the executable's folder can't be written, XDG_DATA_HOME plus "tarvex" is used
 * instead. ensureFolder builds nested folders open to the owner alone. Environment changes stay in
 * the process for the later tests.
 */
#include "util/ProgramFolder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_ProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void homeSettingWins();
    void xdgWhenExecutableFolderNotWritable();
    void ensureFolderIsOwnerOnly();
};

void tst_ProgramFolder::homeSettingWins() {
    QTemporaryDir dir;
    // The "nuevo" folder does not exist yet, so the isDir check below proves dataRoot created it.
    qputenv("TARVEX_HOME", QFile::encodeName(dir.path() + QStringLiteral("/nuevo")));
    QCOMPARE(ProgramFolder::dataRoot(), dir.path() + QStringLiteral("/nuevo"));
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/nuevo")).isDir());
    // datos() sits under the data root and ends in a separator.
    QVERIFY(ProgramFolder::datos().endsWith(QStringLiteral("/nuevo/Datos/")));
}

void tst_ProgramFolder::xdgWhenExecutableFolderNotWritable() {
    // A writable executable folder is itself the data root, so XDG_DATA_HOME would never be read.
    if (QFileInfo(ProgramFolder::executableDir()).isWritable())
        QSKIP("the test program's folder is writable: the executable folder is the data root");
    QTemporaryDir dir;
    // homeSettingWins left TARVEX_HOME set in this process, and it would win over XDG_DATA_HOME.
    qunsetenv("TARVEX_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    QCOMPARE(ProgramFolder::dataRoot(), dir.path() + QStringLiteral("/tarvex"));
}

void tst_ProgramFolder::ensureFolderIsOwnerOnly() {
    QTemporaryDir dir;
    // Neither "a" nor "b" exists, so ensureFolder must create the parent too.
    const QString path = dir.path() + QStringLiteral("/a/b");
    QVERIFY(ProgramFolder::ensureFolder(path));
    const QFileDevice::Permissions perms = QFileInfo(path).permissions();
    QVERIFY(
        perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // No group or other bit may be set, whatever the process umask allows.
    QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
}

QTEST_GUILESS_MAIN(tst_ProgramFolder)
#include "tst_ProgramFolder.moc"
