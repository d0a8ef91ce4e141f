// Backups made by real runs (generated scripts run by tarvex-cmd) are listed and restored
// through tarvex-cmd --copias / --restaurar, byte and time exact, for every kind of copy and
// destination; a crafted archive cannot write outside its target.
#include "catalogue/RetentionSetting.h"
#include "platform/CrontabGuard.h"
#include "run/EjecutarBck.h"
#include "run/RunProgress.h"
#include "script/Copiar.h"
#include "support/CraftedArchive.h"
#include "support/DefinitionFixture.h"
#include "support/FtpServer.h"
#include "support/ScriptedOperator.h"
#include "support/SshServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "support/VsftpdServer.h"
#include "util/Clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Fields = QMap<QString, QString>;

// Default modification time for every source file, a fixed day in the past. A restore that keeps
// times must give back exactly this time, so snapshot comparisons can detect a restore that
// stamped files with the run's time instead.
const QDateTime kOld(QDate(2023, 4, 5), QTime(6, 7, 8));

// Creates the file at `path` with `bytes` and sets its modification time to `when`. existingFiles
// passes a recent time so the edited file differs from the backup in both content and time.
void makeFile(const QString& path, const QByteArray& bytes, const QDateTime& when = kOld) {
    writeFile(path, bytes, when);
}

// Relative path -> content hash and modification time of every file; folders end in "/".
QMap<QString, QString> snapshot(const QString& root) {
    // The true flag keeps times in the values. The server cases call folderSnapshot with false and
    // compare the result against withoutTimes, so the two forms must line up key for key.
    return folderSnapshot(root, true);
}

// A snapshot's contents without the times.
QMap<QString, QString> withoutTimes(QMap<QString, QString> snapshot) {
    // Each value is cut at its first '@', which drops the time and keeps the hash. A value with no
    // '@', such as a folder's empty one, comes back whole.
    for (QString& value : snapshot)
        value = value.section(QLatin1Char('@'), 0, 0);
    return snapshot;
}

// Lowercase hex SHA-256 of the bytes. It builds the expected values for folderSnapshot(...,
// false), so its form must match the hash that call stores.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Outcome of one tarvex-cmd process. `code` stays -1 unless the process exited normally; the
// output and error streams are decoded as UTF-8.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Runs the tarvex-cmd built beside this test, with no shell and no working-directory change. It
// waits at most 120 seconds; a crash reports code -1, so the checks on 0 or 2 fail instead of
// reading a meaningless exit code.
Result tarvexCmd(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Discards every progress call, so EjecutarBck can run with no window.
class NoProgress : public RunProgress {
public:
    void showRunText(const QString&) override {}
    void setRunValue(int) override {}
};

} // namespace

// Each test writes a definition, makes or plants its backup, then drives tarvex-cmd in a child
// process and compares the resulting files against snapshots taken in this process.
class tst_Restore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundTrip_data();
    void roundTrip();
    void existingFiles_data();
    void existingFiles();
    void craftedArchive();
    void incompleteEntry();
    void archiveMadeByRar_data();
    void archiveMadeByRar();
    void retention_data();
    void retention();

private:
    void backup(const QString& name, const Fields& fields);
    void makeSources();

    // Sandbox root; every definition, source and local destination path here is built through
    // home_.file.
    TestHome home_;
    // The run clock starts at 2024-03-05 10:00. retention moves it to each day of March and then
    // puts it back, so dated backups carry names such as Rota_BCK_03032024 for the 3rd.
    FixedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    ScriptedOperator operator_;
    // Read in initTestCase and put back in cleanupTestCase. If it cannot be read, nothing else in
    // the case runs.
    CrontabGuard crontab_;
    QString src_;
    // The selection every definition saves: everything under "Fotos 2024" by wildcard, plus one
    // file whose name has non-ASCII letters.
    QStringList selection_;
};

// The crontab check comes first, so a failure stops the case before the clock is installed.
void tst_Restore::initTestCase() {
    QVERIFY2(crontab_.ok(), "the crontab cannot be read: nothing is changed");
    // From here on, the code under test reads clock_ instead of the system time.
    Clock::install(&clock_);
    src_ = home_.file(QStringLiteral("origen"));
    selection_ = {src_ + QStringLiteral("/Fotos 2024/*.*"),
                  src_ + QStringLiteral("/informe año ñ.txt")};
}

