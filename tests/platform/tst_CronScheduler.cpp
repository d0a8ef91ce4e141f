/*
 * Drives the built tarvex-cmd with batch scripts of SCHTASKS lines, then compares the user's real
 * crontab with the exact bytes expected. initTestCase stops if the guard could not read the
 * crontab and locates tarvex-cmd. init puts the foreign lines back before each test, and
 * cleanupTestCase hands the crontab back to the guard. runScript writes each script with CRLF line
 * ends and runs tarvex-cmd on it. line and catchUp build the lines a task and its catch-up should
 * get. Two tests point TARVEX_CRONTAB at a scripted crontab to see which calls are made when
 * listing fails.
 */
#include "platform/CrontabGuard.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// Runs scripts of SCHTASKS lines through tarvex-cmd and looks at the real crontab of the user,
// which is put back as it was at the end.
class TestCronScheduler : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void createsOneLinePerTask_data();
    void createsOneLinePerTask();
    void badTimeCreatesNothing_data();
    void badTimeCreatesNothing();
    void deletesAllEightNamesAndKeepsForeignLines();
    void deletingMissingTaskFails();
    void rebuiltScheduleReplacesOld();
    void existingTaskNeedsForce();
    void runAsUser_data();
    void runAsUser();
    void deleteFindsTaskOfAnotherUser();
    void failingListingRefusesToWrite();
    void noCrontabCountsAsEmpty();

private:
    // status is tarvex-cmd's exit code and err its whole standard error, both read after the run
    // has ended.
    struct Run {
        int status = -1;
        QByteArray err;
    };
    Run runScript(const QString& lines, const QStringList& env = {});
    QByteArray line(const QString& when, const QString& script, const QString& name) const;
    QByteArray catchUp() const;
    QString task(const QString& suffix) const { return prefix_ + suffix; }
    QString fakeCrontab(const QByteArray& listing) const;

    TestHome home_;
    CrontabGuard guard_;
    QString prefix_;
    QString cmd_;
    // Gives each script its own file name, t1.cmd, t2.cmd and so on, so a later script never
    // overwrites an earlier one within the run.
    int scriptCount_ = 0;
    // A comment, a blank line, a variable assignment and a job with leading blanks, a tab and
    // trailing blanks: the tests compare these byte for byte, so lines not ours must survive
    // whatever their form.
    const QByteArray foreign_ = QByteArrayLiteral("# mine, not tarvex's\n"
                                                  "\n"
                                                  "MAILTO=\"\"\n"
                                                  "  17 3 * * *\t/bin/true   \n");
};

