// Scheduled definitions saved for real (task scripts into the user's real crontab, put back at
// the end), then the catch-up, the command-line catalogue and the repair of missing tasks,
// run through tarvex-cmd as cron and the operator run it.
#include "app/LlenarListVW.h"
#include "catalogue/CatchUpSetting.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/GrabaLog.h"
#include "platform/CrontabGuard.h"
#include "script/Copiar.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/SshServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// Three saved definitions: a daily scheduled one, a scheduled one with catch-up switched off, and
// a manual one.
const QString kOverdue = QStringLiteral("Atrasada");
const QString kOptedOut = QStringLiteral("Sin Recuperar");
const QString kManual = QStringLiteral("A Mano");
// The reason that --lista and the list widget show when a definition's cron lines are gone.
const QString kTasksMissing =
    QStringLiteral("Las tareas programadas de esta copia no están registradas en cron");

// Splitting at LF, dropping empty lines and sorting lets two crontab contents be compared
// regardless of line order or trailing newline.
QList<QByteArray> sortedLines(const QByteArray& content) {
    QList<QByteArray> lines = content.split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

class tst_CatchUp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void savingAddsTheCatchUpLines();
    void catchesUpOnceAndOnlyOnce();
    void twoAtOnceRunItOnce();
    void cronDaemonRunsTheCatchUpAtStart();
    void listOutput_data();
    void listOutput();
    void missingTasksAreMarkedAndRepaired();
    void helpAndWrongUsage();
    void sftpDefinitionRunsOnItsServer();

private:
    struct Result {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };
    // Runs tarvex-cmd to completion with no time limit and returns its exit code and both outputs.
    Result cmd(const QStringList& arguments) const;
    // Starts tarvex-cmd in the test home without waiting for it to finish; the caller owns the
    // returned process.
    QProcess* startCmd(const QStringList& arguments) const;
    // The definition's run log as if its last run ended two days ago, before any due time
    // the test looks at; its header saved before that.
    void ageRunLog(const QString& name) const;
    // The run log's modification time marks whether a run happened; the tests compare it before
    // and after a command.
    QDateTime runLogTime(const QString& name) const;
    // Returns the listing line whose first tab-separated field is exactly the name, or empty if
    // there is none.
    QByteArray lineOf(const QByteArray& listing, const QString& name) const;

    TestHome home_;
    ScriptedOperator operator_;
    CrontabGuard crontab_;
    // canonicalFilePath gives an empty string when the file does not exist, which is what the
    // check after it relies on.
    QString cmd_;
    QString dest_;
    QByteArray saved_; // the crontab right after the saves
};

