// The run lock of a definition as tarvex-cmd takes it: whatever a killed run or a power cut
// left in the lock's place, the next run takes it or says why not, and never waits unbounded;
// a killed runner takes its interpreter with it; the catch-up passes over a definition it
// cannot run and goes on with the next; what killed archive runs left in Datos goes with the
// next run, and what a killed restore left goes with the next restore.
#include "catalogue/DefinitionFiles.h"
#include "catalogue/GrabaLog.h"
#include "cmd/ProgressReport.h"
#include "support/DefinitionFixture.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A bound for a run of one small file, far above what it takes: past it the run is hung.
constexpr int kHung = 60000;

const QString kFirst = QStringLiteral("Alfa");
const QString kSecond = QStringLiteral("Beta");
const QString kThird = QStringLiteral("Gamma");

struct Result {
    bool ended = false;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Whether the process `pid` still runs (a zombie does not).
bool alive(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("State:"))
            return !line.contains("Z (zombie)") && !line.contains("X (dead)");
    return false;
}

// The children of `pid`, from every thread of it.
QList<pid_t> childrenOf(pid_t pid) {
    QList<pid_t> found;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task) + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray& child : children.readAll().split(' '))
                if (!child.trimmed().isEmpty())
                    found << pid_t(child.trimmed().toInt());
    }
    return found;
}

} // namespace

class tst_RunLock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void whatALockLeftBehindHolds_data();
    void whatALockLeftBehindHolds();
    void killsNeverLeaveTheLockBehind();
    void aKilledRunnerTakesItsInterpreter();
    void catchUpPassesOverWhatItCannotRun_data();
    void catchUpPassesOverWhatItCannotRun();
    void killedArchiveRunsLeaveNoTemporary();
    void aRestoreTakesAwayWhatAKilledRestoreLeft();

private:
    QProcess* start(const QStringList& arguments, const QString& pause = QString()) const;
    Result finish(QProcess* process) const;
    Result cmd(const QStringList& arguments) const { return finish(start(arguments)); }
    void writeDefinition(const QString& name) const;
    // The definition's run log as if its last run ended two days ago: its daily run is owed.
    void makeOverdue(const QString& name) const;
    QString lockOf(const QString& name) const { return DefinitionFiles(name).runLock(); }
    QString copied(const QString& name) const {
        return home_.file(QStringLiteral("destino/") + name + QStringLiteral("/hoja.txt"));
    }
    // Takes the lock the way a run does and lets it go: true once nobody holds it.
    bool lockIsFree(const QString& name) const;

    TestHome home_;
    QString cmd_;
};

void tst_RunLock::initTestCase() {
    cmd_ = QFileInfo(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd"))
               .canonicalFilePath();
    QVERIFY2(!cmd_.isEmpty(), "tarvex-cmd is not built");
    home_.write(QStringLiteral("fuente/hoja.txt"), "una hoja\r\n");
}

void tst_RunLock::init() {
    for (const QString& name : {kFirst, kSecond, kThird}) {
        writeDefinition(name);
        makeOverdue(name);
        QFile::remove(lockOf(name));
        QFile::remove(copied(name));
    }
}

QProcess* tst_RunLock::start(const QStringList& arguments, const QString& pause) const {
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!pause.isEmpty())
        environment.insert(QLatin1String(ProgressReport::kTestPauseVariable), pause);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(home_.root());
    process->start(cmd_, arguments);
    process->waitForStarted(-1);
    return process;
}

Result tst_RunLock::finish(QProcess* process) const {
    std::unique_ptr<QProcess> owned(process);
    Result result;
    result.ended = process->waitForFinished(kHung);
    if (!result.ended) {
        process->kill();
        process->waitForFinished(-1);
    }
    result.code = process->exitCode();
    result.out = process->readAllStandardOutput();
    result.err = process->readAllStandardError();
    return result;
}

void tst_RunLock::writeDefinition(const QString& name) const {
    const QString destino = home_.file(QStringLiteral("destino/") + name + QLatin1Char('/'));
    QDir().mkpath(destino);
    // Three hours ago: past its due time and the hour of grace on any day.
    const QString due =
        QDateTime::currentDateTime().addSecs(-3 * 3600).toString(QStringLiteral("HH:mm"));
    const QString source = home_.file(QStringLiteral("fuente/hoja.txt"));
    DefinitionFixture::write(name,
                             {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                              {QStringLiteral("Destino"), destino},
                              {QStringLiteral("AUTO"), QStringLiteral("SI")},
                              {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
                              {QStringLiteral("HSTODOSDIAS"), due}},
                             {source});
    QFile script(DefinitionFiles(name).script());
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QStringLiteral("@ECHO OFF\r\nXCOPY %1 %2 /Y\r\n").arg(source, destino).toUtf8());
}

