/*
 * End-to-end checks of whole backup runs: each case writes a definition, generates its scripts
 * with Copiar as a save does, runs them with EjecutarBck against one shared window, and reads the
 * outcome from the ESTADO line of the run's log. Cases cover plain and dated copies (one of them
 * into a cloud folder), RAR archives read back by two independent extractors, uploads to a local
 * FTP server, three kinds of failure, and the before and after programs, mailed report and
 * shutdown. The window, fixed clock, scripted operator and crontab guard are shared by every case,
 * so initTestCase must set them up before any case runs and cleanupTestCase undoes them.
 */
#include "app/FrmBck.h"
#include "catalogue/DefinitionFiles.h"
#include "platform/CrontabGuard.h"
#include "platform/SettingsStore.h"
#include "run/EjecutarBck.h"
#include "script/Copiar.h"
#include "support/DefinitionFixture.h"
#include "support/FtpServer.h"
#include "support/ScriptedOperator.h"
#include "support/SmtpServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "util/Ansi.h"
#include "util/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Fields = QMap<QString, QString>;

// Every source file gets this modification time, so the copy cases can compare a copied file's
// time against it and see that times are kept.
const QDateTime kOld(QDate(2023, 4, 5), QTime(6, 7, 8));

void makeFile(const QString& path, const QByteArray& bytes) {
    writeFile(path, bytes, kOld);
}

// Relative path -> content hash of every file under a folder; folders end in "/".
QMap<QString, QString> tree(const QString& root) {
    return folderSnapshot(root);
}

// Looks for the log under TARVEX_HOME/Datos/<name>_Log.txt, decodes it with Ansi, splits it on
// CRLF and returns what follows the 7-character "ESTADO:" prefix. "(sin log)" means no log could
// be opened and an empty string means a log without a status line, so a failing comparison shows
// which of the two happened.
QString status(const QString& name) {
    QFile f(QString::fromLocal8Bit(qgetenv("TARVEX_HOME")) + QStringLiteral("/Datos/") + name +
            QStringLiteral("_Log.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(sin log)");
    for (const QString& line : Ansi::decode(f.readAll()).split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1String("ESTADO:")))
            return line.mid(7);
    return {};
}