void tst_CatchUp::initTestCase() {
    // The crontab read here is what cleanupTestCase puts back.
    QVERIFY2(crontab_.ok(), "the user's crontab cannot be read; not touching it");
    cmd_ = QFileInfo(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd"))
               .canonicalFilePath();
    QVERIFY2(!cmd_.isEmpty(), "tarvex-cmd is not built");
    home_.write(QStringLiteral("fuente/hoja.txt"), "una hoja\r\n");
    dest_ = home_.file(QStringLiteral("destino/"));
    // Three hours ago: past its due time and the hour of grace on any day.
    const QString due =
        QDateTime::currentDateTime().addSecs(-3 * 3600).toString(QStringLiteral("HH:mm"));
    // HH:mm keeps only the clock time, so just after midnight the value wraps to the previous
    // evening: at 01:30 it is 22:30.
    const QMap<QString, QString> daily = {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                                          {QStringLiteral("Destino"), dest_},
                                          {QStringLiteral("AUTO"), QStringLiteral("SI")},
                                          {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
                                          {QStringLiteral("HSTODOSDIAS"), due}};
    const QStringList selection{home_.file(QStringLiteral("fuente/hoja.txt"))};
    DefinitionFixture::write(kOverdue, daily, selection);
    DefinitionFixture::write(kOptedOut, daily, selection);
    DefinitionFixture::write(kManual,
                             {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                              {QStringLiteral("Destino"), dest_},
                              {QStringLiteral("MANUAL"), QStringLiteral("SI")}},
                             selection);
    // Catch-up is switched off for this one before it is saved.
    QVERIFY(CatchUpSetting::write(kOptedOut, false));
    for (const QString& name : {kOverdue, kOptedOut, kManual}) {
        // Each definition is saved, then given a run log two days old.
        Copiar(name);
        ageRunLog(name);
    }
    // Taken once all three saves are done, so it holds their task lines and the catch-up lines.
    saved_ = CrontabGuard::current();
}

void tst_CatchUp::cleanupTestCase() {
    // Puts back the crontab the user had before the tests.
    crontab_.restore();
}

tst_CatchUp::Result tst_CatchUp::cmd(const QStringList& arguments) const {
    std::unique_ptr<QProcess> process(startCmd(arguments));
    // With no timeout this waits as long as the command takes; a hung command hangs the test.
    process->waitForFinished(-1);
    return {process->exitCode(), process->readAllStandardOutput(), process->readAllStandardError()};
}

QProcess* tst_CatchUp::startCmd(const QStringList& arguments) const {
    auto* process = new QProcess;
    process->setWorkingDirectory(home_.root());
    process->start(cmd_, arguments);
    process->waitForStarted(-1);
    return process;
}

void tst_CatchUp::ageRunLog(const QString& name) const {
    // setFileTime works only on an open file, so each file is opened read-write. The header is set
    // 60 seconds before the log so it still reads as saved before that run.
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    // Writes a successful run record first, so the log exists before its time is moved back.
    GrabaLog(name, QStringLiteral("CORRECTO. 1 Archivos."), QString());
    for (const QString& suffix : {QStringLiteral("_Log.txt"), QStringLiteral("_CAB.txt")}) {
        QFile file(home_.file(QStringLiteral("Datos/") + name + suffix));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(suffix == QLatin1String("_CAB.txt") ? old.addSecs(-60) : old,
                                 QFileDevice::FileModificationTime));
    }
}

QDateTime tst_CatchUp::runLogTime(const QString& name) const {
    return QFileInfo(home_.file(QStringLiteral("Datos/") + name + QStringLiteral("_Log.txt")))
        .lastModified();
}

QByteArray tst_CatchUp::lineOf(const QByteArray& listing, const QString& name) const {
    for (const QByteArray& line : listing.split('\n'))
        if (line.startsWith(name.toUtf8() + '\t'))
            return line;
    return {};
}

// Exactly two lines must end in the catch-up marker, each starting with @reboot or a quarter-hour
// schedule. With two scheduled definitions saved, this shows the catch-up lines are not added once
// per definition.
void tst_CatchUp::savingAddsTheCatchUpLines() {
    const QList<QByteArray> lines = sortedLines(saved_);
    const auto catchUp = std::count_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.endsWith(" --pendientes # tarvex-pendientes") &&
               (line.startsWith("@reboot ") || line.startsWith("*/15 * * * * "));
    });
    QCOMPARE(catchUp, 2);
    // Deleting the tasks of every scheduled definition takes them away again; a person's
    // crontab is left as it was.
    QVERIFY(CrontabGuard::put(saved_));
}

void tst_CatchUp::catchesUpOnceAndOnlyOnce() {
    // Aged again so that runs from earlier tests do not count as the one owed.
    ageRunLog(kOverdue);
    const QDateTime optedOut = runLogTime(kOptedOut);
    // Removing the copied file lets the test see that the copy really ran.
    QFile::remove(dest_ + QStringLiteral("hoja.txt"));

    const Result first = cmd({QStringLiteral("--pendientes")});
    QCOMPARE(first.code, 0);
    // Only one catch-up may be announced, and it must name the overdue definition.
    QCOMPARE(first.out.count("se hace ahora la copia"), 1);
    QVERIFY2(first.out.contains("\"Atrasada\""), first.out.constData());
    QVERIFY(QFileInfo::exists(dest_ + QStringLiteral("hoja.txt")));
    QVERIFY(home_.read(QStringLiteral("Datos/Atrasada_Log.txt"))
                .contains("\r\nESTADO:CORRECTO. 1 Archivos.\r\n"));
    const QDateTime ran = runLogTime(kOverdue);
    // The run must have been recorded within the last two minutes.
    QVERIFY(ran > QDateTime::currentDateTime().addSecs(-120));

    // Nothing is owed any more; the opted-out definition was never run.
    const Result second = cmd({QStringLiteral("--pendientes")});
    QCOMPARE(second.code, 0);
    QVERIFY2(!second.out.contains("se hace ahora"), second.out.constData());
    QCOMPARE(runLogTime(kOverdue), ran);
    QCOMPARE(runLogTime(kOptedOut), optedOut);
}