void TestCronScheduler::initTestCase() {
    QVERIFY2(guard_.ok(), "the user's crontab cannot be read; not touching it");
    // With process id 4242 the prefix is "tvxtest4242_", so task("A") gives "tvxtest4242_A". This
    // keeps the names apart from those of other runs.
    prefix_ = QStringLiteral("tvxtest%1_").arg(QCoreApplication::applicationPid());
    // canonicalFilePath is empty when the file does not exist, which the next check turns into a
    // failure. line() and catchUp() put cmd_ into the expected lines, so the tests rely on
    // tarvex-cmd writing its path in this same form.
    cmd_ = QFileInfo(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd"))
               .canonicalFilePath();
    QVERIFY2(!cmd_.isEmpty(), "tarvex-cmd is not built");
}

void TestCronScheduler::cleanupTestCase() {
    guard_.restore();
}

void TestCronScheduler::init() {
    // Every test starts from the user's lines plus some foreign ones of ours.
    QVERIFY(CrontabGuard::put(foreign_));
}

// The text is converted to Latin-1 and each "\n" becomes "\r\n", so "@ECHO OFF\n" is stored as
// "@ECHO OFF\r\n". The program runs in the test home and is waited for with no time limit.
TestCronScheduler::Run TestCronScheduler::runScript(const QString& lines, const QStringList& env) {
    const QString name = QStringLiteral("t%1.cmd").arg(++scriptCount_);
    QByteArray bytes = lines.toLatin1();
    bytes.replace("\n", "\r\n");
    home_.write(name, bytes);
    QProcess cmd;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    cmd.setProcessEnvironment(environment);
    cmd.setWorkingDirectory(home_.root());
    cmd.start(cmd_, {home_.file(name)});
    cmd.waitForFinished(-1);
    return {cmd.exitCode(), cmd.readAllStandardError()};
}

// The line a task gets: the schedule, the data root of the program that scheduled it, the
// interpreter and the script, and the marker.
QByteArray TestCronScheduler::line(const QString& when, const QString& script,
                                   const QString& name) const {
    // The expected line is the five-field schedule, then the three variables and the quoted
    // program, then "--programada", the quoted script and " # tarvex:" plus the name. For example,
    // "30 7 * * *" and "/x/Datos/a.cmd" give "30 7 * * * TARVEX_HOME='…' … --programada
    // '/x/Datos/a.cmd' # tarvex:NAME".
    return (when + QStringLiteral(" TARVEX_HOME='") + home_.root() +
            QStringLiteral("' XDG_CONFIG_HOME='") + home_.root() +
            QStringLiteral("/.config' XDG_DATA_HOME='") + home_.root() +
            QStringLiteral("/.local/share' '") + cmd_ + QStringLiteral("' --programada '") +
            script + QStringLiteral("' # tarvex:") + name + QLatin1Char('\n'))
        .toUtf8();
}

// The two lines of the catch-up, which follow the last task line while there is one.
QByteArray TestCronScheduler::catchUp() const {
    const QByteArray command =
        (QStringLiteral(" TARVEX_HOME='") + home_.root() + QStringLiteral("' XDG_CONFIG_HOME='") +
         home_.root() + QStringLiteral("/.config' XDG_DATA_HOME='") + home_.root() +
         QStringLiteral("/.local/share' '") + cmd_ +
         QStringLiteral("' --pendientes # tarvex-pendientes\n"))
            .toUtf8();
    return "@reboot" + command + "*/15 * * * *" + command;
}

void TestCronScheduler::createsOneLinePerTask_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("script");
    // In these rows, arguments holds %1 in place of the task name, when is the schedule expected
    // on the line, and script is the text expected between the single quotes.
    QTest::newRow("daily, as generated")
        << QStringLiteral("/Create /TN %1 /SC DAILY /ST 07:30 /TR /x/Datos/a.cmd /ru ")
        << QStringLiteral("30 7 * * *") << QStringLiteral("/x/Datos/a.cmd");
    QTest::newRow("daily with seconds, own user named")
        << QStringLiteral("/Create /TN %1 /SC DAILY /ST 12:00:00 /TR /x/a.cmd /ru root")
        << QStringLiteral("0 12 * * *") << QStringLiteral("/x/a.cmd");
    QTest::newRow("weekly Monday, as generated")
        << QStringLiteral("/CREATE /TN %1 /TR /x/a.cmd /sc WEEKLY /d MON /ST 9:05")
        << QStringLiteral("5 9 * * 1") << QStringLiteral("/x/a.cmd");
    QTest::newRow("weekly Sunday at midnight")
        << QStringLiteral("schtasks /create /tn %1 /tr /x/a.cmd /sc weekly /d sun /st 00:00")
        << QStringLiteral("0 0 * * 0") << QStringLiteral("/x/a.cmd");
    QTest::newRow("quoted action with a space and a percent")
        << QStringLiteral("/CREATE /TN %1 /TR /x/\"Mis 100%\"/a.cmd /sc WEEKLY /d FRI /ST 23:59")
        << QStringLiteral("59 23 * * 5")
        // "%" stands outside the quotes, escaped for cron, so no backslash comes before it.
        << QStringLiteral("/x/Mis 100'\\%'/a.cmd");
}

void TestCronScheduler::createsOneLinePerTask() {
    QFETCH(QString, arguments);
    QFETCH(QString, when);
    QFETCH(QString, script);
    // "SCHTASKS " is added to every row except the one that already starts with lowercase
    // "schtasks", so the command word is also tried in lower case.
    QString command = arguments.arg(task(QStringLiteral("A")));
    if (!command.startsWith(QLatin1String("schtasks")))
        command.prepend(QStringLiteral("SCHTASKS "));
    const Run run = runScript(QStringLiteral("@ECHO OFF\n") + command + QLatin1Char('\n'));
    QVERIFY2(run.status == 0, run.err.constData());
    // The foreign lines stay first and unchanged, then comes the task's line, and the two catch-up
    // lines come last.
    QCOMPARE(CrontabGuard::current(),
             foreign_ + line(when, script, task(QStringLiteral("A"))) + catchUp());
}