// Returns an empty string when there is no transcript; it is used both as a failure message and to
// check that passwords never reach the file.
QString transcript(const QString& name) {
    QFile f(DefinitionFiles(name).transcript());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Succeeds only if the program ends within 60 seconds, exits normally and returns code 0, so a
// hang, crash or error all count as failure.
bool run(const QString& program, const QStringList& args, const QString& dir = QString()) {
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class tst_BackupRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void copies_data();
    void copies();
    void archives_data();
    void archives();
    void archiveToFtp();
    void copyToFtp();
    void failures_data();
    void failures();
    void programsReportAndShutdown();

private:
    QString backup(const QString& name, const Fields& fields, const QStringList& selection);
    void makeSources();

    // TestHome owns the folder tree that every case writes into.
    TestHome home_;
    // The day in the expected names below, such as Copia_CD_BCK_05032024 and
    // Remota_BCK_05032024.RAR, comes from this fixed clock and not from the real date.
    FixedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    // Collects what generation shows the operator; backup clears it for each case and prints what
    // it holds.
    ScriptedOperator operator_;
    // Checked in initTestCase and restored in cleanupTestCase, so the crontab is left as it was
    // found.
    CrontabGuard crontab_;
    // Owned by the test: created in initTestCase and deleted in cleanupTestCase. EjecutarBck takes
    // it by reference, so it must exist before any case runs.
    FrmBck* window_ = nullptr;
    QString src_;
};

// The crontab check comes first, so a crontab that cannot be read stops the run before the clock,
// the window or any file is touched.
void tst_BackupRun::initTestCase() {
    QVERIFY2(crontab_.ok(), "the crontab cannot be read: nothing is changed");
    Clock::install(&clock_);
    window_ = new FrmBck;
    makeSources();
}

// Undoes initTestCase: the window goes first, then the clock is uninstalled, then the crontab is
// restored.
void tst_BackupRun::cleanupTestCase() {
    delete window_;
    Clock::install(nullptr);
    crontab_.restore();
}

void tst_BackupRun::makeSources() {
    src_ = home_.file(QStringLiteral("origen"));
    makeFile(src_ + QStringLiteral("/Fotos 2024/a.txt"), "alfa\r\n");
    makeFile(src_ + QStringLiteral("/Fotos 2024/sub/b.bin"), QByteArray(70000, '\x01'));
    makeFile(src_ + QStringLiteral("/Fotos 2024/.oculto"), "x");
    QDir().mkpath(src_ + QStringLiteral("/Fotos 2024/vacía"));
    makeFile(src_ + QStringLiteral("/informe año ñ.txt"), "informe\r\n");
}

// Generates the definition's scripts as a save does, then runs it now as the operator would.
QString tst_BackupRun::backup(const QString& name, const Fields& fields,
                              const QStringList& selection) {
    // Operator messages are cleared before Copiar so that the warnings printed next belong only to
    // this generation. The run receives the Destino field on its own, and the result is the status
    // line of the log it leaves.
    DefinitionFixture::write(name, fields, selection);
    operator_.clear();
    Copiar(name);
    for (const auto& call : operator_.messages())
        qWarning("%s", qPrintable(call.text));
    EjecutarBck(*window_, name, fields.value(QStringLiteral("Destino")));
    return status(name);
}

void tst_BackupRun::copies_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("into"); // folder under the destination that gets the copy
    QTest::addColumn<bool>("cloud");   // a Dropbox folder, stored without its separator
    // CR copies straight into the destination, so "into" is empty; CD copies into a folder named
    // after its type and the day.
    QTest::newRow("CR") << "CR"
                        << "" << false;
    QTest::newRow("CD") << "CD"
                        << "Copia_CD_BCK_05032024/" << false;
    QTest::newRow("CR to a cloud folder") << "CR"
                                          << "" << true;
}

void tst_BackupRun::copies() {
    QFETCH(QString, type);
    QFETCH(QString, into);
    QFETCH(bool, cloud);
    // For example, type "CR" with cloud gives the definition "Copia CR nube" and the destination
    // ".../destino CR nube/".
    const QString name =
        QStringLiteral("Copia ") + type + (cloud ? QStringLiteral(" nube") : QString());
    const QString dest =
        home_.file(QStringLiteral("destino ") + type +
                   (cloud ? QStringLiteral(" nube") : QString()) + QLatin1Char('/'));
    // The dated folder is made at generation, inside a destination that must exist then.
    QDir().mkpath(dest);
    // The cloud row stores Destino without its trailing separator (chopped(1)) and marks the
    // definition with DROPBOX=SI.
    Fields fields{{QStringLiteral("TipoCopia"), type},
                  {QStringLiteral("Destino"), cloud ? dest.chopped(1) : dest}};
    if (cloud)
        fields.insert(QStringLiteral("DROPBOX"), QStringLiteral("SI"));
    const QString st = backup(
        name, fields,
        {src_ + QStringLiteral("/Fotos 2024/*.*"), src_ + QStringLiteral("/informe año ñ.txt")});
    // What was saved: a.txt, sub/b.bin, .oculto and the report, subfolders included.
    QVERIFY2(st == QStringLiteral("CORRECTO. 4 Archivos."), qPrintable(st + transcript(name)));

    // The folder's contents are expected under their paths relative to it, such as "sub/b.bin".
    // The single report is added under its bare name, because it is copied beside those contents
    // and not under "Fotos 2024".
    QMap<QString, QString> expected = tree(src_ + QStringLiteral("/Fotos 2024"));
    QMap<QString, QString> single = tree(src_);
    expected.insert(QStringLiteral("informe año ñ.txt"),
                    single.value(QStringLiteral("informe año ñ.txt")));
    QCOMPARE(tree(dest + into), expected);
    // Times are checked on the nested file and on the single file, since they reach the
    // destination by different selections.
    QCOMPARE(QFileInfo(dest + into + QStringLiteral("sub/b.bin")).lastModified(), kOld);
    QCOMPARE(QFileInfo(dest + into + QStringLiteral("informe año ñ.txt")).lastModified(), kOld);
}