// Two catch-ups are started back to back, three rounds over, to give the race several chances.
// Their combined output must announce the owed run only once.
void tst_CatchUp::twoAtOnceRunItOnce() {
    for (int round = 0; round < 3; ++round) {
        ageRunLog(kOverdue);
        std::unique_ptr<QProcess> a(startCmd({QStringLiteral("--pendientes")}));
        std::unique_ptr<QProcess> b(startCmd({QStringLiteral("--pendientes")}));
        a->waitForFinished(-1);
        b->waitForFinished(-1);
        const QByteArray out = a->readAllStandardOutput() + b->readAllStandardOutput();
        QCOMPARE(out.count("se hace ahora la copia"), 1);
    }
}

// The daemon runs "@reboot" lines when it starts with the machine, which it tells by its
// reboot file under /run: a daemon started here without that file starts as at boot.
void tst_CatchUp::cronDaemonRunsTheCatchUpAtStart() {
    const QString rebootFile = QStringLiteral("/run/crond.reboot");
    // Restarting cron needs root, and a running daemon is left alone, so the test is skipped in
    // either case.
    if (::geteuid() != 0)
        QSKIP("starting cron as at boot needs root");
    // pgrep exits 0 on a match; -x requires the exact name cron, and -r R,S,D counts only running,
    // sleeping or disk-waiting processes.
    if (QProcess::execute(QStringLiteral("pgrep"),
                          {QStringLiteral("-x"), QStringLiteral("-r"), QStringLiteral("R,S,D"),
                           QStringLiteral("cron")}) == 0)
        QSKIP("a cron daemon already runs here; it is not restarted");
    QVERIFY(CrontabGuard::put(saved_));
    ageRunLog(kOverdue);
    const QDateTime before = runLogTime(kOverdue);
    QFile::remove(rebootFile);
    QVERIFY2(QProcess::execute(QStringLiteral("cron"), {}) == 0, "cannot start cron");
    // The guard stops the started daemon even when a check below fails. A pid of 0 or 1 is never
    // signalled, since kill would then reach the process group or init.
    const auto stop = qScopeGuard([] {
        QFile pidFile(QStringLiteral("/run/crond.pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
            if (pid > 1)
                ::kill(pid, SIGTERM);
        }
    });
    // Up to 90 seconds for the log time to move past the earlier value, then up to 30 more for the
    // success line to appear in the log.
    QTRY_VERIFY_WITH_TIMEOUT(runLogTime(kOverdue) > before, 90000);
    QTRY_VERIFY_WITH_TIMEOUT(home_.read(QStringLiteral("Datos/Atrasada_Log.txt"))
                                 .contains("\r\nESTADO:CORRECTO. 1 Archivos.\r\n"),
                             30000);
}

// Each row gives a definition name and the status that --lista must show in its fourth field. It
// also says whether the definition is made overdue, whether its cron lines are removed, and which
// destination it uses.
void tst_CatchUp::listOutput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("reason"); // a part of the fifth field; empty: the field is
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<bool>("removeTasks");
    QTest::addColumn<QString>("destino"); // empty: a folder of the test's
    QTest::newRow("correct") << QStringLiteral("Correcta")
                             << QStringLiteral("CORRECTO. 1 Archivos.") << QString() << false
                             << false << QString();
    QTest::newRow("failed") << QStringLiteral("Fallida") << QStringLiteral("Error al Procesar")
                            << QStringLiteral("La última copia falló (Error al Procesar).") << false
                            << false << QString();
    QTest::newRow("overdue") << QStringLiteral("Vencida") << QStringLiteral("CORRECTO. 1 Archivos.")
                             << QStringLiteral("No se ejecutó la copia programada del") << true
                             << false << QString();
    // The catch-up found its disk not mounted: the run was neither made nor failed.
    QTest::newRow("waiting") << QStringLiteral("En Espera")
                             << QStringLiteral("CORRECTO. 1 Archivos.")
                             << QStringLiteral("La copia pendiente espera a su destino: El destino "
                                               "/media/tarvex-no-montado/copias/ no está montado")
                             << true << false << QStringLiteral("/media/tarvex-no-montado/copias/");
    QTest::newRow("tasks missing")
        << QStringLiteral("Sin Tareas") << QStringLiteral("CORRECTO. 1 Archivos.") << kTasksMissing
        << false << true << QString();
    QTest::newRow("manual") << QStringLiteral("Manual") << QStringLiteral("CORRECTO. 1 Archivos.")
                            << QString() << false << false << QString();
}