// Each time is invalid. The empty row leaves nothing after "/ST" on both lines of the script.
void TestCronScheduler::badTimeCreatesNothing_data() {
    QTest::addColumn<QString>("time");
    QTest::newRow("hour and minute out of range") << QStringLiteral("25:99");
    QTest::newRow("minute 60") << QStringLiteral("12:60");
    QTest::newRow("seconds 61") << QStringLiteral("12:00:61");
    QTest::newRow("hour alone") << QStringLiteral("7");
    QTest::newRow("letters") << QStringLiteral("ab:cd");
    QTest::newRow("nothing") << QString();
}

// Both lines carry the bad time, so exit status 1 with the crontab unchanged means neither the
// daily nor the weekly line added anything.
void TestCronScheduler::badTimeCreatesNothing() {
    QFETCH(QString, time);
    const Run run = runScript(
        QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST %2 /TR /x/a.cmd /ru \n"
                       "SCHTASKS /CREATE /TN %1_LUNES /TR /x/a.cmd /sc WEEKLY /d MON /ST %2\n")
            .arg(task(QStringLiteral("B")), time));
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("Hora de inicio no válida"), run.err.constData());
    QCOMPARE(CrontabGuard::current(), foreign_);
}

// Creates one daily task and seven weekday tasks, which makes eight names, then deletes all of
// them with the weekday names in lower case. The lookalike whose name only starts like the stem
// must remain.
void TestCronScheduler::deletesAllEightNamesAndKeepsForeignLines() {
    const QString stem = task(QStringLiteral("C"));
    // A foreign task whose name only starts like ours stays.
    const QByteArray lookalike = "0 5 * * 1 /bin/true # tarvex:" + stem.toUtf8() + "_X\n";
    QVERIFY(CrontabGuard::put(foreign_ + lookalike));
    QString create =
        QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST 1:00 /TR /x/a.cmd /ru \n").arg(stem);
    QString remove = QStringLiteral("SCHTASKS /delete /tn %1 /f \n").arg(stem);
    const QStringList days = {QStringLiteral("LUNES"),     QStringLiteral("MARTES"),
                              QStringLiteral("MIERCOLES"), QStringLiteral("JUEVES"),
                              QStringLiteral("VIERNES"),   QStringLiteral("SABADO"),
                              QStringLiteral("DOMINGO")};
    const QStringList codes = {QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                               QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT"),
                               QStringLiteral("SUN")};
    for (int i = 0; i < days.size(); ++i) {
        create +=
            QStringLiteral("SCHTASKS /CREATE /TN %1_%2 /TR /x/a.cmd /sc WEEKLY /d %3 /ST 2:00\n")
                .arg(stem, days[i], codes[i]);
        // Task names are matched without regard to case.
        remove += QStringLiteral("SCHTASKS /delete /tn %1_%2 /f \n").arg(stem, days[i].toLower());
    }
    Run run = runScript(create);
    QVERIFY2(run.status == 0, run.err.constData());
    // Eight task lines plus the lookalike, whose marker "# tarvex:<stem>_X" also contains the
    // searched text, make 9.
    QCOMPARE(CrontabGuard::current().count("# tarvex:" + stem.toUtf8()), 9);

    run = runScript(remove);
    QVERIFY2(run.status == 0, run.err.constData());
    // With no task line left, the catch-up lines are gone too, so only the foreign lines and the
    // lookalike remain.
    QCOMPARE(CrontabGuard::current(), foreign_ + lookalike);
}

void TestCronScheduler::deletingMissingTaskFails() {
    const Run run =
        runScript(QStringLiteral("SCHTASKS /delete /tn %1 /f \n").arg(task(QStringLiteral("D"))));
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("El sistema no puede encontrar el archivo especificado."),
             run.err.constData());
    QCOMPARE(CrontabGuard::current(), foreign_);
}