void tst_RunLock::makeOverdue(const QString& name) const {
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    GrabaLog(name, QStringLiteral("CORRECTO. 1 Archivos."), QString());
    QFile log(DefinitionFiles(name).runLog());
    QVERIFY(log.open(QIODevice::ReadWrite));
    QVERIFY(log.setFileTime(old, QFileDevice::FileModificationTime));
    QFile header(DefinitionFiles(name).header());
    QVERIFY(header.open(QIODevice::ReadWrite));
    QVERIFY(header.setFileTime(old.addSecs(-60), QFileDevice::FileModificationTime));
}

bool tst_RunLock::lockIsFree(const QString& name) const {
    const int fd = ::open(QFile::encodeName(lockOf(name)).constData(),
                          O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void tst_RunLock::whatALockLeftBehindHolds_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QByteArray>("said");
    // A kill between creating the lock and writing it, or a power cut.
    QTest::newRow("empty") << QStringLiteral("empty") << true << QByteArray();
    QTest::newRow("garbage") << QStringLiteral("garbage") << true << QByteArray();
    // The form of an earlier version, naming a process that is gone.
    QTest::newRow("an earlier version's") << QStringLiteral("earlier") << true << QByteArray();
    QTest::newRow("readable by others") << QStringLiteral("open") << true << QByteArray();
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << false
                            << QByteArray("no es un archivo normal: es una tubería");
    QTest::newRow("a link") << QStringLiteral("link") << false
                            << QByteArray("no es un archivo normal: es un enlace");
    QTest::newRow("a folder") << QStringLiteral("folder") << false
                              << QByteArray("no es un archivo normal: es una carpeta");
}

void tst_RunLock::whatALockLeftBehindHolds() {
    QFETCH(QString, left);
    QFETCH(bool, runs);
    QFETCH(QByteArray, said);
    const QByteArray lock = QFile::encodeName(lockOf(kFirst));
    if (left == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
    } else if (left == QLatin1String("link")) {
        home_.write(QStringLiteral("otro.lock"), "");
        QCOMPARE(::symlink(QFile::encodeName(home_.file(QStringLiteral("otro.lock"))).constData(),
                           lock.constData()),
                 0);
    } else if (left == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(lockOf(kFirst)));
    } else {
        QFile file(lockOf(kFirst));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (left == QLatin1String("garbage"))
            file.write("\x01\xff\xfe basura \n\n\n sin sentido");
        if (left == QLatin1String("earlier"))
            file.write("2147483000\ntarvex-cmd\notro-equipo\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther | QFileDevice::ReadGroup));
    }
    const auto cleanup = qScopeGuard([&] {
        if (!QFile::remove(lockOf(kFirst)))
            QDir().rmdir(lockOf(kFirst));
    });

    const Result run = cmd({QStringLiteral("--ejecutar"), kFirst});
    QVERIFY2(run.ended, "the run waited on the lock without end");
    const Result catchUp = cmd({QStringLiteral("--pendientes")});
    QVERIFY2(catchUp.ended, "the catch-up waited on the lock without end");
    if (runs) {
        QCOMPARE(run.code, 0);
        QVERIFY2(QFileInfo::exists(copied(kFirst)), run.err.constData());
        struct stat st;
        QCOMPARE(::stat(lock.constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    } else {
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY2(run.err.contains("\"Alfa\""), run.err.constData());
        QVERIFY(!QFileInfo::exists(copied(kFirst)));
        // The catch-up names it, and still runs the others.
        QCOMPARE(catchUp.code, 1);
        QVERIFY2(catchUp.err.contains(said), catchUp.err.constData());
        QVERIFY(!QFileInfo::exists(copied(kFirst)));
        QVERIFY2(QFileInfo::exists(copied(kThird)), catchUp.out.constData());
        QVERIFY(QFileInfo(lockOf(kFirst)).isSymLink() == (left == QLatin1String("link")));
    }
}

// A kill at any moment of a run, before, while or after it takes the lock, never keeps the
// next run out once the killed run's processes are gone.
void tst_RunLock::killsNeverLeaveTheLockBehind() {
    constexpr int kKills = 100;
    int refused = 0;
    QStringList failures;
    for (int round = 0; round < kKills; ++round) {
        const bool catchUp = round % 2 == 1;
        if (catchUp)
            makeOverdue(kFirst);
        QProcess* process = start(catchUp ? QStringList{QStringLiteral("--pendientes")}
                                          : QStringList{QStringLiteral("--ejecutar"), kFirst});
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(60000)));
        ::kill(pid_t(process->processId()), SIGKILL);
        finish(process);
        // The interpreter dies with its runner; until it is gone the run is still under way.
        QTRY_VERIFY_WITH_TIMEOUT(lockIsFree(kFirst), 10000);
        QFile::remove(copied(kFirst));
        const Result next = cmd({QStringLiteral("--ejecutar"), kFirst});
        if (!next.ended || next.code != 0 || !QFileInfo::exists(copied(kFirst))) {
            ++refused;
            failures
                << QStringLiteral("round %1: %2").arg(round).arg(QString::fromLocal8Bit(next.err));
        }
    }
    qInfo("%d kills, %d next runs kept out", kKills, refused);
    QVERIFY2(refused == 0, qPrintable(failures.join(QLatin1Char('\n'))));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(lockOf(kFirst)).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
}

// The runner is killed while its interpreter is in the middle of the copy: the interpreter
// does not go on beside a second run.
void tst_RunLock::aKilledRunnerTakesItsInterpreter() {
    const QString pause = home_.file(QStringLiteral("pausa"));
    QCOMPARE(::mkfifo(QFile::encodeName(pause).constData(), 0600), 0);
    QProcess* runner = start({QStringLiteral("--ejecutar"), kFirst}, pause);
    // The interpreter opened the pause: it holds the first file of the copy.
    int release = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        (release = ::open(QFile::encodeName(pause).constData(), O_WRONLY | O_NONBLOCK)) >= 0,
        kHung);
    const QList<pid_t> interpreters = childrenOf(pid_t(runner->processId()));
    QCOMPARE(interpreters.size(), 1);
    const pid_t interpreter = interpreters.first();
    const auto cleanup = qScopeGuard([&] {
        ::close(release);
        if (alive(interpreter))
            ::kill(interpreter, SIGKILL);
    });
    QFile::remove(pause);
    ::kill(pid_t(runner->processId()), SIGKILL);
    finish(runner);

    const Result second = cmd({QStringLiteral("--ejecutar"), kFirst});
    QVERIFY(second.ended);
    if (second.code == 0)
        QVERIFY2(!alive(interpreter), "a second run ran beside the killed run's interpreter");
    else
        QVERIFY2(second.err.contains("ya se está ejecutando"), second.err.constData());
    QTRY_VERIFY_WITH_TIMEOUT(!alive(interpreter), 10000);
}