void tst_BackupRun::archives_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("zipName");
    QTest::addColumn<QString>("archive");
    // RA names the archive from its type and the day; RN takes the name in ZIPNAME.
    QTest::newRow("RA") << "RA"
                        << ""
                        << "Archivo_RA_BCK_05032024.RAR";
    // Spaces in a given archive name become "_" wherever it is named on a command line.
    QTest::newRow("RN") << "RN"
                        << "copia de hoy"
                        << "copia_de_hoy.RAR";
    // Saved before the editor refused such names: its script still runs, and names the file.
    QTest::newRow("RN named with a leading dash") << "RN"
                                                  << "-copia"
                                                  << "-copia.RAR";
}

void tst_BackupRun::archives() {
    QFETCH(QString, type);
    QFETCH(QString, zipName);
    QFETCH(QString, archive);
    const QString name = QStringLiteral("Archivo ") + type;
    const QString dest = home_.file(QStringLiteral("archivos ") + type + QLatin1Char('/'));
    const QString st = backup(
        name,
        {{QStringLiteral("TipoCopia"), type},
         {QStringLiteral("Destino"), dest},
         {QStringLiteral("ZIPNAME"), zipName}},
        {src_ + QStringLiteral("/Fotos 2024/*.*"), src_ + QStringLiteral("/informe año ñ.txt")});
    // The files put into the archive, not the archives lying in the destination.
    QCOMPARE(st, QStringLiteral("CORRECTO. 4 Archivos."));
    const QString rar = dest + archive;
    QVERIFY2(QFileInfo::exists(rar), qPrintable(transcript(name)));
    // The archive is built in Datos and then moved to the destination, so a copy left in Datos
    // means that step did not finish.
    QVERIFY2(!QFileInfo::exists(home_.file(QStringLiteral("Datos/")) + archive),
             "the archive is deleted from Datos after the copy");

    // Both readers list and extract the same bytes as the sources.
    const QMap<QString, QString> sources = tree(src_);
    for (const QString& reader : {QStringLiteral("bsdtar"), QStringLiteral("7z")}) {
        QTemporaryDir out;
        // bsdtar extracts with -xf; 7z uses x with -y so that no prompt can stop it. Both write
        // into the temporary folder given as the working directory.
        const QStringList args = reader == QLatin1String("bsdtar")
                                     ? QStringList{QStringLiteral("-xf"), rar}
                                     : QStringList{QStringLiteral("x"), QStringLiteral("-y"), rar};
        QVERIFY2(run(reader, args, out.path()), qPrintable(reader));
        QMap<QString, QString> extracted;
        const QMap<QString, QString> all = tree(out.path());
        // Paths are stored without their root: find the sources by their tail.
        for (auto it = all.begin(); it != all.end(); ++it) {
            // Everything up to and including "origen/" (7 characters) is dropped, so
            // ".../origen/Fotos 2024/a.txt" becomes "Fotos 2024/a.txt". The "origen/" entry itself
            // is skipped because it would map to an empty key.
            const qsizetype at = it.key().indexOf(QLatin1String("origen/"));
            if (at >= 0 && it.key() != QLatin1String("origen/"))
                extracted.insert(it.key().mid(at + 7), it.value());
        }
        QCOMPARE(extracted.value(QStringLiteral("Fotos 2024/sub/b.bin")),
                 sources.value(QStringLiteral("Fotos 2024/sub/b.bin")));
        QCOMPARE(extracted.value(QStringLiteral("informe año ñ.txt")),
                 sources.value(QStringLiteral("informe año ñ.txt")));
        // The empty folder has to survive inside the archive, not only the files.
        QVERIFY2(extracted.contains(QStringLiteral("Fotos 2024/vacía/")), qPrintable(reader));
        QCOMPARE(extracted.value(QStringLiteral("Fotos 2024/.oculto")),
                 sources.value(QStringLiteral("Fotos 2024/.oculto")));
    }
}