void TestCronScheduler::rebuiltScheduleReplacesOld() {
    const QString stem = task(QStringLiteral("E"));
    const QString deletions = QStringLiteral("SCHTASKS /delete /tn %1 /f \n"
                                             "SCHTASKS /delete /tn %1_LUNES /f \n"
                                             "SCHTASKS /delete /tn %1_VIERNES /f \n")
                                  .arg(stem);
    // The status is not checked here: on a crontab without these tasks the deletions find nothing
    // and the run ends with 1, yet the daily task is still created.
    runScript(deletions +
              QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST 08:00 /TR /x/a.cmd /ru \n")
                  .arg(stem));
    QCOMPARE(CrontabGuard::current(),
             foreign_ + line(QStringLiteral("0 8 * * *"), QStringLiteral("/x/a.cmd"), stem) +
                 catchUp());

    const Run run = runScript(
        deletions +
        QStringLiteral("SCHTASKS /CREATE /TN %1_LUNES /TR /x/a.cmd /sc WEEKLY /d MON /ST 12:00:00\n"
                       "SCHTASKS /CREATE /TN %1_VIERNES /TR /x/a.cmd /sc WEEKLY /d FRI /ST 18:45\n")
            .arg(stem));
    QCOMPARE(run.status, 1); // the two weekly deletions found nothing, as on a first save
    // The daily line was deleted. The two weekly lines follow in the order they were created, and
    // the catch-up comes after the last of them.
    QCOMPARE(CrontabGuard::current(),
             foreign_ +
                 line(QStringLiteral("0 12 * * 1"), QStringLiteral("/x/a.cmd"),
                      stem + QStringLiteral("_LUNES")) +
                 line(QStringLiteral("45 18 * * 5"), QStringLiteral("/x/a.cmd"),
                      stem + QStringLiteral("_VIERNES")) +
                 catchUp());
}

// Creating an existing name without /F fails with "ya existe" and keeps the 1:00 line. With "/F"
// in place of the user, the 3:00 line replaces it, leaving a single line for the task.
void TestCronScheduler::existingTaskNeedsForce() {
    const QString stem = task(QStringLiteral("F"));
    const QString create =
        QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST %2 /TR /x/a.cmd /ru %3\n");
    QCOMPARE(runScript(create.arg(stem, QStringLiteral("1:00"), QString())).status, 0);
    const Run again = runScript(create.arg(stem, QStringLiteral("2:00"), QString()));
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.contains("ya existe"), again.err.constData());
    QCOMPARE(runScript(create.arg(stem, QStringLiteral("3:00"), QStringLiteral("/F"))).status, 0);
    QCOMPARE(CrontabGuard::current(),
             foreign_ + line(QStringLiteral("0 3 * * *"), QStringLiteral("/x/a.cmd"), stem) +
                 catchUp());
}

// An empty /ru and the user's own name in capitals both write to the user's crontab; a user that
// does not exist fails with status 1 and changes nothing.
void TestCronScheduler::runAsUser_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("status");
    QTest::newRow("empty: own crontab") << QString() << 0;
    QTest::newRow("own name in other case")
        << QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name).toUpper() << 0;
    QTest::newRow("unknown user") << QStringLiteral("tvx_no_such_user") << 1;
}

void TestCronScheduler::runAsUser() {
    QFETCH(QString, user);
    QFETCH(int, status);
    const QString stem = task(QStringLiteral("G"));
    const Run run =
        runScript(QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST 4:00 /TR /x/a.cmd /ru %2\n")
                      .arg(stem, user));
    QCOMPARE(run.status, status);
    const QByteArray expected =
        status == 0
            ? foreign_ + line(QStringLiteral("0 4 * * *"), QStringLiteral("/x/a.cmd"), stem) +
                  catchUp()
            : foreign_;
    QCOMPARE(CrontabGuard::current(), expected);
}

// Task names are one namespace: a task "/ru" put in another user's crontab is what the next
// save's "/delete" lines remove, so the schedule can be rebuilt.
void TestCronScheduler::deleteFindsTaskOfAnotherUser() {
    // Only root may write another user's crontab, so the test is skipped for any other user.
    if (::geteuid() != 0)
        QSKIP("only root keeps tasks for other users");
    const QString other = QStringLiteral("nobody");
    QProcess list;
    list.start(QStringLiteral("crontab"), {QStringLiteral("-u"), other, QStringLiteral("-l")});
    list.waitForFinished(-1);
    // An exit code of 0 from "crontab -u nobody -l" means that user had a crontab. The scope guard
    // then either puts its saved listing back or removes the crontab this test made with "-r".
    const bool existed = list.exitCode() == 0;
    const QByteArray saved = list.readAllStandardOutput();
    const auto restore = qScopeGuard([&] {
        QProcess put;
        if (existed) {
            put.start(QStringLiteral("crontab"),
                      {QStringLiteral("-u"), other, QStringLiteral("-")});
            put.waitForStarted(-1);
            put.write(saved);
            put.closeWriteChannel();
        } else {
            put.start(QStringLiteral("crontab"),
                      {QStringLiteral("-u"), other, QStringLiteral("-r")});
        }
        put.waitForFinished(-1);
    });
    const QString stem = task(QStringLiteral("O"));
    Run run =
        runScript(QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST 4:00 /TR /x/a.cmd /ru %2\n")
                      .arg(stem, other));
    QCOMPARE(run.status, 0);
    // The task went into the other user's crontab, so this user's crontab still holds only the
    // foreign lines.
    QCOMPARE(CrontabGuard::current(), foreign_);
    // The deletion must find the 4:00 task in the other user's crontab. Recreating it then leaves
    // exactly one line for the name there, at 5:00, and the status is 0 because the deletion
    // succeeded.
    run =
        runScript(QStringLiteral("SCHTASKS /delete /tn %1 /f \n"
                                 "SCHTASKS /Create /TN %1 /SC DAILY /ST 5:00 /TR /x/a.cmd /ru %2\n")
                      .arg(stem, other));
    QCOMPARE(run.status, 0);
    list.start(QStringLiteral("crontab"), {QStringLiteral("-u"), other, QStringLiteral("-l")});
    list.waitForFinished(-1);
    const QByteArray now = list.readAllStandardOutput();
    QCOMPARE(now.count("# tarvex:" + stem.toUtf8()), 1);
    QVERIFY(now.contains("0 5 * * *"));
}

