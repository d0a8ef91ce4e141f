/*
 * Runs the built tarvex-cmd interpreter as a child process on .cmd scripts written into a
 * TestHome, both with "--programada" (the way cron starts it) and without, and checks what the run
 * leaves under Datos. recordsTheRun writes a definition header and a script named after the
 * definition, then expects that definition's _Log.txt to hold the given ESTADO line and an
 * ULTIMAEJECUCION line, and standard output to equal the _Salida.txt transcript.
 * otherScriptsAreNotRecorded runs a copying script by hand, from outside Datos, or with no
 * matching definition, and expects no log; the scheduled runs must also exit 1, copy nothing and
 * explain the refusal on standard error. initTestCase must run first, since it resolves the
 * interpreter path every run uses.
 */
#include "support/ServerProcess.h"
#include "support/SmtpServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// The interpreter started as cron starts it ("--programada"), on scripts written here: the
// run is recorded for the definition whose stem the script carries, and only then.
class tst_ScheduledRunLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recordsTheRun_data();
    void recordsTheRun();
    void otherScriptsAreNotRecorded_data();
    void otherScriptsAreNotRecorded();

private:
    // Exit code and both captured output streams of one interpreter run.
    struct Result {
        int code;
        QByteArray out;
        QByteArray err;
    };
    // Starts cmd_ in the home root and blocks with no timeout until it exits, so a run that never
    // ends hangs the test.
    Result interpret(const QStringList& arguments) const;
    // Writes Datos/<name>_CAB.txt holding only quoted Nombre: and Destino: lines, CRLF-ended; both
    // values pass through toLatin1, so characters outside Latin-1 are not kept.
    void writeDefinition(const QString& name, const QString& destino) const;

    TestHome home_;
    QString cmd_;
};

void tst_ScheduledRunLog::initTestCase() {
    // canonicalFilePath returns an empty string when the file does not exist, which the check
    // below turns into a failure of the whole case.
    cmd_ = QFileInfo(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd"))
               .canonicalFilePath();
    QVERIFY2(!cmd_.isEmpty(), "tarvex-cmd is not built");
    // The single source file the copy row's XCOPY copies, which is why that row expects a one-file
    // state.
    home_.write(QStringLiteral("fuente/hoja.txt"), "una hoja\r\n");
}

tst_ScheduledRunLog::Result tst_ScheduledRunLog::interpret(const QStringList& arguments) const {
    QProcess cmd;
    cmd.setWorkingDirectory(home_.root());
    cmd.start(cmd_, arguments);
    cmd.waitForFinished(-1);
    return {cmd.exitCode(), cmd.readAllStandardOutput(), cmd.readAllStandardError()};
}

void tst_ScheduledRunLog::writeDefinition(const QString& name, const QString& destino) const {
    home_.write(QStringLiteral("Datos/") + name + QStringLiteral("_CAB.txt"),
                "\"Nombre:" + name.toLatin1() + "\"\r\n\"Destino:" + destino.toLatin1() + "\"\r\n");
}

void tst_ScheduledRunLog::recordsTheRun_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<int>("code");
    // Succeeds with exit 0; the name's spaces test the mapping from script stem back to the
    // definition name.
    QTest::newRow("a copy, name with spaces")
        << QStringLiteral("Copia de Noche") << QByteArray("XCOPY \"{FUENTE}\" \"{DESTINO}\" /Y")
        << QStringLiteral("CORRECTO. 1 Archivos.") << 0;
    // Points at a port nobody listens on, so the run fails with exit 1 and the error state.
    QTest::newRow("an FTP server that does not answer")
        << QStringLiteral("Remota") << QByteArray("ftp.exe -n -s:\"{COMANDOS}\" {SERVIDOR}")
        << QStringLiteral("Error al Procesar") << 1;
}