void tst_RunLock::catchUpPassesOverWhatItCannotRun_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("deleted during the pass")
        << QStringLiteral("deleted") << 0 << QByteArray("La definición \"Beta\" ya no existe");
    QTest::newRow("held by another run")
        << QStringLiteral("held") << 0 << QByteArray("La copia \"Beta\" ya se está ejecutando");
    QTest::newRow("its header unreadable") << QStringLiteral("unreadable") << 1
                                           << QByteArray("No se puede leer la definición \"Beta\"");
}

void tst_RunLock::catchUpPassesOverWhatItCannotRun() {
    QFETCH(QString, what);
    QFETCH(int, code);
    QFETCH(QByteArray, said);
    const DefinitionFiles second(kSecond);
    const QString pause = home_.file(QStringLiteral("pausa"));
    QCOMPARE(::mkfifo(QFile::encodeName(pause).constData(), 0600), 0);
    int held = -1;
    if (what == QLatin1String("held")) {
        held = ::open(QFile::encodeName(second.runLock()).constData(), O_RDWR | O_CREAT, 0600);
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    const auto cleanup = qScopeGuard([&] {
        if (held >= 0)
            ::close(held);
        QFile::remove(pause);
        QDir().rmdir(second.header());
    });
    QProcess* pass = start({QStringLiteral("--pendientes")}, pause);
    // The first definition's run holds its first file: the list of the pass is read.
    int release = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        (release = ::open(QFile::encodeName(pause).constData(), O_WRONLY | O_NONBLOCK)) >= 0,
        kHung);
    if (what == QLatin1String("deleted")) {
        for (const QString& file : QDir(home_.datos()).entryList({kSecond + QStringLiteral("*")}))
            QVERIFY(QFile::remove(home_.datos() + QLatin1Char('/') + file));
    } else if (what == QLatin1String("unreadable")) {
        // Unreadable even to root: a folder where the header was.
        QVERIFY(QFile::remove(second.header()));
        QVERIFY(QDir().mkdir(second.header()));
    }
    // The later runs of the pass do not wait.
    QFile::remove(pause);
    QCOMPARE(::write(release, "x", 1), ssize_t(1));
    ::close(release);
    const Result result = finish(pass);

    QVERIFY(result.ended);
    QVERIFY2(result.code == code, result.err.constData());
    QVERIFY2((result.out + result.err).contains(said), (result.out + result.err).constData());
    QVERIFY(QFileInfo::exists(copied(kFirst)));
    QVERIFY(!QFileInfo::exists(copied(kSecond)));
    QVERIFY2(QFileInfo::exists(copied(kThird)), result.out.constData());
    QVERIFY(result.out.contains("se hace ahora la copia \"Gamma\""));
}