// Removes the fixed clock and restores the crontab that initTestCase saved.
void tst_Restore::cleanupTestCase() {
    Clock::install(nullptr);
    crontab_.restore();
}

// Rebuilds the source tree from nothing so every row starts from the same files. It includes a
// CRLF text file, a 300000-byte binary in a subfolder, a hidden dot-file and an empty folder, and
// the snapshot comparisons check that each one survives the round trip.
void tst_Restore::makeSources() {
    QDir(src_).removeRecursively();
    makeFile(src_ + QStringLiteral("/Fotos 2024/a.txt"), "alfa\r\n");
    makeFile(src_ + QStringLiteral("/Fotos 2024/sub/b.bin"), QByteArray(300000, '\x01'));
    makeFile(src_ + QStringLiteral("/Fotos 2024/.oculto"), "x");
    // The empty folder appears in a snapshot only as a key ending in "/", so losing it changes the
    // comparison.
    QDir().mkpath(src_ + QStringLiteral("/Fotos 2024/vacía"));
    makeFile(src_ + QStringLiteral("/informe año ñ.txt"), "informe\r\n");
}

// Generates the definition's scripts as a save does, then runs it now.
void tst_Restore::backup(const QString& name, const Fields& fields) {
    // Writes the definition with the shared selection. Copiar must then report nothing, and
    // EjecutarBck must succeed with the Destino field as its destination.
    DefinitionFixture::write(name, fields, selection_);
    operator_.clear();
    Copiar(name);
    // On an empty list, value(0) yields a default message, so the failure text is only read when
    // Copiar did report something.
    QVERIFY2(operator_.messages().isEmpty(), qPrintable(operator_.messages().value(0).text));
    NoProgress progress;
    QByteArray transcript;
    QVERIFY2(EjecutarBck(progress, name, fields.value(QStringLiteral("Destino")), &transcript),
             transcript.constData());
}

// One row per kind of copy and place. `kind` is the label --copias must print between tabs. An
// `into` of "whole" means a restore to another folder recreates each file's full source path under
// the target.
void tst_Restore::roundTrip_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("where"); // local, cloud, ftp, ftps (TLS required) or sftp
    QTest::addColumn<QString>("kind");  // as --copias prints it
    QTest::addColumn<QString>("into");  // where a copy to another folder puts the files
    // CR, a copy of the data, restored into a local destination.
    QTest::newRow("plain copy") << "CR"
                                << "local"
                                << "Copia de datos"
                                << "";
    QTest::newRow("dated copy") << "CD"
                                << "local"
                                << "Carpeta con fecha"
                                << "";
    // RA, an automatic archive. Restoring it elsewhere puts the files at their whole original
    // paths.
    QTest::newRow("automatic RAR") << "RA"
                                   << "local"
                                   << "RAR automático"
                                   << "whole";
    QTest::newRow("named RAR") << "RN"
                               << "local"
                               << "RAR"
                               << "whole";
    // An archive at a plain FTP server. Since `into` is "whole", atServer is false and times are
    // still compared exactly.
    QTest::newRow("RAR at an FTP server") << "RA"
                                          << "ftp"
                                          << "RAR automático"
                                          << "whole";
    QTest::newRow("plain copy at an FTP server") << "CR"
                                                 << "ftp"
                                                 << "Copia de datos"
                                                 << "";
    QTest::newRow("dated copy at an FTP server") << "CD"
                                                 << "ftp"
                                                 << "Carpeta con fecha"
                                                 << "";
    // The TLS row is skipped where no vsftpd is available.
    QTest::newRow("RAR at a TLS FTP server") << "RA"
                                             << "ftps"
                                             << "RAR automático"
                                             << "whole";
    QTest::newRow("dated copy at a TLS FTP server") << "CD"
                                                    << "ftps"
                                                    << "Carpeta con fecha"
                                                    << "";
    QTest::newRow("plain copy at an SFTP server") << "CR"
                                                  << "sftp"
                                                  << "Copia de datos"
                                                  << "";
    QTest::newRow("dated copy at an SFTP server") << "CD"
                                                  << "sftp"
                                                  << "Carpeta con fecha"
                                                  << "";
    // A dated copy inside a "Google Drive" folder, marked with the DRIVE field.
    QTest::newRow("cloud folder") << "CD"
                                  << "cloud"
                                  << "Carpeta con fecha"
                                  << "";
}