void tst_ScheduledRunLog::recordsTheRun() {
    QFETCH(QString, name);
    QFETCH(QByteArray, command);
    QFETCH(QString, estado);
    QFETCH(int, code);
    // A destination folder per row, named after the definition, so the rows do not share one.
    const QString destino = home_.file(QStringLiteral("destino ") + name + QLatin1Char('/'));
    QDir().mkpath(destino);
    writeDefinition(name, destino);

    // Any loopback port nobody listens on.
    const QByteArray server = "127.0.0.1:" + QByteArray::number(unusedLoopbackPort());
    // Command file for the FTP row's -s: option; the XCOPY row has no {COMANDOS} and never reads
    // it.
    home_.write(QStringLiteral("Datos/comandos.txt"), "user u p\r\nbye\r\n");
    // The script's stem has spaces turned into underscores, e.g. "Copia de Noche" gives
    // Copia_de_Noche.cmd, while the log and transcript read below use the name with spaces, so the
    // interpreter must map one to the other.
    const QString stem = QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString script = home_.file(QStringLiteral("Datos/") + stem + QStringLiteral(".cmd"));
    // QByteArray::replace edits command in place; placeholders a row's command lacks are simply
    // not found.
    home_.write(QStringLiteral("Datos/") + stem + QStringLiteral(".cmd"),
                "@ECHO OFF\r\n" +
                    command
                        .replace("{FUENTE}",
                                 QFile::encodeName(home_.file(QStringLiteral("fuente/hoja.txt"))))
                        .replace("{DESTINO}", QFile::encodeName(destino))
                        .replace("{COMANDOS}", QFile::encodeName(home_.file(
                                                   QStringLiteral("Datos/comandos.txt"))))
                        .replace("{SERVIDOR}", server) +
                    "\r\n");

    // The script goes by absolute path after --programada, as a scheduled run.
    const Result result = interpret({QStringLiteral("--programada"), script});
    QCOMPARE(result.code, code);
    const QByteArray log = home_.read(QStringLiteral("Datos/") + name + QStringLiteral("_Log.txt"));
    // The state must fill a whole CRLF-delimited line, so a longer state starting with the
    // expected text fails; the log is printed on failure.
    QVERIFY2(log.contains("\r\nESTADO:" + estado.toLatin1() + "\r\n"), log.constData());
    QVERIFY(log.contains("ULTIMAEJECUCION:"));
    // The transcript is the window's, and cron's own output still gets it.
    const QByteArray transcript =
        home_.read(QStringLiteral("Datos/") + name + QStringLiteral("_Salida.txt"));
    // Standard output must match the transcript byte for byte.
    QCOMPARE(result.out, transcript);
    // A failing run must still leave a non-empty transcript; standard error is shown if it does
    // not.
    if (code != 0)
        QVERIFY2(!transcript.isEmpty(), result.err.constData());
}

void tst_ScheduledRunLog::otherScriptsAreNotRecorded_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("script");
    // Empty arguments mean no --programada; the test derives its scheduled flag from that
    // emptiness.
    QTest::newRow("run by hand") << QStringList() << QStringLiteral("Datos/Suelta.cmd");
    // Same stem as the Suelta definition but outside Datos, so the stem alone must not be enough
    // for a match.
    QTest::newRow("scheduled, a script of that stem outside Datos")
        << QStringList{QStringLiteral("--programada")} << QStringLiteral("otra/Suelta.cmd");
    // Inside Datos, but no Nadie definition is ever written.
    QTest::newRow("scheduled, no definition of that stem")
        << QStringList{QStringLiteral("--programada")} << QStringLiteral("Datos/Nadie.cmd");
}

// A script run by hand is the operator's own business; one the scheduler starts that belongs
// to no definition is an orphaned task, and copying unrecorded would hide it: it is refused,
// and the line on standard error reaches the operator through cron's mail.
void tst_ScheduledRunLog::otherScriptsAreNotRecorded() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, script);
    // The Suelta definition exists in every row, so only the script's location or the flag decides
    // the outcome.
    writeDefinition(QStringLiteral("Suelta"), home_.file(QStringLiteral("suelta/")));
    home_.write(QStringLiteral("origen/a.txt"), "a");
    // Clears a copy left by an earlier row so the existence check below reflects this run only.
    QDir(home_.file(QStringLiteral("copiado"))).removeRecursively();
    home_.write(script, "@ECHO OFF\r\nXCOPY \"" +
                            QFile::encodeName(home_.file(QStringLiteral("origen"))) + "\" \"" +
                            QFile::encodeName(home_.file(QStringLiteral("copiado"))) +
                            "\" /e /R /Y\r\n");
    const bool scheduled = !arguments.isEmpty();
    // operator<< appends to the local copy of arguments, so scheduled has to be read before this
    // line.
    const Result result = interpret(arguments << home_.file(script));
    QVERIFY(!QFileInfo::exists(home_.file(QStringLiteral("Datos/Suelta_Log.txt"))));
    QVERIFY(!QFileInfo::exists(home_.file(QStringLiteral("Datos/Nadie_Log.txt"))));
    // Hand runs exit 0 and copy; refused scheduled runs exit 1 and copy nothing.
    QCOMPARE(result.code, scheduled ? 1 : 0);
    QCOMPARE(QFileInfo::exists(home_.file(QStringLiteral("copiado/a.txt"))), !scheduled);
    if (scheduled)
        QVERIFY2(result.err.contains("no es el script de ninguna definición") &&
                     result.err.contains("no se ejecuta"),
                 result.err.constData());
}

QTEST_GUILESS_MAIN(tst_ScheduledRunLog)
#include "tst_ScheduledRunLog.moc"