// A hundred archive runs killed at varied moments, each run's interpreter too: what they
// left half-written is gone after the next run, once it is older than a save under way could
// be; the next run's own archive is whole.
void tst_RunLock::killedArchiveRunsLeaveNoTemporary() {
    constexpr int kKills = 100;
    const QByteArray block(1 << 20, 'r');
    QByteArray list;
    for (int i = 0; i < 24; ++i) {
        const QString rel = QStringLiteral("grande/parte%1.bin").arg(i);
        home_.write(rel, block);
        list += QFile::encodeName(home_.file(rel)) + "\r\n";
    }
    home_.write(QStringLiteral("Datos/FUENTES_Alfa.LST"), list);
    home_.write(QStringLiteral("Datos/Alfa.cmd"),
                "@ECHO OFF\r\nRAR a -r Alfa_BCK.RAR @FUENTES_Alfa.LST\r\n");
    const auto temporaries = [&] {
        QStringList found;
        for (const QString& name : QDir(home_.datos()).entryList(QDir::Files | QDir::Hidden))
            if (name.endsWith(QLatin1String(".tmp")))
                found << name;
        return found;
    };
    for (int round = 0; round < kKills; ++round) {
        QProcess* runner = start({QStringLiteral("--ejecutar"), kFirst});
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(150000)));
        // The interpreter first, as a kill of the whole run (a shutdown, the out-of-memory
        // killer) may take it before its runner.
        for (const pid_t interpreter : childrenOf(pid_t(runner->processId())))
            ::kill(interpreter, SIGKILL);
        ::kill(pid_t(runner->processId()), SIGKILL);
        finish(runner);
        QTRY_VERIFY_WITH_TIMEOUT(lockIsFree(kFirst), 10000);
    }
    const QStringList left = temporaries();
    qInfo("%d kills of an archive run left %lld temporaries", kKills, qlonglong(left.size()));
    // As if the next run came two minutes later.
    const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    for (const QString& name : left)
        QCOMPARE(::utimensat(AT_FDCWD,
                             QFile::encodeName(home_.datos() + QLatin1Char('/') + name).constData(),
                             old, AT_SYMLINK_NOFOLLOW),
                 0);

    const Result next = cmd({QStringLiteral("--ejecutar"), kFirst});
    QVERIFY2(next.code == 0, (next.out + next.err).constData());
    QVERIFY2(temporaries().isEmpty(), qPrintable(temporaries().join(QLatin1Char(' '))));
    QVERIFY(QFileInfo(home_.datos() + QStringLiteral("/Alfa_BCK.RAR")).size() >
            qint64(24) * block.size());
}

void tst_RunLock::aRestoreTakesAwayWhatAKilledRestoreLeft() {
    // A backup of the one file alone: the copies killed earlier left their own temporaries
    // in the destination.
    const QString destino = QFileInfo(copied(kFirst)).path();
    QVERIFY(QDir(destino).removeRecursively());
    QVERIFY(QDir().mkpath(destino));
    QCOMPARE(cmd({QStringLiteral("--ejecutar"), kFirst}).code, 0);
    const QString target = home_.file(QStringLiteral("restaurada"));
    const QStringList restore{QStringLiteral("--restaurar"), kFirst, QStringLiteral("--destino"),
                              target};
    const Result first = cmd(restore);
    QVERIFY2(first.code == 0, (first.out + first.err).constData());
    QDirIterator found(target, {QStringLiteral("hoja.txt")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QVERIFY(found.hasNext());
    const QString folder = QFileInfo(found.next()).path();
    // What restores killed there left, and what is not theirs to take.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const QString dead = QString::number(child);
    const QStringList gone{QStringLiteral(".tarvex-restaurando-%1-0.tmp").arg(dead),
                           QStringLiteral(".tarvex-restaurando-%1-1.tmp").arg(dead)};
    const QStringList kept{QStringLiteral(".tarvex-restaurando-%1-2.tmp").arg(dead), // too young
                           QStringLiteral(".tarvex-%1-3.tmp").arg(dead),             // a copy's
                           QStringLiteral("hoja.txt")};
    const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    for (const QString& name : gone + kept.mid(0, 2)) {
        const QString at = folder + QLatin1Char('/') + name;
        QFile file(at);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a medias");
        file.close();
        if (name != kept.first())
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(at).constData(), old, 0), 0);
    }

    const Result again = cmd(restore);
    QVERIFY2(again.code == 0, (again.out + again.err).constData());
    QStringList there = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    there.sort();
    QStringList expected = kept;
    expected.sort();
    QVERIFY2(there == expected, qPrintable(there.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(tst_RunLock)
#include "tst_RunLock.moc"