// Backs up one definition, lists it with --copias, restores it to another folder, then restores it
// to the original places after deleting the sources. Each step is compared with snapshots of the
// source tree.
void tst_Restore::roundTrip() {
    QFETCH(QString, type);
    QFETCH(QString, where);
    QFETCH(QString, kind);
    QFETCH(QString, into);
    makeSources();
    // Taken before the backup; every later comparison with the original places is against this.
    const QMap<QString, QString> before = snapshot(src_);
    // The data tag goes into the name, so each row's definition, destination folders and
    // look-alike names are its own.
    const QString name = QStringLiteral("Copia ") + QString::fromLatin1(QTest::currentDataTag());
    // ZIPNAME is set for every row, whatever the type.
    Fields fields{{QStringLiteral("TipoCopia"), type},
                  {QStringLiteral("ZIPNAME"), QStringLiteral("mi copia")}};
    // All three servers are constructed for every row, but only the one the row's place names is
    // started.
    QTemporaryDir ftpRoot;
    FtpServer server(ftpRoot.path());
    SshServer sshd;
    VsftpdServer tls;
    // Where the server keeps the copy, as --copias shows it.
    QString shownAt;
    // A local folder of the remote folder's path holds a copy of this definition's names: the
    // history and the restore of a copy at the server never take it.
    const QString mirror = home_.file(QStringLiteral("espejo/") + name);
    // Inside the FTP root, the remote folder is given the same absolute path as the local
    // `mirror`. This lets the test check that history and restore at the server never read the
    // local folder of that name.
    if (where == QLatin1String("ftp")) {
        QDir(ftpRoot.path()).mkpath(ftpRoot.path() + mirror);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        fields.insert(QStringLiteral("Destino"), mirror);
        fields.insert(QStringLiteral("USAFTP"), QStringLiteral("SI"));
        fields.insert(QStringLiteral("SERVERRED"), server.address());
        fields.insert(QStringLiteral("USERRED"), server.user());
        fields.insert(QStringLiteral("PASSRED"), server.password());
        // The location --copias must print for this copy: scheme, loopback address, port and
        // remote folder.
        shownAt = QStringLiteral("ftp://127.0.0.1:%1%2").arg(server.port()).arg(mirror);
        // Local look-alikes: a loose file and a dated folder named for this definition on another
        // day. Both must be left as they are by the restores.
        makeFile(mirror + QStringLiteral("/local.txt"), "local");
        makeFile(mirror + QStringLiteral("/Copia ") + QString::fromLatin1(QTest::currentDataTag()) +
                     QStringLiteral("_BCK_01032024/local.txt"),
                 "local");
    } else if (where == QLatin1String("ftps")) {
        // The row is skipped, not failed, when the machine has no vsftpd.
        if (const QString why = VsftpdServer::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(tls.start(), qPrintable(tls.errorString()));
        QVERIFY(QDir().mkpath(tls.root() + mirror));
        // Called after the remote folder is made. Its failure ends the row with the server's
        // error.
        QVERIFY2(tls.handOver(), qPrintable(tls.errorString()));
        fields.insert(QStringLiteral("Destino"), mirror);
        fields.insert(QStringLiteral("USAFTP"), QStringLiteral("SI"));
        fields.insert(QStringLiteral("SERVERRED"), tls.address());
        fields.insert(QStringLiteral("USERRED"), tls.user());
        fields.insert(QStringLiteral("PASSRED"), tls.password());
        shownAt = QStringLiteral("ftp://127.0.0.1:%1%2").arg(tls.port()).arg(mirror);
    } else if (where == QLatin1String("sftp")) {
        if (const QString why = SshServer::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(sshd.start(), qPrintable(sshd.errorString()));
        QVERIFY(QDir(sshd.root()).mkpath(QStringLiteral("copias")));
        QVERIFY(sshd.handOver());
        // Both Destino and the expected URL use this same canonical folder, so the printed
        // location can be matched literally.
        const QString folder = QDir(sshd.root()).canonicalPath() + QStringLiteral("/copias");
        fields.insert(QStringLiteral("Destino"), folder);
        fields.insert(QStringLiteral("USAFTP"), QStringLiteral("SI"));
        fields.insert(QStringLiteral("SERVERRED"), sshd.address());
        fields.insert(QStringLiteral("USERRED"), sshd.user());
        fields.insert(QStringLiteral("PASSRED"), sshd.password());
        shownAt = QStringLiteral("sftp://127.0.0.1:%1%2").arg(sshd.port()).arg(folder);
    } else {
        // A local destination per definition, under "destino" or, for the cloud row, under "Google
        // Drive".
        const QString dest =
            home_.file((where == QLatin1String("cloud") ? QStringLiteral("Google Drive/")
                                                        : QStringLiteral("destino/")) +
                       name + QLatin1Char('/'));
        QDir().mkpath(dest);
        fields.insert(QStringLiteral("Destino"), dest);
        if (where == QLatin1String("cloud"))
            fields.insert(QStringLiteral("DRIVE"), QStringLiteral("SI"));
    }
    backup(name, fields);

    // One run made one backup, so exactly one non-empty line is expected.
    const Result listed = tarvexCmd({QStringLiteral("--copias"), name});
    QCOMPARE(listed.code, 0);
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1Char('\t') + kind + QLatin1Char('\t')),
             qPrintable(lines.first()));
    // A copy at a server is shown with the server's own scheme; a copied folder there is
    // counted there, and its files carry the time of their upload.
    const bool atServer = !shownAt.isEmpty() && into.isEmpty();
    // For a server copy, the line shows a file count ending in " archivos" and, after a tab, the
    // URL.
    if (!shownAt.isEmpty()) {
        QVERIFY2(lines.first().contains(QStringLiteral(" archivos\t") + shownAt),
                 qPrintable(lines.first()));
        // The SFTP row must not be printed with an ftp scheme in front of its own.
        QVERIFY2(!lines.first().contains(QStringLiteral("ftp://sftp")), qPrintable(lines.first()));
    }
    // makeSources leaves four files in the selection: a.txt, sub/b.bin, .oculto and the informe
    // file. The empty folder is not counted.
    if (atServer)
        QVERIFY2(lines.first().contains(QStringLiteral("\t4 archivos\t")),
                 qPrintable(lines.first()));

    // To another folder: the copied folder's contents, or the archive's whole paths.
    QTemporaryDir other;
    // With --destino, files go to `other` instead of their original places.
    const Result toOther =
        tarvexCmd({QStringLiteral("--restaurar"), name, QStringLiteral("--destino"), other.path()});
    QVERIFY2(toOther.code == 0, qPrintable(toOther.out + toOther.err));
    // A copied folder's contents land directly in the target. For example, "Fotos 2024/a.txt" is
    // expected as "a.txt", with the informe file beside it.
    QMap<QString, QString> expected = snapshot(src_ + QStringLiteral("/Fotos 2024"));
    expected.insert(QStringLiteral("informe año ñ.txt"),
                    before.value(QStringLiteral("informe año ñ.txt")));
    // The archive keeps absolute source paths, so the restored tree sits at other.path() followed
    // by src_.
    if (into == QLatin1String("whole"))
        QCOMPARE(snapshot(other.path() + src_ + QStringLiteral("/Fotos 2024")),
                 snapshot(src_ + QStringLiteral("/Fotos 2024")));
    else if (atServer) // a server gives its files the time of the upload
        QCOMPARE(folderSnapshot(other.path(), false), withoutTimes(expected));
    else
        QCOMPARE(snapshot(other.path()), expected);

    // To the original places, after the sources are lost.
    QDir(src_).removeRecursively();
    // The root is recreated empty; only its contents are lost.
    QDir().mkpath(src_);
    // Without --destino, every file returns to the path it was backed up from.
    const Result back = tarvexCmd({QStringLiteral("--restaurar"), name});
    QVERIFY2(back.code == 0, qPrintable(back.out + back.err));
    // After a server copy, files carry their upload time, so only contents are compared.
    if (atServer)
        QCOMPARE(folderSnapshot(src_, false), withoutTimes(before));
    else
        QCOMPARE(snapshot(src_), before);
    // The local mirror still holds exactly its two look-alike files and their folder, whose value
    // is empty.
    if (where == QLatin1String("ftp"))
        QCOMPARE(folderSnapshot(mirror, false),
                 (QMap<QString, QString>{
                     {QStringLiteral("local.txt"), sha256Hex("local")},
                     {QStringLiteral("Copia ") + QString::fromLatin1(QTest::currentDataTag()) +
                          QStringLiteral("_BCK_01032024/"),
                      QString()},
                     {QStringLiteral("Copia ") + QString::fromLatin1(QTest::currentDataTag()) +
                          QStringLiteral("_BCK_01032024/local.txt"),
                      sha256Hex("local")}}));
}

