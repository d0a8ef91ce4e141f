// Failures told on the desktop, through a session bus this test starts (dbus-daemon) and a
// stand-in notification service on it: found from cron through the runtime folder, clicked
// open, given once a day for a quiet definition, and nothing at all without a session.
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// All three test functions share one fixture: one TestHome, two runtime folders, and the bus and
// service processes. Only startSession starts those processes and only stopSession ends them.
class tst_DesktopNotice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void failedRunIsTold_data();
    void failedRunIsTold();
    void quietDefinitionIsToldOnceADay();

private:
    bool startSession(bool click);
    void stopSession();
    QProcessEnvironment cronEnvironment(bool withBus) const;
    int runCmd(const QStringList& arguments, bool withBus) const;
    QList<QByteArray> notices() const;
    void writeDefinition(const QString& name, const QByteArray& command) const;

    TestHome home_;
    QTemporaryDir runtime_; // the user's runtime folder, where the bus socket is
    QTemporaryDir empty_;   // a runtime folder without a bus
    // Canonical path of the built command-line program, set in initTestCase. It is empty when the
    // file does not exist, which fails the whole case.
    QString cmd_;
    // File passed to the notification service; notices() reads it back and counts one notice per
    // line.
    QString record_;
    QProcess bus_;
    QProcess service_;
};