void tst_CatchUp::listOutput() {
    QFETCH(QString, name);
    QFETCH(QString, estado);
    QFETCH(QString, reason);
    QFETCH(bool, overdue);
    QFETCH(bool, removeTasks);
    QFETCH(QString, destino);
    // The manual row is saved with MANUAL instead of AUTO and without every-day scheduling.
    const bool manual = name == QLatin1String("Manual");
    // Scheduled in the coming hours unless it is to be overdue.
    const QDateTime at = QDateTime::currentDateTime().addSecs(overdue ? -3 * 3600 : 3 * 3600);
    if (destino.isEmpty())
        destino = home_.file(QStringLiteral("lista/"));
    DefinitionFixture::write(
        name,
        {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
         {QStringLiteral("Destino"), destino},
         {manual ? QStringLiteral("MANUAL") : QStringLiteral("AUTO"), QStringLiteral("SI")},
         {QStringLiteral("TODOSDIAS"), manual ? QStringLiteral("NO") : QStringLiteral("SI")},
         {QStringLiteral("HSTODOSDIAS"), at.toString(QStringLiteral("HH:mm"))}},
        {home_.file(QStringLiteral("fuente/hoja.txt"))});
    // Runs even when a check fails and returns early. It removes this row's files and puts back
    // the saved crontab, so later rows and tests start from the same state.
    const auto cleanup = qScopeGuard([&] {
        for (const QString& suffix :
             {QStringLiteral("_CAB.txt"), QStringLiteral("_DET.txt"), QStringLiteral("_Log.txt")})
            QFile::remove(home_.file(QStringLiteral("Datos/") + name + suffix));
        QFile::remove(home_.file(QStringLiteral("Datos/") + name + QStringLiteral("_Espera.txt")));
        CrontabGuard::put(saved_);
    });
    // Starts from the saved crontab in case an earlier row left it changed.
    QVERIFY(CrontabGuard::put(saved_));
    Copiar(name);
    if (overdue) {
        ageRunLog(name);
    } else {
        // A run recorded just now, as its status says.
        GrabaLog(name, estado, QString());
    }
    if (removeTasks) {
        QByteArray content = CrontabGuard::current();
        QList<QByteArray> kept;
        // Removes only the lines tagged with this definition's stem, which leaves it without its
        // tasks.
        for (const QByteArray& line : content.split('\n'))
            if (!line.contains("# tarvex:" + DefinitionFiles::stemOf(name).toUtf8()))
                kept << line;
        QVERIFY(CrontabGuard::put(kept.join('\n')));
    }
    // For the unmounted destination, a catch-up runs first. It must print nothing and leave the
    // run log untouched, so the definition is left waiting.
    if (destino.startsWith(QLatin1String("/media/"))) {
        const QDateTime before = runLogTime(name);
        const Result catchUp = cmd({QStringLiteral("--pendientes")});
        QCOMPARE(catchUp.code, 0);
        QVERIFY2(catchUp.out.isEmpty(), catchUp.out.constData());
        QCOMPARE(runLogTime(name), before);
    }

    const Result result = cmd({QStringLiteral("--lista")});
    QCOMPARE(result.code, 0);
    // Five fields: the name, the destination, a non-empty third field, the status and the reason.
    // The status is read in the local 8-bit encoding, and the others as UTF-8.
    const QList<QByteArray> fields = lineOf(result.out, name).split('\t');
    QCOMPARE(fields.size(), 5);
    QCOMPARE(QString::fromUtf8(fields[1]), destino);
    QVERIFY(!fields[2].isEmpty());
    QCOMPARE(QString::fromLocal8Bit(fields[3]), estado);
    if (reason.isEmpty())
        QCOMPARE(fields[4], QByteArray());
    else
        QVERIFY2(QString::fromUtf8(fields[4]).contains(reason), fields[4].constData());
    // The list's order: the rows of the other definitions keep theirs around this one.
    QVERIFY(result.out.indexOf("A Mano\t") < result.out.indexOf("Atrasada\t"));
}