// `changedKept` says whether a.txt, edited after the backup, must survive the restore unchanged.
void tst_Restore::existingFiles_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("changedKept");
    QTest::newRow("solo faltantes") << QStringList{QStringLiteral("--solo-faltantes")} << true;
    // With no option, the edited file is expected to be kept, as with --solo-faltantes.
    QTest::newRow("sin reemplazar") << QStringList{} << true;
    QTest::newRow("reemplazar") << QStringList{QStringLiteral("--reemplazar")} << false;
}

void tst_Restore::existingFiles() {
    QFETCH(QStringList, options);
    QFETCH(bool, changedKept);
    makeSources();
    const QMap<QString, QString> before = snapshot(src_);
    const QString name = QStringLiteral("Existentes");
    const QString dest = home_.file(QStringLiteral("existentes/"));
    QDir().mkpath(dest);
    // A plain copy (CR) into a local folder gives the restore the original paths.
    backup(name, {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                  {QStringLiteral("Destino"), dest}});

    const QString changed = src_ + QStringLiteral("/Fotos 2024/a.txt");
    // The edit is dated a minute ago, so both its hash and its time differ from the backed-up
    // version.
    makeFile(changed, "cambiado\r\n", QDateTime::currentDateTime().addSecs(-60));
    // A missing file, which every row expects to be restored.
    QFile::remove(src_ + QStringLiteral("/Fotos 2024/sub/b.bin"));
    const QMap<QString, QString> edited = snapshot(src_);

    const Result r = tarvexCmd(QStringList{QStringLiteral("--restaurar"), name} + options);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QMap<QString, QString> now = snapshot(src_);
    const QString a = QStringLiteral("Fotos 2024/a.txt");
    const QString b = QStringLiteral("Fotos 2024/sub/b.bin");
    // Restored byte- and time-exact, whichever option was given.
    QCOMPARE(now.value(b), before.value(b));
    QCOMPARE(now.value(a), changedKept ? edited.value(a) : before.value(a));
    // A kept file is reported on the output after "Sin cambios: ".
    if (changedKept)
        QVERIFY2(r.out.contains(QStringLiteral("Sin cambios: ")), qPrintable(r.out));
}