void tst_DesktopNotice::initTestCase() {
    // canonicalFilePath returns an empty string for a missing file, so the check below catches a
    // missing build.
    cmd_ = QFileInfo(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd"))
               .canonicalFilePath();
    QVERIFY2(!cmd_.isEmpty(), "tarvex-cmd is not built");
    record_ = home_.file(QStringLiteral("avisos.jsonl"));
    home_.write(QStringLiteral("fuente/hoja.txt"), "una hoja\r\n");
    // The program tarvex opens when a notice is clicked: here, one that leaves a mark.
    home_.write(QStringLiteral("abrir.sh"),
                "#!/bin/sh\necho abierto >> '" +
                    QFile::encodeName(home_.file(QStringLiteral("abierto"))) + "'\n");
    // Owner read, write and execute: tarvex can only run the script on a click if it is
    // executable.
    QFile::setPermissions(home_.file(QStringLiteral("abrir.sh")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_DesktopNotice::cleanupTestCase() {
    stopSession();
}

bool tst_DesktopNotice::startSession(bool click) {
    // Any session from an earlier row is ended first, so each row has exactly one bus and one
    // service.
    stopSession();
    // The record is cleared so that each session's notice count starts at zero.
    QFile::remove(record_);
    const QString socket = runtime_.path() + QStringLiteral("/bus");
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--address=unix:path=") + socket});
    if (!bus_.waitForStarted())
        return false;
    // dbus-daemon creates the socket some time after it starts, so the loop polls up to 100 times
    // at 100 ms, about 10 s in all.
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
        QTest::qWait(100);
    if (!QFileInfo::exists(socket))
        return false;
    // Only the service gets the bus address. The program under test has to find the bus through
    // XDG_RUNTIME_DIR.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + socket);
    service_.setProcessEnvironment(environment);
    QStringList arguments{qEnvironmentVariable("TARVEX_SOURCE_DIR") +
                              QStringLiteral("/tests/support/notification_service.py"),
                          record_};
    if (click)
        arguments << QStringLiteral("--click");
    service_.start(QStringLiteral("/usr/bin/python3"), arguments);
    // Waits up to 15 s for the service's first output and accepts the session only if that output
    // contains "ready".
    return service_.waitForReadyRead(15000) && service_.readAllStandardOutput().contains("ready");
}

void tst_DesktopNotice::stopSession() {
    // The service is stopped before the bus it is connected to.
    for (QProcess* process : {&service_, &bus_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        process->waitForFinished(5000);
    }
    // The socket file is removed so that a later run pointed at runtime_ finds no bus, and the
    // next startSession waits for a socket the new daemon creates.
    QFile::remove(runtime_.path() + QStringLiteral("/bus"));
}

// As cron starts a command: no session bus address, only the user's runtime folder.
QProcessEnvironment tst_DesktopNotice::cronEnvironment(bool withBus) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // withBus picks runtime_, where startSession puts the socket "bus", or empty_, which never
    // holds one.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       withBus ? runtime_.path() : empty_.path());
    // Points the program at abrir.sh, so a click on the notice leaves the "abierto" mark.
    environment.insert(QStringLiteral("TARVEX_ABRIR"), home_.file(QStringLiteral("abrir.sh")));
    return environment;
}

int tst_DesktopNotice::runCmd(const QStringList& arguments, bool withBus) const {
    QProcess cmd;
    cmd.setProcessEnvironment(cronEnvironment(withBus));
    cmd.setWorkingDirectory(home_.root());
    cmd.start(cmd_, arguments);
    // A timeout of -1 waits with no limit, so a run that never ends stalls the test instead of
    // failing it.
    cmd.waitForFinished(-1);
    return cmd.exitCode();
}

QList<QByteArray> tst_DesktopNotice::notices() const {
    QFile file(record_);
    // A missing record gives an empty list, which the no-session row relies on.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Drops blank lines, including the one after the last newline, so size() counts notices only.
    lines.removeAll(QByteArray());
    return lines;
}

// Writes a definition as two CRLF files in Datos: a header with name, destination and a daily
// automatic run at 03:00, and a .cmd batch whose body is command after @ECHO OFF.
void tst_DesktopNotice::writeDefinition(const QString& name, const QByteArray& command) const {
    home_.write(QStringLiteral("Datos/") + name + QStringLiteral("_CAB.txt"),
                "\"Nombre:" + name.toLatin1() +
                    "\"\r\n\"Destino:" + QFile::encodeName(home_.file(QStringLiteral("destino/"))) +
                    "\"\r\n\"AUTO:SI\"\r\n\"TODOSDIAS:SI\"\r\n\"HSTODOSDIAS:03:00\"\r\n");
    home_.write(QStringLiteral("Datos/") + name + QStringLiteral(".cmd"),
                "@ECHO OFF\r\n" + command + "\r\n");
}

void tst_DesktopNotice::failedRunIsTold_data() {
    QTest::addColumn<bool>("session");
    QTest::addColumn<bool>("click");
    QTest::newRow("a session, the notice clicked") << true << true;
    QTest::newRow("a session, the notice left to expire") << true << false;
    QTest::newRow("no session") << false << false;
}

void tst_DesktopNotice::failedRunIsTold() {
    QFETCH(bool, session);
    QFETCH(bool, click);
    if (session)
        QVERIFY(startSession(click));
    else
        stopSession();
    // Cleared again after the session starts, so a record or mark from an earlier row cannot
    // satisfy this one.
    QFile::remove(record_);
    QFile::remove(home_.file(QStringLiteral("abierto")));
    const QString name = QStringLiteral("Rota");
    // XCOPY names a file that does not exist, so the run is expected to exit 1 and log the error
    // state.
    writeDefinition(
        name, "XCOPY \"" + QFile::encodeName(home_.file(QStringLiteral("no-existe.txt"))) +
                  "\" \"" + QFile::encodeName(home_.file(QStringLiteral("destino/"))) + "\" /Y");
    // Datos before the run, minus the run's own log and output, to show later that a run without a
    // session writes nothing else.
    QStringList before = QDir(home_.datos()).entryList(QDir::Files);
    before.removeAll(QStringLiteral("Rota_Log.txt"));
    before.removeAll(QStringLiteral("Rota_Salida.txt"));
    QCOMPARE(runCmd({QStringLiteral("--programada"), home_.file(QStringLiteral("Datos/Rota.cmd"))},
                    session),
             1);
    QVERIFY(home_.read(QStringLiteral("Datos/Rota_Log.txt")).contains("ESTADO:Error al Procesar"));
    if (!session) {
        // Gives a late notice one second to arrive before asserting that none did.
        QTest::qWait(1000);
        QVERIFY(notices().isEmpty());
        // Nothing recorded beside the run's own files.
        QStringList after = QDir(home_.datos()).entryList(QDir::Files);
        after.removeAll(QStringLiteral("Rota_Log.txt"));
        after.removeAll(QStringLiteral("Rota_Salida.txt"));
        QCOMPARE(after, before);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, 15000);
    const QByteArray notice = notices().first();
    QVERIFY2(notice.contains("\"summary\": \"Fall\\u00f3 la copia de seguridad \\\"Rota\\\"\""),
             notice.constData());
    // The notice must also name the output file and carry a "default" action, which in the desktop
    // notification protocol is what a click on the notice invokes.
    QVERIFY2(notice.contains("Rota_Salida.txt") && notice.contains("\"app\": \"tarvex\"") &&
                 notice.contains("\"desktop-entry\": \"tarvex\"") && notice.contains("\"default\""),
             notice.constData());
    if (click)
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home_.file(QStringLiteral("abierto"))), 15000);
    else {
        // In the expired row, 1.5 s without the mark shows that only a click opens the output.
        QTest::qWait(1500);
        QVERIFY(!QFileInfo::exists(home_.file(QStringLiteral("abierto"))));
    }
}

void tst_DesktopNotice::quietDefinitionIsToldOnceADay() {
    const QString name = QStringLiteral("Callada");
    // A command that only changes directory.
    writeDefinition(name, "CD \"" + QFile::encodeName(home_.root()) + "\"");
    // Its missed runs are not caught up, so only the week without a good run is told.
    home_.write(QStringLiteral("Datos/Callada_Recuperar.txt"), "NO\r\n");
    home_.write(QStringLiteral("Datos/Callada_Log.txt"),
                "ULTIMAEJECUCION:01/01/2020 03:00:00\r\nESTADO:CORRECTO. 1 Archivos.\r\n");
    // Sets the log and header times 8 days back, so both the definition and its last good run are
    // older than a week.
    const QDateTime old = QDateTime::currentDateTime().addDays(-8);
    for (const QString& file :
         {QStringLiteral("Datos/Callada_Log.txt"), QStringLiteral("Datos/Callada_CAB.txt")}) {
        QFile f(home_.file(file));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Rota's header is removed so that the pending check sees only Callada and the single notice
    // is Callada's.
    QFile::remove(home_.file(QStringLiteral("Datos/Rota_CAB.txt")));

    // Without a session nothing is told and nothing is kept of it.
    stopSession();
    // Exit 0 and no Callada_Aviso.txt: with no bus the reminder is neither sent nor marked as
    // sent.
    QCOMPARE(runCmd({QStringLiteral("--pendientes")}, false), 0);
    QVERIFY(!QFileInfo::exists(home_.file(QStringLiteral("Datos/Callada_Aviso.txt"))));

    QVERIFY(startSession(false));
    QCOMPARE(runCmd({QStringLiteral("--pendientes")}, true), 0);
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, 15000);
    QVERIFY2(notices().first().contains("lleva 7 d\\u00edas sin hacerse"),
             notices().first().constData());
    // The next check, a quarter of an hour later, says nothing more today.
    QCOMPARE(runCmd({QStringLiteral("--pendientes")}, true), 0);
    // Gives a second notice 1.5 s to appear before confirming the count is still one.
    QTest::qWait(1500);
    QCOMPARE(notices().size(), 1);
}

QTEST_GUILESS_MAIN(tst_DesktopNotice)
#include "tst_DesktopNotice.moc"