void tst_BackupRun::archiveToFtp() {
    QTemporaryDir root;
    // The remote "copias" folder must already exist under the server root, because Destino names
    // it as "/copias".
    QDir(root.path()).mkpath(QStringLiteral("copias"));
    FtpServer server(root.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString name = QStringLiteral("Remota");
    const QString st = backup(name,
                              {{QStringLiteral("TipoCopia"), QStringLiteral("RA")},
                               {QStringLiteral("Destino"), QStringLiteral("/copias")},
                               {QStringLiteral("USAFTP"), QStringLiteral("SI")},
                               {QStringLiteral("SERVERRED"), server.address()},
                               {QStringLiteral("USERRED"), server.user()},
                               {QStringLiteral("PASSRED"), server.password()}},
                              {src_ + QStringLiteral("/informe año ñ.txt")});
    QVERIFY2(st == QStringLiteral("CORRECTO. 1 Archivos."), qPrintable(st + transcript(name)));
    // An uploaded archive is named after the definition and the day, not after the type as a local
    // RA archive is.
    const QString uploaded = root.path() + QStringLiteral("/copias/Remota_BCK_05032024.RAR");
    QVERIFY2(QFileInfo::exists(uploaded), qPrintable(transcript(name)));
    QTemporaryDir out;
    QVERIFY(run(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), uploaded}, out.path()));
    // The transcript may be shown to the operator, so the server password must not appear in it.
    QVERIFY(!transcript(name).contains(server.password()));
}

// A plain copy to a server puts the files, and the log counts them, subfolders included.
void tst_BackupRun::copyToFtp() {
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("copias"));
    FtpServer server(root.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString name = QStringLiteral("Remota CR");
    const QString st = backup(
        name,
        {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
         {QStringLiteral("Destino"), QStringLiteral("/copias")},
         {QStringLiteral("USAFTP"), QStringLiteral("SI")},
         {QStringLiteral("SERVERRED"), server.address()},
         {QStringLiteral("USERRED"), server.user()},
         {QStringLiteral("PASSRED"), server.password()}},
        {src_ + QStringLiteral("/Fotos 2024/*.*"), src_ + QStringLiteral("/informe año ñ.txt")});
    QVERIFY2(st == QStringLiteral("CORRECTO. 4 Archivos."), qPrintable(st + transcript(name)));
    // Subfolders keep their place under the remote folder, so b.bin arrives in copias/sub.
    QVERIFY(QFileInfo::exists(root.path() + QStringLiteral("/copias/sub/b.bin")));
}

void tst_BackupRun::failures_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("wrong FTP password") << "ftp";
    QTest::newRow("missing source") << "source";
    QTest::newRow("unwritable destination") << "destination";
}