// An archive made by hand with entries that lead out of the target: the restore writes
// what is safe, nothing outside, and names each refused entry.
void tst_Restore::craftedArchive() {
    const QString name = QStringLiteral("Manipulada");
    const QString dest = home_.file(QStringLiteral("manipulada/"));
    QDir().mkpath(dest);
    // The definition is written, but Copiar and the run are skipped. The archive is planted by
    // hand as its named archive, copia.RAR.
    DefinitionFixture::write(name,
                             {{QStringLiteral("TipoCopia"), QStringLiteral("RN")},
                              {QStringLiteral("Destino"), dest},
                              {QStringLiteral("ZIPNAME"), QStringLiteral("copia")}},
                             selection_);
    QTemporaryDir work;
    // An absolute path in the work folder, outside the restore target. One archive entry is named
    // with it.
    const QString outside = work.filePath(QStringLiteral("absoluta.txt"));
    // libarchive reads an archive by its contents, whatever its name says.
    const QString script = QStringLiteral(
        "import io, sys, tarfile\n"
        "t = tarfile.open(sys.argv[1], 'w')\n"
        "def add(name, data=b'', kind=tarfile.REGTYPE, link=''):\n"
        "    i = tarfile.TarInfo(name); i.type = kind; i.linkname = link; i.size = len(data)\n"
        "    i.mtime = 1680674828; t.addfile(i, io.BytesIO(data) if data else None)\n"
        "add('bueno.txt', b'bien')\n"
        "add('../fuera.txt', b'mal')\n"
        "add(sys.argv[2], b'mal')\n"
        "add('enlace', kind=tarfile.SYMTYPE, link='/etc')\n"
        "add('enlace/pwned', b'mal')\n"
        "add('sube', kind=tarfile.SYMTYPE, link='../../x')\n"
        "add('dentro', kind=tarfile.SYMTYPE, link='bueno.txt')\n"
        "t.close()\n");
    // Python's tarfile writes these entries: a good file, a "../" escape, an absolute path, a link
    // to /etc with a file under it, a link that climbs up, and a link to a file inside the target.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, dest + QStringLiteral("copia.RAR"), outside});
    // The case needs /usr/bin/python3; without it, the archive is not made and the test fails
    // here.
    QVERIFY(python.waitForFinished(30000) && python.exitCode() == 0);

    // The target sits inside `work`, so a "../fuera.txt" written relative to it would land at
    // work/fuera.txt, which is checked below.
    const QString target = work.filePath(QStringLiteral("destino"));
    const Result r =
        tarvexCmd({QStringLiteral("--restaurar"), name, QStringLiteral("--destino"), target});
    // The restore writes what it can but must end with exit code 2, because part of the archive
    // was refused.
    QCOMPARE(r.code, 2);
    // Each refused entry must be named after "Rechazado: ". The absolute one is accepted with or
    // without its leading '/'. The link entries are matched by their name followed by a colon.
    for (const QString& refused : {QStringLiteral("../fuera.txt"), outside,
                                   QStringLiteral("enlace:"), QStringLiteral("sube:")})
        QVERIFY2(r.err.contains(QStringLiteral("Rechazado: ") +
                                refused.mid(refused.startsWith(QLatin1Char('/')) ? 1 : 0)) ||
                     r.err.contains(QStringLiteral("Rechazado: ") + refused),
                 qPrintable(refused + QStringLiteral(" in ") + r.err));
    QVERIFY(!QFileInfo::exists(outside));
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("fuera.txt"))));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/etc/pwned")));
    // The /etc link was refused, so "enlace" must be a real folder, not a link.
    QVERIFY(!QFileInfo(target + QStringLiteral("/enlace")).isSymLink());
    // What remains is the good file, the inner link, and "enlace/pwned" written under a plain
    // folder inside the target.
    QCOMPARE(snapshot(target).keys(),
             (QStringList{QStringLiteral("bueno.txt"), QStringLiteral("dentro"),
                          QStringLiteral("enlace/"), QStringLiteral("enlace/pwned")}));
    // A link whose target stays inside the restore folder is kept as a link.
    QVERIFY(QFileInfo(target + QStringLiteral("/dentro")).isSymLink());
}

