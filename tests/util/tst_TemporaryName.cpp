// The one form of temporary names: what make() writes parse() reads back with its process,
// and a sweep takes away exactly what a writer that is gone left, once it is old enough.
#include "util/TemporaryName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process number that no longer runs.
long deadProcess() {
    // The forked child exits at once and waitpid reaps it, so its number no longer names a running
    // process.
    const pid_t child = ::fork();
    // _exit skips the atexit and Qt cleanup the child inherited from the test process.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return long(child);
}

// Writes a small file, then moves its access and modification times ageSeconds into the past, so a
// sweep sees it as that old.
void writeAged(const QString& path, long ageSeconds) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a medias");
    file.close();
    const time_t when = ::time(nullptr) - time_t(ageSeconds);
    // The first entry is the access time and the second the modification time, in whole seconds
    // with zero nanoseconds.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

class tst_TemporaryName : public QObject {
    Q_OBJECT
private slots:
    void madeNamesTellTheirProcess_data();
    void madeNamesTellTheirProcess();
    void otherNamesAreNotOurs_data();
    void otherNamesAreNotOurs();
    void sweepTakesOnlyLeftOvers();
};

void tst_TemporaryName::madeNamesTellTheirProcess_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("a landed copy") << QByteArray(".tarvex-");
    QTest::newRow("a restore") << QByteArray(".tarvex-restaurando-");
    QTest::newRow("an archive") << QByteArray(".tarvex-rar-");
}

void tst_TemporaryName::madeNamesTellTheirProcess() {
    QFETCH(QByteArray, kind);
    // Two names of one kind must differ, so one process can hold several temporaries of that kind
    // at once.
    const QByteArray first = TemporaryName::make(kind.constData());
    const QByteArray second = TemporaryName::make(kind.constData());
    QVERIFY(first != second);
    QVERIFY2(first.startsWith(kind) && first.endsWith(".tmp"), first.constData());
    // Without a kind, parse accepts any of the three kinds and yields the writer's process number.
    QCOMPARE(TemporaryName::parse(first), long(::getpid()));
    QCOMPARE(TemporaryName::parse(first, kind.constData()), long(::getpid()));
    // A kind is never taken for another.
    const char* other = kind == ".tarvex-rar-" ? ".tarvex-restaurando-" : ".tarvex-rar-";
    QCOMPARE(TemporaryName::parse(first, other), 0L);
}

void tst_TemporaryName::otherNamesAreNotOurs_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("a person's file") << QByteArray("informe.tmp");
    QTest::newRow("an earlier archive form") << QByteArray("Copia_BCK.RAR.123-0.tmp");
    QTest::newRow("no number") << QByteArray(".tarvex-rar-.tmp");
    // The name must end in ".tmp"; anything after it makes the name foreign.
    QTest::newRow("a tail") << QByteArray(".tarvex-123-0.tmp.bak");
    // Kinds are matched with their case, so "RAR" is not "rar".
    QTest::newRow("upper-case kind") << QByteArray(".tarvex-RAR-123-0.tmp");
    QTest::newRow("the atomic writer's") << QByteArray("Copia_CAB.txt.tarvex-a1B2c3");
}

void tst_TemporaryName::otherNamesAreNotOurs() {
    QFETCH(QByteArray, name);
    QCOMPARE(TemporaryName::parse(name), 0L);
}

void tst_TemporaryName::sweepTakesOnlyLeftOvers() {
    QTemporaryDir dir;
    // Files that name the dead process may be swept, while those naming this process belong to a
    // running writer.
    const QString dead = QString::number(deadProcess());
    const QString alive = QString::number(::getpid());
    const auto path = [&](const QString& name) { return dir.filePath(name); };
    // One file of each kind, all from the dead writer and 120 seconds old against the 60-second
    // limit, so all three must go.
    const QStringList gone{QStringLiteral(".tarvex-rar-%1-0.tmp").arg(dead),
                           QStringLiteral(".tarvex-restaurando-%1-3.tmp").arg(dead),
                           QStringLiteral(".tarvex-%1-7.tmp").arg(dead)};
    for (const QString& name : gone)
        writeAged(path(name), 120);
    // Also from the dead writer, but at 5 seconds it is younger than the limit and stays.
    const QString young = QStringLiteral(".tarvex-rar-%1-1.tmp").arg(dead);
    const QString running = QStringLiteral(".tarvex-rar-%1-2.tmp").arg(alive);
    QStringList kept{young, running, QStringLiteral("informe.tmp")};
    writeAged(path(young), 5);
    writeAged(path(running), 0);
    // informe.tmp is old but not in the form, so the sweep leaves it.
    writeAged(path(kept[2]), 120);
    // A link or a folder under such a name is not a writer's.
    const QString link = QStringLiteral(".tarvex-rar-%1-4.tmp").arg(dead);
    // The link name has the form and a dead writer, yet it must survive because it is not a
    // regular file.
    QCOMPARE(::symlink("informe.tmp", QFile::encodeName(path(link)).constData()), 0);
    const QString folder = QStringLiteral(".tarvex-rar-%1-5.tmp").arg(dead);
    QVERIFY(QDir(dir.path()).mkdir(folder));
    kept << link << folder;

    // sweep returns how many files it removed: the three in `gone`.
    QCOMPARE(TemporaryName::sweep(dir.path(), 60), int(gone.size()));
    QStringList there =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    there.sort();
    kept.sort();
    QCOMPARE(there, kept);
    // A writer that runs keeps its temporary at any age; one gone does not.
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    // With a limit of -10 seconds every age passes, so only whether the writer still runs decides.
    QVERIFY(!TemporaryName::isLeftOver(fd, QFile::encodeName(running), -10));
    QVERIFY(TemporaryName::isLeftOver(fd, QFile::encodeName(young), -10));
    ::close(fd);
    // Only one kind when asked.
    writeAged(path(gone[0]), 120);
    // Both files are written again, but the sweep below is limited to the restore kind, so it
    // removes one and the archive file stays.
    writeAged(path(gone[1]), 120);
    QCOMPARE(TemporaryName::sweep(dir.path(), 60, ".tarvex-restaurando-"), 1);
    QVERIFY(QFile::exists(path(gone[0])));
}

QTEST_GUILESS_MAIN(tst_TemporaryName)
#include "tst_TemporaryName.moc"