// A stand-in crontab: "-l" prints `listing` (or fails as given), and every call is logged.
QString TestCronScheduler::fakeCrontab(const QByteArray& listing) const {
    // The script appends its arguments to "<path>.log". For a call with "-l" it runs `listing` as
    // shell text; for any other call it copies its standard input into "<path>.written". Both
    // files are removed first so the checks see only this test's calls. The function returns an
    // empty path when the file cannot be opened.
    const QString path = home_.file(QStringLiteral("fake-crontab"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("#!/bin/sh\n"
               "echo \"$*\" >> \"$0.log\"\n"
               "case \"$*\" in\n"
               "  *-l*) " +
               listing +
               " ;;\n"
               "  *) cat > \"$0.written\" ;;\n"
               "esac\n");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(path + QStringLiteral(".log"));
    QFile::remove(path + QStringLiteral(".written"));
    return path;
}

// The fake listing fails with a permission error. Each of the two SCHTASKS lines lists once,
// giving "-l\n-l\n" in the log, and nothing is ever written. The error text reaches standard
// error, and the real crontab is untouched because TARVEX_CRONTAB points at the fake.
void TestCronScheduler::failingListingRefusesToWrite() {
    const QString fake =
        fakeCrontab("echo 'crontab: cannot open /var/spool/cron: Permission denied' >&2; exit 1");
    const QString stem = task(QStringLiteral("H"));
    const Run run =
        runScript(QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST 4:00 /TR /x/a.cmd /ru \n"
                                 "SCHTASKS /delete /tn %1 /f \n")
                      .arg(stem),
                  {QStringLiteral("TARVEX_CRONTAB=") + fake});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("Permission denied"), run.err.constData());
    QFile log(fake + QStringLiteral(".log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArrayLiteral("-l\n-l\n"));
    QVERIFY(!QFile::exists(fake + QStringLiteral(".written")));
    QCOMPARE(CrontabGuard::current(), foreign_);
}

// A listing that fails with "no crontab for root" is taken as an empty crontab. The deletion lists
// it, finds nothing and writes nothing. The creation lists again and writes through "-" a crontab
// holding only the task line and the catch-up, with no foreign lines.
void TestCronScheduler::noCrontabCountsAsEmpty() {
    const QString fake = fakeCrontab("echo 'no crontab for root' >&2; exit 1");
    const QString stem = task(QStringLiteral("I"));
    const Run run =
        runScript(QStringLiteral("SCHTASKS /delete /tn %1 /f \n"
                                 "SCHTASKS /Create /TN %1 /SC DAILY /ST 4:00 /TR /x/a.cmd /ru \n")
                      .arg(stem),
                  {QStringLiteral("TARVEX_CRONTAB=") + fake});
    QCOMPARE(run.status, 1); // the deletion found nothing
    QFile log(fake + QStringLiteral(".log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Nothing was written for the deletion that changed nothing.
    QCOMPARE(log.readAll(), QByteArrayLiteral("-l\n-l\n-\n"));
    QFile written(fake + QStringLiteral(".written"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             line(QStringLiteral("0 4 * * *"), QStringLiteral("/x/a.cmd"), stem) + catchUp());
}

QTEST_GUILESS_MAIN(TestCronScheduler)
#include "tst_CronScheduler.moc"