// The first volume of an archive in several holds only the start of its file: the restore
// leaves nothing under the file's name, names it, and ends with 2.
void tst_Restore::incompleteEntry() {
    const QString name = QStringLiteral("Volumen");
    const QString dest = home_.file(QStringLiteral("volumen/"));
    QDir().mkpath(dest);
    DefinitionFixture::write(name,
                             {{QStringLiteral("TipoCopia"), QStringLiteral("RN")},
                              {QStringLiteral("Destino"), dest},
                              {QStringLiteral("ZIPNAME"), QStringLiteral("partes")}},
                             selection_);
    // The size given here is the full size the error must report, against the 1000 bytes the
    // volume actually holds.
    QVERIFY(CraftedArchive::firstVolume(dest + QStringLiteral("partes.RAR"), 144608));

    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("destino"));
    const Result r =
        tarvexCmd({QStringLiteral("--restaurar"), name, QStringLiteral("--destino"), target});
    // An incomplete entry ends the restore with 2, as refused entries do.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("grande.bin: incompleta en la copia (1000 de 144608 "
                                           "bytes)")),
             qPrintable(r.err));
    // No partial file is left under the entry's name, and the target stays empty.
    QVERIFY2(r.out.contains(QStringLiteral("Restaurados 0 archivos")), qPrintable(r.out));
    QVERIFY(snapshot(target).isEmpty());
}

void tst_Restore::archiveMadeByRar_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("comprimido") << QStringLiteral("rar5_compressed.rar")
                                << QStringList{QStringLiteral("test.bin")};
    QTest::newRow("sólido") << QStringLiteral("rar5_solid.rar")
                            << QStringList{QStringLiteral("test1.bin"), QStringLiteral("test2.bin"),
                                           QStringLiteral("test3.bin"),
                                           QStringLiteral("test4.bin")};
}

