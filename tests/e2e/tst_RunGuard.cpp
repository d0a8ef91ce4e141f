// Runs refused before they write anything: a destination disk that is not mounted (reached
// directly or through a symbolic link), sources that vanished or emptied. Real tmpfs mounts, real
// runs (Copiar, then EjecutarBck starting tarvex-cmd), a real FTP server.
#include "catalogue/DefinitionFiles.h"
#include "catalogue/LastGoodRun.h"
#include "platform/CrontabGuard.h"
#include "run/DestinationCheck.h"
#include "run/EjecutarBck.h"
#include "script/Copiar.h"
#include "support/DefinitionFixture.h"
#include "support/FtpServer.h"
#include "support/ScriptedOperator.h"
#include "support/SmallTmpfs.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "util/Ansi.h"
#include "util/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Fields = QMap<QString, QString>;

// A RunProgress that drops every progress text and value, so EjecutarBck can run with no window to
// report to.
class Unwatched : public RunProgress {
public:
    void showRunText(const QString&) override {}
    void setRunValue(int) override {}
};

// Reads the definition's run log, decodes its ANSI, splits it on CRLF and returns what follows the
// first "ESTADO:" line. For example, "ESTADO:CORRECTO. 1 Archivos." gives "CORRECTO. 1 Archivos.".
// It returns "(sin log)" when the log cannot be opened and an empty string when no line carries
// the prefix.
QString status(const QString& name) {
    QFile f(DefinitionFiles(name).runLog());
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(sin log)");
    for (const QString& line : Ansi::decode(f.readAll()).split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1String("ESTADO:")))
            return line.mid(7);
    return {};
}

// The run's transcript, used to look for the refusal text and shown in failure messages.
QString transcript(const QString& name) {
    return QString::fromUtf8(readFile(DefinitionFiles(name).transcript()));
}

} // namespace

// Runs every row against one test home and one fixed clock, and restores the real crontab once all
// rows have run.
class tst_RunGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void destinations_data();
    void destinations();
    void sources_data();
    void sources();

private:
    // Builds a definition and runs it the way the tests need. The order matters: write the
    // definition, run Copiar on it, then run EjecutarBck with its Destino field. It returns the
    // status line that the run left in the log.
    QString backup(const QString& name, const Fields& fields, const QStringList& selection);

    TestHome home_;
    // Fixed so that every run in every row sees the same time.
    FixedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    ScriptedOperator operator_;
    // Checked before any row runs and restored after the last one.
    CrontabGuard crontab_;
};

void tst_RunGuard::initTestCase() {
    // Stops the whole test case before any run if the crontab cannot be read.
    QVERIFY2(crontab_.ok(), "the crontab cannot be read: nothing is changed");
    Clock::install(&clock_);
}

void tst_RunGuard::cleanupTestCase() {
    // Drops the places override that each destinations row installs, so later code reads the
    // system's own places again.
    DestinationCheck::usePlacesForTests(nullptr);
    Clock::install(nullptr);
    crontab_.restore();
}

QString tst_RunGuard::backup(const QString& name, const Fields& fields,
                             const QStringList& selection) {
    DefinitionFixture::write(name, fields, selection);
    Copiar(name);
    Unwatched progress;
    EjecutarBck(progress, name, fields.value(QStringLiteral("Destino")));
    return status(name);
}

void tst_RunGuard::destinations_data() {
    // When false, the fstab written for the row holds only a comment line.
    QTest::addColumn<bool>("inFstab");   // the system's table names the disk's folder
    QTest::addColumn<bool>("ranBefore"); // a good run wrote to the disk first
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<QString>("refusal"); // empty: the run is made
    // The destination is reached through a symbolic link: to the disk's folder, or to the
    // backups' folder on the disk.
    QTest::addColumn<QString>("link");
    // %M is replaced with the row's mount folder before the transcript is searched.
    const QString noDisk = QStringLiteral("no está montado: no hay ningún disco montado en %M");
    QTest::newRow("present destination") << true << true << false << QString() << QString();
    QTest::newRow("mount folder with no disk") << true << false << true << noDisk << QString();
    // The folder is absent from fstab, so once the disk is unmounted the destination is expected
    // to be refused as lying on another file system.
    QTest::newRow("missing destination on another file system")
        << false << true << true << QStringLiteral("está en otro sistema de archivos") << QString();
    QTest::newRow("link to a present disk")
        << true << true << false << QString() << QStringLiteral("to the disk");
    QTest::newRow("link to a mount folder with no disk")
        << true << false << true << noDisk << QStringLiteral("to the disk");
    // The copias folder is made on the disk before linking. After the unmount, the link's target
    // no longer exists.
    QTest::newRow("link to a folder of a disk not plugged in")
        << true << false << true << noDisk << QStringLiteral("to the backups");
}