void tst_CatchUp::missingTasksAreMarkedAndRepaired() {
    // The catch-up lines and the task lines are removed, and only a line that is not the program's
    // is left.
    QVERIFY(CrontabGuard::put(saved_));
    // Emptied behind the program's back, a person's line left.
    QVERIFY(CrontabGuard::put("17 3 * * * /bin/true\n"));

    const Result listed = cmd({QStringLiteral("--lista")});
    // Both scheduled definitions are flagged, the one with catch-up off included; the manual one
    // has no tasks to miss.
    QVERIFY2(lineOf(listed.out, kOverdue).contains(kTasksMissing.toUtf8()), listed.out.constData());
    QVERIFY(lineOf(listed.out, kOptedOut).contains(kTasksMissing.toUtf8()));
    QVERIFY(!lineOf(listed.out, kManual).contains(kTasksMissing.toUtf8()));

    // LlenarListVW fills a four-column tree. The overdue row must carry the reason in its first
    // column's tooltip and an icon in its fourth column.
    QTreeWidget list;
    list.setColumnCount(4);
    LlenarListVW(&list);
    const QList<QTreeWidgetItem*> rows = list.findItems(kOverdue, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first()->toolTip(0).contains(kTasksMissing),
             qPrintable(rows.first()->toolTip(0)));
    QVERIFY(!rows.first()->icon(3).isNull());

    const Result repaired = cmd({QStringLiteral("--reparar-tareas")});
    QCOMPARE(repaired.code, 0);
    // Two definitions get their tasks back: the two scheduled ones.
    QCOMPARE(repaired.out.count("registradas de nuevo"), 2);
    // Exactly this test's lines come back (the crontab may hold others' from before).
    QByteArray ours;
    // Lines are matched against the test home's path in file-name encoding. Four saved lines
    // mention it, and after the repair the crontab must hold exactly those plus the foreign line,
    // in any order.
    for (const QByteArray& line : sortedLines(saved_))
        if (line.contains(QFile::encodeName(home_.root())))
            ours += line + '\n';
    QCOMPARE(sortedLines(ours).size(), 4);
    QCOMPARE(sortedLines(CrontabGuard::current()), sortedLines(ours + "17 3 * * * /bin/true\n"));
    const Result again = cmd({QStringLiteral("--lista")});
    QVERIFY2(!again.out.contains(kTasksMissing.toUtf8()), again.out.constData());
}