// Compressed and solid RAR 5 archives made by the real rar (see tests/fixtures/restore) restore
// to the bytes that bsdtar, which checks each file's CRC, extracts from them.
void tst_Restore::archiveMadeByRar() {
    QFETCH(QString, fixture);
    QFETCH(QStringList, files);
    const QString name = QStringLiteral("RarReal");
    const QString dest = home_.file(QStringLiteral("rarreal/"));
    // Cleared for each row because QFile::copy does not overwrite, and the previous row's real.RAR
    // would make the copy fail.
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    DefinitionFixture::write(name,
                             {{QStringLiteral("TipoCopia"), QStringLiteral("RN")},
                              {QStringLiteral("Destino"), dest},
                              {QStringLiteral("ZIPNAME"), QStringLiteral("real")}},
                             selection_);
    // TARVEX_SOURCE_DIR must name the source tree. Otherwise the copy below fails.
    const QString archive = qEnvironmentVariable("TARVEX_SOURCE_DIR") +
                            QStringLiteral("/tests/fixtures/restore/") + fixture;
    QVERIFY(QFile::copy(archive, dest + QStringLiteral("real.RAR")));

    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("destino"));
    const Result r =
        tarvexCmd({QStringLiteral("--restaurar"), name, QStringLiteral("--destino"), target});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    for (const QString& file : files) {
        QProcess bsdtar;
        // bsdtar writes the named file to its output, which serves as the reference bytes.
        bsdtar.start(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archive, file});
        QVERIFY(bsdtar.waitForFinished(30000));
        QCOMPARE(bsdtar.exitCode(), 0);
        const QByteArray expected = bsdtar.readAllStandardOutput();
        // Rules out a pass where both the restored file and the reference are empty.
        QVERIFY(!expected.isEmpty());
        QFile restored(target + QLatin1Char('/') + file);
        QVERIFY2(restored.open(QIODevice::ReadOnly), qPrintable(restored.fileName()));
        QCOMPARE(restored.readAll(), expected);
    }
}

// `runs` gives one day each, starting on March 1st. `left` lists the day numbers whose backups
// must remain. For example, "oooo" keeping 3 leaves 04,03,02: the backup of the 1st is removed.
void tst_Restore::retention_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("ftp");
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("runs"); // one letter a day: o ran well, x failed
    QTest::addColumn<QString>("left"); // the days whose backups remain
    QTest::newRow("N=1, dated") << "CD" << false << 1 << "ooo"
                                << "03";
    QTest::newRow("N=3, automatic RAR") << "RA" << false << 3 << "oooo"
                                        << "04,03,02";
    // Two good runs with three kept remove nothing.
    QTest::newRow("N=3, dated") << "CD" << false << 3 << "oo"
                                << "02,01";
    // A failed run removes nothing; its own dated folder (made at generation) stays too.
    QTest::newRow("failed run in between") << "CD" << false << 1 << "ox"
                                           << "02,01";
    // The failed second day leaves no backup to keep, so keeping one after day 3 leaves only 03.
    QTest::newRow("failed, then good") << "RA" << false << 1 << "oxo"
                                       << "03";
    QTest::newRow("FTP, N=1") << "RA" << true << 1 << "ooo"
                              << "03";
    // Each old dated folder goes with everything in it.
    QTest::newRow("FTP, N=2, dated") << "CD" << true << 2 << "ooo"
                                     << "03,02";
}