void tst_RunGuard::destinations() {
    QFETCH(bool, inFstab);
    QFETCH(bool, ranBefore);
    QFETCH(bool, unplugged);
    QFETCH(QString, refusal);
    QFETCH(QString, link);
    // 4 << 20 bytes is a 4 MiB tmpfs; the row is skipped when it cannot be mounted, with the
    // reason given.
    SmallTmpfs disk(4 << 20);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    const QString mountFolder = disk.path();
    QTemporaryDir work;
    const QString fstab = work.filePath(QStringLiteral("fstab"));
    writeFile(fstab, inFstab ? QFile::encodeName(QStringLiteral("tmpfs ") + mountFolder +
                                                 QStringLiteral(" tmpfs defaults 0 0\n"))
                             : QByteArray("# nada\n"));
    // The first place is left empty; the second is the fstab written above, and the third is the
    // mount table of this process.
    const DestinationCheck::Places places{{}, fstab, QStringLiteral("/proc/self/mountinfo")};
    DestinationCheck::usePlacesForTests(&places);
    writeFile(work.filePath(QStringLiteral("origen/a.txt")), "alfa");

    // The data tag makes each row's definition distinct, for example "Disco present destination".
    const QString name = QStringLiteral("Disco ") + QString::fromLatin1(QTest::currentDataTag());
    QString destino = mountFolder + QStringLiteral("/copias/");
    if (link == QLatin1String("to the disk")) {
        QVERIFY(QFile::link(mountFolder, work.filePath(QStringLiteral("disco"))));
        destino = work.filePath(QStringLiteral("disco/copias/"));
    } else if (!link.isEmpty()) {
        // The copias folder has to exist on the mounted disk for the link to point at it.
        QVERIFY(QDir().mkpath(destino));
        QVERIFY(QFile::link(destino, work.filePath(QStringLiteral("copias"))));
        destino = work.filePath(QStringLiteral("copias/"));
    }
    const Fields fields{{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                        {QStringLiteral("Destino"), destino}};
    const QStringList selection{work.filePath(QStringLiteral("origen/*.*"))};
    // The earlier good run copies the single file a.txt.
    if (ranBefore)
        QCOMPARE(backup(name, fields, selection), QStringLiteral("CORRECTO. 1 Archivos."));
    if (unplugged)
        QVERIFY(disk.unmount());

    const QString st = backup(name, fields, selection);
    if (refusal.isEmpty()) {
        QVERIFY2(st.startsWith(QLatin1String("CORRECTO.")), qPrintable(transcript(name)));
        // The copy is checked at the disk's own path, even when the run was given a link.
        QVERIFY(QFile::exists(mountFolder + QStringLiteral("/copias/a.txt")));
        return;
    }
    QCOMPARE(st, QStringLiteral("Error al Procesar"));
    QVERIFY2(transcript(name).contains(refusal.replace(QStringLiteral("%M"), mountFolder)),
             qPrintable(transcript(name)));
    // Nothing landed on the file system beneath the mount folder.
    QCOMPARE(QDir(mountFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void tst_RunGuard::sources_data() {
    // One of "rename", "empty", "shrink" or "shrink and save", applied after the first good run.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ftp");
    QTest::addColumn<QString>("refusal"); // empty: the run is made
    QTest::newRow("missing folder") << "rename" << false << "No existe lo seleccionado";
    QTest::newRow("missing folder, archive at a server")
        << "rename" << true << "No existe lo seleccionado";
    QTest::newRow("emptied folder") << "empty" << false << "no tienen ningún archivo";
    QTest::newRow("selection under a tenth") << "shrink" << false << "menos del 10 %";
    // The same shrink as the row above, expected to run once the last good run's counts are
    // forgotten.
    QTest::newRow("smaller selection saved again") << "shrink and save" << false << "";
}

void tst_RunGuard::sources() {
    QFETCH(QString, change);
    QFETCH(bool, ftp);
    QFETCH(QString, refusal);
    QTemporaryDir work;
    const QString uno = work.filePath(QStringLiteral("uno"));
    const QString dos = work.filePath(QStringLiteral("dos"));
    // 30 files in uno, plus two in dos, one of them in a subfolder: 32 in all.
    for (int i = 0; i < 30; ++i)
        writeFile(uno + QStringLiteral("/a%1.txt").arg(i), "uno " + QByteArray::number(i));
    writeFile(dos + QStringLiteral("/b.txt"), "dos");
    writeFile(dos + QStringLiteral("/sub/c.txt"), "tres");

    const QString name = QStringLiteral("Origen ") + QString::fromLatin1(QTest::currentDataTag());
    QDir().mkpath(work.filePath(QStringLiteral("servidor")));
    // Built in every row but started only in the FTP row.
    FtpServer server(work.filePath(QStringLiteral("servidor")));
    QString backupAt = work.filePath(QStringLiteral("destino/"));
    Fields fields{{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                  {QStringLiteral("Destino"), backupAt}};
    if (ftp) {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // The snapshot then reads the files the server holds, while Destino names the server's
        // root as "/".
        backupAt = server.root();
        fields = {{QStringLiteral("TipoCopia"), QStringLiteral("RA")},
                  {QStringLiteral("Destino"), QStringLiteral("/")},
                  {QStringLiteral("USAFTP"), QStringLiteral("SI")},
                  {QStringLiteral("SERVERRED"), server.address()},
                  {QStringLiteral("USERRED"), server.user()},
                  {QStringLiteral("PASSRED"), server.password()}};
    }
    const QStringList selection{uno + QStringLiteral("/*.*"), dos + QStringLiteral("/*.*")};
    // This first run must succeed, so that there is a backup to compare against.
    QVERIFY2(backup(name, fields, selection).startsWith(QLatin1String("CORRECTO.")),
             qPrintable(transcript(name)));
    // The backup as it stands after the good run; it must not be empty.
    const QMap<QString, QString> before = folderSnapshot(backupAt, true);
    QVERIFY(!before.isEmpty());

    // Had the run been made, the backup would now differ.
    writeFile(uno + QStringLiteral("/a0.txt"), "cambiado");
    // Renaming dos makes its selection entry point at nothing.
    if (change == QLatin1String("rename")) {
        QVERIFY(QDir().rename(dos, dos + QStringLiteral("-renombrada")));
    } else if (change == QLatin1String("empty")) {
        QVERIFY(QFile::remove(dos + QStringLiteral("/b.txt")));
        QVERIFY(QFile::remove(dos + QStringLiteral("/sub/c.txt")));
    } else {
        // After the shrink, uno keeps only a0.txt and dos keeps only b.txt, so the selection falls
        // from 32 files to 2, which is 6.25 %.
        for (int i = 1; i < 30; ++i)
            QVERIFY(QFile::remove(uno + QStringLiteral("/a%1.txt").arg(i)));
        QVERIFY(QFile::remove(dos + QStringLiteral("/sub/c.txt")));
    }
    // Forgetting the counts is expected to let the smaller selection run.
    if (change == QLatin1String("shrink and save"))
        QVERIFY(LastGoodRun::forgetCounts(name)); // what the editor's "Guardar" does

    const QString st = backup(name, fields, selection);
    if (refusal.isEmpty()) {
        QVERIFY2(st.startsWith(QLatin1String("CORRECTO.")), qPrintable(transcript(name)));
        // The backup now holds the changed text written before the run.
        QCOMPARE(readFile(backupAt + QStringLiteral("a0.txt")), QByteArray("cambiado"));
        return;
    }
    QCOMPARE(st, QStringLiteral("Error al Procesar"));
    QVERIFY2(transcript(name).contains(refusal), qPrintable(transcript(name)));
    // The refusal names the folder that caused it: uno in the shrink row, where it lost 29 of its
    // 30 files, and dos in every other row.
    QVERIFY2(transcript(name).contains(change == QLatin1String("shrink") ? uno : dos),
             qPrintable(transcript(name)));
    // A refused run leaves the backup exactly as the good run left it.
    QCOMPARE(folderSnapshot(backupAt, true), before);
}

// Runs without a GUI, since nothing here opens a window.
QTEST_GUILESS_MAIN(tst_RunGuard)
#include "tst_RunGuard.moc"