void tst_CatchUp::helpAndWrongUsage() {
    const Result help = cmd({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    for (const char* option : {"--programada", "--lista", "--ejecutar", "--pendientes",
                               "--reparar-tareas", "--copias", "--restaurar", "--help"})
        QVERIFY2(help.out.contains(option), option);
    // Exit code 2 is required for an extra argument, an unknown option and an unknown definition
    // name.
    QCOMPARE(cmd({QStringLiteral("--lista"), QStringLiteral("de más")}).code, 2);
    QCOMPARE(cmd({QStringLiteral("--nada")}).code, 2);
    const Result unknown = cmd({QStringLiteral("--ejecutar"), QStringLiteral("Nadie")});
    QCOMPARE(unknown.code, 2);
    // The unknown name must be quoted on stderr.
    QVERIFY(unknown.err.contains("Nadie"));

    // Run now, exactly as "BackUp": recorded, its transcript written, 0 on success.
    QFile::remove(dest_ + QStringLiteral("hoja.txt"));
    const Result now = cmd({QStringLiteral("--ejecutar"), kManual});
    QCOMPARE(now.code, 0);
    QVERIFY(QFileInfo::exists(dest_ + QStringLiteral("hoja.txt")));
    QVERIFY(home_.read(QStringLiteral("Datos/A Mano_Log.txt"))
                .contains("\r\nESTADO:CORRECTO. 1 Archivos.\r\n"));
    // What the run prints must be byte for byte the transcript file it writes.
    QCOMPARE(now.out, home_.read(QStringLiteral("Datos/A Mano_Salida.txt")));
}

// An SFTP destination is reached on its own port before the catch-up runs it, as the run
// itself will reach it; it is not taken for a host named "sftp" that never answers.
void tst_CatchUp::sftpDefinitionRunsOnItsServer() {
    // An empty reason means an SSH server can be run here; otherwise the test is skipped with that
    // reason.
    if (const QString why = SshServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    SshServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString remote = server.root() + QStringLiteral("/copias");
    QVERIFY(QDir().mkpath(remote));
    QVERIFY(server.handOver());

    const QString name = QStringLiteral("Remota SFTP");
    const QString due =
        QDateTime::currentDateTime().addSecs(-3 * 3600).toString(QStringLiteral("HH:mm"));
    // The definition sends by SFTP, using the test server's address, user and password, and is
    // scheduled three hours ago every day.
    DefinitionFixture::write(name,
                             {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                              {QStringLiteral("Destino"), remote},
                              {QStringLiteral("USAFTP"), QStringLiteral("SI")},
                              {QStringLiteral("SERVERRED"), server.address()},
                              {QStringLiteral("USERRED"), server.user()},
                              {QStringLiteral("PASSRED"), server.password()},
                              {QStringLiteral("AUTO"), QStringLiteral("SI")},
                              {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
                              {QStringLiteral("HSTODOSDIAS"), due}},
                             {home_.file(QStringLiteral("fuente/hoja.txt"))});
    // The waiting note is removed as well, since an unreachable server may leave one.
    const auto cleanup = qScopeGuard([&] {
        for (const QString& suffix : {QStringLiteral("_CAB.txt"), QStringLiteral("_DET.txt"),
                                      QStringLiteral("_Log.txt"), QStringLiteral("_Espera.txt")})
            QFile::remove(home_.file(QStringLiteral("Datos/") + name + suffix));
        CrontabGuard::put(saved_);
    });
    QVERIFY(CrontabGuard::put(saved_));
    Copiar(name);
    ageRunLog(name);

    const Result caughtUp = cmd({QStringLiteral("--pendientes")});
    // Today's waiting note, if any, tells why the run was not made.
    QVERIFY2(
        caughtUp.out.contains("\"Remota SFTP\""),
        (caughtUp.out + home_.read(QStringLiteral("Datos/Remota SFTP_Espera.txt"))).constData());
    QCOMPARE(caughtUp.code, 0);
    // The remote copy must hold exactly the source file's bytes.
    QCOMPARE(readFile(remote + QStringLiteral("/hoja.txt")), QByteArray("una hoja\r\n"));
    QVERIFY(home_.read(QStringLiteral("Datos/Remota SFTP_Log.txt"))
                .contains("\r\nESTADO:CORRECTO. 1 Archivos.\r\n"));
}

// The full application object is created here because the repair test builds a QTreeWidget.
QTEST_MAIN(tst_CatchUp)
#include "tst_CatchUp.moc"