// Runs a definition once a day, with people's and another definition's look-alikes beside
// its backups, and checks that only its oldest backups beyond N went, only after good runs.
void tst_Restore::retention() {
    // Runs the definition once per day with the clock set to that day, then compares the
    // destination listing with the foreign entries plus the expected days.
    QFETCH(QString, type);
    QFETCH(bool, ftp);
    QFETCH(int, keep);
    QFETCH(QString, runs);
    QFETCH(QString, left);
    makeSources();
    const QString name = QStringLiteral("Rota");
    // The server is constructed for every row but started only for FTP rows.
    QTemporaryDir ftpRoot;
    FtpServer server(ftpRoot.path());
    // The server's folder has the path of a local folder, which holds look-alikes of this
    // definition's own backups: a retention at the server never touches them.
    const QString mirror =
        home_.file(QStringLiteral("espejo ") + QString::fromLatin1(QTest::currentDataTag()) +
                   QLatin1Char('/'));
    // For FTP, the destination is the server's copy of `mirror`; otherwise it is a local folder
    // for the row.
    const QString dest =
        ftp ? ftpRoot.path() + mirror
            : home_.file(QStringLiteral("rota ") + QString::fromLatin1(QTest::currentDataTag()) +
                         QLatin1Char('/'));
    QDir().mkpath(dest);
    Fields fields{{QStringLiteral("TipoCopia"), type}, {QStringLiteral("Destino"), dest}};
    const QString suffix = type == QLatin1String("RA") ? QStringLiteral(".RAR") : QString();
    QStringList local;
    // The local mirror gets backups named for days 1 to 3, the same names the runs make at the
    // server. All of them must still be there at the end.
    if (ftp) {
        for (const QString& day :
             {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}) {
            const QString own =
                QStringLiteral("Rota_BCK_") + day + QStringLiteral("032024") + suffix;
            makeFile(mirror + own + (suffix.isEmpty() ? QStringLiteral("/dentro.txt") : QString()),
                     "local");
            local.append(own);
        }
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // The remote folder is given without its trailing slash.
        fields.insert(QStringLiteral("Destino"), mirror.chopped(1));
        fields.insert(QStringLiteral("USAFTP"), QStringLiteral("SI"));
        fields.insert(QStringLiteral("SERVERRED"), server.address());
        fields.insert(QStringLiteral("USERRED"), server.user());
        fields.insert(QStringLiteral("PASSRED"), server.password());
    }
    // Made by a person or by the definition "Rota_BCK": never this definition's.
    const QStringList foreign{QStringLiteral("Rota_BCK_01012020x") + suffix,
                              QStringLiteral("Rota_BCK_01012020.txt"),
                              QStringLiteral("Rota_BCK_BCK_01012020") + suffix,
                              QStringLiteral("Otra_BCK_01012020") + suffix};
    // Look-alikes take the form the type's own backups take: folders for dated copies, files for
    // archives. The ".txt" one is always a file.
    for (const QString& f : foreign)
        if (suffix.isEmpty() && !f.endsWith(QLatin1String(".txt")))
            QDir().mkpath(dest + f);
        else
            makeFile(dest + f, "ajeno");

    // Day index 0 sets the clock to March 1st, at 10:00.
    for (int day = 0; day < runs.size(); ++day) {
        clock_.set(QDateTime(QDate(2024, 3, day + 1), QTime(10, 0)));
        const bool good = runs.at(day) == QLatin1Char('o');
        if (!good)
            QDir().rename(src_, src_ + QStringLiteral(".fuera"));
        // Saved and regenerated each day as a save would do, so that day's script carries that
        // day's date.
        DefinitionFixture::write(name, fields, selection_);
        QVERIFY(RetentionSetting::write(name, keep));
        operator_.clear();
        Copiar(name);
        NoProgress progress;
        // The run's result must match the day's letter. A failed run must then remove nothing.
        QCOMPARE(EjecutarBck(progress, name, fields.value(QStringLiteral("Destino"))), good);
        if (!good)
            QDir().rename(src_ + QStringLiteral(".fuera"), src_);
    }
    QStringList expected = foreign;
    // For example, "03" becomes Rota_BCK_03032024, followed by the suffix for archives.
    for (const QString& d : left.split(QLatin1Char(',')))
        expected.append(QStringLiteral("Rota_BCK_") + d + QStringLiteral("032024") + suffix);
    QDir listing(dest);
    QStringList found = listing.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Both lists are sorted the same way, so only their contents are compared.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
    if (ftp) {
        // Each remaining dated folder still holds what the run put in it.
        if (suffix.isEmpty())
            for (const QString& d : left.split(QLatin1Char(',')))
                QVERIFY(QFileInfo::exists(dest + QStringLiteral("Rota_BCK_") + d +
                                          QStringLiteral("032024/informe año ñ.txt")));
        // Sorted by name, the mirror must hold only the three local backups, in the order they
        // were made.
        QStringList stillLocal =
            QDir(mirror).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(stillLocal, local);
        if (suffix.isEmpty())
            for (const QString& own : std::as_const(local))
                QVERIFY(QFileInfo::exists(mirror + own + QStringLiteral("/dentro.txt")));
    }
    // Puts back the clock's starting time, so later tests date their runs as the others do.
    clock_.set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
}

QTEST_MAIN(tst_Restore)
#include "tst_Restore.moc"
