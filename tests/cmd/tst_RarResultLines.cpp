// What RAR prints for a run to read back is what the run reads: how many files went into
// the archive, from our own writer's count line or from an installed rar's line per file.
#include "CommandTestSupport.h"
#include "cmd/FtpResultLines.h"
#include "cmd/RarCommand.h"
#include "cmd/RarResultLines.h"
#include "cmd/ResultLine.h"
#include "cmd/XcopyResultLines.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QTest>

#include <sys/stat.h>

namespace {

// Runs RAR with `bin` as the whole PATH, so that a rar installed on this machine neither
// does the work nor hides our writer.
CommandRun runRar(const TestHome& home, const QString& bin) {
    QDir().mkpath(bin);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    CommandRun run(home.datos());
    rarCommand({QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("copia.rar"),
                QStringLiteral("@lista.lst")},
               run.context);
    qputenv("PATH", path);
    return run;
}

qint64 addedIn(const QStringList& lines) {
    qint64 added = 0;
    for (const QString& line : lines)
        added += RarResultLines::readAdded(line).value_or(0);
    return added;
}

} // namespace

class tst_RarResultLines : public QObject {
    Q_OBJECT
private slots:
    void countReadsBack_data();
    void countReadsBack();
    void ourWriterReadsBack();
    void anInstalledRarReadsBack();
};

void tst_RarResultLines::countReadsBack_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("count"); // -1: the line tells no files added
    QTest::newRow("printed: none")
        << RarResultLines::added(0, QStringLiteral("X.RAR")) << qint64(0);
    QTest::newRow("printed: a path with blanks")
        << RarResultLines::added(12, QStringLiteral("/copias/Año 2024/Mi copia.rar")) << qint64(12);
    QTest::newRow("printed: an archive named like the line")
        << RarResultLines::added(5, QStringLiteral("7 archivo(s) añadido(s) a x.rar")) << qint64(5);
    QTest::newRow("installed rar, a file")
        << "Adding    /home/ana/b.txt                                       OK" << qint64(1);
    QTest::newRow("installed rar, a name ending in OK") << "Adding    /a/ OK OK" << qint64(1);
    QTest::newRow("installed rar, no verdict") << "Adding    /home/ana/b.txt" << qint64(-1);
    QTest::newRow("installed rar, the end") << "Done" << qint64(-1);
    QTest::newRow("text before the count") << "x 3 archivo(s) añadido(s) a X.RAR" << qint64(-1);
    QTest::newRow("no number") << " archivo(s) añadido(s) a X.RAR" << qint64(-1);
    QTest::newRow("XCOPY's count") << XcopyResultLines::copied(3) << qint64(-1);
    QTest::newRow("ftp.exe's") << FtpResultLines::sent(3) << qint64(-1);
}

void tst_RarResultLines::countReadsBack() {
    QFETCH(QString, line);
    QFETCH(qint64, count);
    QCOMPARE(RarResultLines::readAdded(line),
             count < 0 ? std::nullopt : std::optional<qint64>(count));
}

// Our writer's count line reads as the files in the archive, and its warning as the entry
// it left out.
void tst_RarResultLines::ourWriterReadsBack() {
    TestHome home;
    const QString fifo = sourceWithAPipe(home);
    QVERIFY(!fifo.isEmpty());
    home.write(QStringLiteral("Datos/lista.lst"), ansiLines({home.file(QStringLiteral("origen"))}));

    const CommandRun run = runRar(home, home.file(QStringLiteral("sin-rar")));
    QCOMPARE(addedIn(run.output), qint64(3));
    QCOMPARE(skippedEntries(run.errors), QStringList{fifo});
}

// An installed rar's lines, padded as rar pads them, read as one file each once RAR has
// passed them on.
void tst_RarResultLines::anInstalledRarReadsBack() {
    TestHome home;
    const QString bin = home.file(QStringLiteral("bin"));
    writeFileToTheNanosecond(bin + QStringLiteral("/rar"),
                             "#!/bin/sh\n"
                             "[ \"$1\" = t ] && exit 0\n"
                             "echo 'RAR 7.00'\n"
                             "echo 'Adding    /origen/a.txt                               OK '\n"
                             "echo 'Adding    /origen/Año/b.txt                           OK '\n"
                             "echo 'Done'\n");
    QFile::setPermissions(bin + QStringLiteral("/rar"), QFile::ReadOwner | QFile::ExeOwner);
    home.write(QStringLiteral("Datos/lista.lst"), ansiLines({QStringLiteral("origen")}));

    const CommandRun run = runRar(home, bin);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(QLatin1Char('\n'))));
    QCOMPARE(addedIn(run.output), qint64(2));
}

QTEST_GUILESS_MAIN(tst_RarResultLines)
#include "tst_RarResultLines.moc"