// Every case must end in "Error al Procesar", and the transcript must name its cause: the FTP
// reply 530 for the refused login, the missing file's name, or the folder that could not be
// created.
void tst_BackupRun::failures() {
    QFETCH(QString, what);
    QTemporaryDir root;
    // The server is started only in the FTP case; in the other cases it is constructed but never
    // listens.
    FtpServer server(root.path());
    // The CR definition here is the default; each failing case replaces only the part it needs.
    Fields fields{{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                  {QStringLiteral("Destino"), home_.file(QStringLiteral("fallos/"))}};
    QStringList selection{src_ + QStringLiteral("/informe año ñ.txt")};
    QString reason;
    if (what == QLatin1String("ftp")) {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        fields = {{QStringLiteral("TipoCopia"), QStringLiteral("RA")},
                  {QStringLiteral("Destino"), QStringLiteral("/")},
                  {QStringLiteral("USAFTP"), QStringLiteral("SI")},
                  {QStringLiteral("SERVERRED"), server.address()},
                  {QStringLiteral("USERRED"), server.user()},
                  {QStringLiteral("PASSRED"), QStringLiteral("equivocada")}};
        reason = QStringLiteral("530");
    } else if (what == QLatin1String("source")) {
        selection = {src_ + QStringLiteral("/no existe.txt")};
        reason = QStringLiteral("no existe.txt");
    } else {
        // Not even root can create a folder inside /proc.
        fields[QStringLiteral("Destino")] = QStringLiteral("/proc/tarvex-prueba/");
        reason = QStringLiteral("/proc/tarvex-prueba");
    }
    const QString name = QStringLiteral("Fallo ") + what;
    QCOMPARE(backup(name, fields, selection), QStringLiteral("Error al Procesar"));
    QVERIFY2(transcript(name).contains(reason), qPrintable(transcript(name)));
    // The wrong password must not leak into the transcript either, whatever the cause of failure.
    QVERIFY(!transcript(name).contains(QStringLiteral("equivocada")));
}

void tst_BackupRun::programsReportAndShutdown() {
    SmtpServer smtp;
    QString error;
    QVERIFY2(smtp.start(&error), qPrintable(error));
    {
        auto settings = SettingsStore::open();
        settings->setValue(QStringLiteral("Mail/Server"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("Mail/Port"), smtp.port());
        settings->setValue(QStringLiteral("Mail/User"), smtp.options().user);
        settings->setValue(QStringLiteral("Mail/Password"), smtp.options().password);
        settings->setValue(QStringLiteral("Mail/Sender"), QStringLiteral("copias@prueba.test"));
        settings->setValue(QStringLiteral("Platform/ShutdownCommand"),
                           QStringLiteral("touch '") + home_.file(QStringLiteral("apagado")) +
                               QLatin1Char('\''));
    }
    const QString name = QStringLiteral("Con Informe");
    const QString st =
        backup(name,
               {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                {QStringLiteral("Destino"), home_.file(QStringLiteral("informe/"))},
                {QStringLiteral("EJECUTAANTES"),
                 QStringLiteral("touch ") + home_.file(QStringLiteral("antes"))},
                {QStringLiteral("EJECUTADESPUES"),
                 QStringLiteral("touch ") + home_.file(QStringLiteral("despues"))},
                {QStringLiteral("MAILINFORME"), QStringLiteral("SI")},
                {QStringLiteral("CUENTAEMAIL"), QStringLiteral("operador@prueba.test")},
                {QStringLiteral("APAGARSISTEMA"), QStringLiteral("SI")}},
               {src_ + QStringLiteral("/informe año ñ.txt")});
    // Only the status prefix is checked, since the file count is not what this case is about.
    QVERIFY2(st.startsWith(QLatin1String("CORRECTO.")), qPrintable(st + transcript(name)));
    // The shutdown line waits its ten seconds before the power-off command, and the run waits
    // for the script, so the marker is there once the run has ended.
    QVERIFY(QFileInfo::exists(home_.file(QStringLiteral("apagado"))));
    // The before and after markers are polled with QTRY, because their programs may still be
    // finishing when the run returns.
    QTRY_VERIFY(QFileInfo::exists(home_.file(QStringLiteral("antes"))));
    QTRY_VERIFY(QFileInfo::exists(home_.file(QStringLiteral("despues"))));
    // The report line started the program with "@/" and the file stem.
    QTRY_COMPARE_WITH_TIMEOUT(smtp.messages().size(), 1, 30000);
    // The report must go to the account named in CUENTAEMAIL and to no other address.
    QCOMPARE(smtp.messages().first().recipients,
             QStringList{QStringLiteral("operador@prueba.test")});
}

QTEST_MAIN(tst_BackupRun)
#include "tst_BackupRun.moc"
