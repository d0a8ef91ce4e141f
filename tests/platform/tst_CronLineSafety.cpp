// What reaches a cron line from the session (the data and settings folders, the program's
// folder) either runs exactly as written, under the real cron daemon, or refuses the task
// with the value named: a line break never adds a job, a backslash before "%" never cuts the
// command, bytes that are not UTF-8 never send the run elsewhere, a long value never makes
// crontab refuse the whole file.
#include "platform/CrontabGuard.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace {

// A shell word that stands for exactly these bytes.
QByteArray shellWord(const QByteArray& bytes) {
    QByteArray out = "\"$(printf '";
    for (const char c : bytes)
        out += "\\" + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    return out + "')\"";
}

bool cronRunning() {
    return QProcess::execute(QStringLiteral("pgrep"),
                             {QStringLiteral("-x"), QStringLiteral("-r"), QStringLiteral("R,S,D"),
                              QStringLiteral("cron")}) == 0;
}

} // namespace

class tst_CronLineSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void refused_data();
    void refused();
    void cronRunsWhatWasRegistered();

private:
    struct Result {
        int code = -1;
        QByteArray err;
    };
    // Writes a definition and its script in `root`/Datos, then registers its task by running a
    // task script through `program` with the given variables (raw bytes) as the session's.
    Result registerIn(const QByteArray& root, const QString& name, const QString& at,
                      const QByteArray& configHome = {}, const QByteArray& dataHome = {},
                      const QString& program = {});

    TestHome home_;
    CrontabGuard crontab_;
    QString cmd_;
    QByteArray foreign_ = "17 3 * * * /bin/true\n";
};

void tst_CronLineSafety::initTestCase() {
    QVERIFY2(crontab_.ok(), "the user's crontab cannot be read; not touching it");
    cmd_ = QFileInfo(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd"))
               .canonicalFilePath();
    QVERIFY2(!cmd_.isEmpty(), "tarvex-cmd is not built");
    home_.write(QStringLiteral("fuente/hoja.txt"), "una hoja\r\n");
}

void tst_CronLineSafety::cleanupTestCase() {
    crontab_.restore();
}

tst_CronLineSafety::Result tst_CronLineSafety::registerIn(const QByteArray& root,
                                                          const QString& name, const QString& at,
                                                          const QByteArray& configHome,
                                                          const QByteArray& dataHome,
                                                          const QString& program) {
    // The folders are made by the shell, which takes their names as bytes.
    const QByteArray datos = root + "/Datos";
    const QByteArray destino = QFile::encodeName(home_.file(QStringLiteral("destino-") + name));
    QByteArray script = "set -e\nmkdir -p " + shellWord(datos) + " " + shellWord(destino) + "\n";
    // The shell drops the last line end of a word, which every content here has: printf puts
    // it back.
    const auto put = [&](const QByteArray& file, const QByteArray& content) {
        script +=
            "printf '%s\\n' " + shellWord(content) + " > " + shellWord(datos + "/" + file) + "\n";
    };
    const QByteArray stem = name.toUtf8();
    put(stem + "_CAB.txt",
        "\"Nombre:" + stem + "\"\r\n\"Destino:" + destino + "/\"\r\n\"AUTO:SI\"\r\n");
    put(stem + ".cmd", "@ECHO OFF\r\nXCOPY \"" +
                           QFile::encodeName(home_.file(QStringLiteral("fuente/hoja.txt"))) +
                           "\" \"" + destino + "/\" /Y\r\n");
    put("TAREAP_" + stem + ".cmd", "SCHTASKS /Create /TN " + stem + " /SC DAILY /ST " +
                                       at.toUtf8() + " /TR \"" + datos + "/" + stem +
                                       ".cmd\" /ru \r\n");
    script += "export TARVEX_HOME=" + shellWord(root) + "\n";
    script += configHome.isEmpty() ? "unset XDG_CONFIG_HOME\n"
                                   : "export XDG_CONFIG_HOME=" + shellWord(configHome) + "\n";
    script += dataHome.isEmpty() ? "unset XDG_DATA_HOME\n"
                                 : "export XDG_DATA_HOME=" + shellWord(dataHome) + "\n";
    script += "exec " + shellWord(QFile::encodeName(program.isEmpty() ? cmd_ : program)) + " " +
              shellWord(datos + "/TAREAP_" + stem + ".cmd") + "\n";
    // Written to a file: an argument would pass through text on its way to /bin/sh.
    const QString file = home_.file(QStringLiteral("registrar-") + name + QStringLiteral(".sh"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(script);
    out.close();
    QProcess run;
    run.start(QStringLiteral("/bin/sh"), {file});
    run.waitForFinished(-1);
    return {run.exitCode(), run.readAllStandardError()};
}

void tst_CronLineSafety::refused_data() {
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<bool>("programWithLineBreak");
    QTest::addColumn<QByteArray>("named");
    QTest::addColumn<QByteArray>("why");
    const QByteArray base = QFile::encodeName(home_.root());
    QTest::newRow("a job injected through TARVEX_HOME")
        << base + "/a\n* * * * * touch /tmp/tarvex-inyectado" << QByteArray() << QByteArray()
        << false << QByteArray("La variable TARVEX_HOME") << QByteArray("salto de línea");
    QTest::newRow("a carriage return in XDG_CONFIG_HOME")
        << base + "/b" << base + "/conf\rig" << QByteArray() << false
        << QByteArray("La variable XDG_CONFIG_HOME") << QByteArray("salto de línea");
    QTest::newRow("XDG_DATA_HOME not UTF-8")
        << base + "/c" << QByteArray() << base + "/dat\xff\xfe" << false
        << QByteArray("La variable XDG_DATA_HOME") << QByteArray("UTF-8");
    QTest::newRow("a line break in the program's folder")
        << base + "/d" << QByteArray() << QByteArray() << true
        << QByteArray("La carpeta del programa") << QByteArray("salto de línea");
    // Folders of 200 bytes, five deep: the script's path alone is over cron's limit.
    QByteArray deep = base + "/e";
    for (int i = 0; i < 5; ++i)
        deep += '/' + QByteArray(200, char('p' + i));
    QTest::newRow("a script path longer than cron takes")
        << deep << QByteArray() << QByteArray() << false << QByteArray("demasiado largos")
        << QByteArray("cron no admite más de 998");
}

void tst_CronLineSafety::refused() {
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, configHome);
    QFETCH(QByteArray, dataHome);
    QFETCH(bool, programWithLineBreak);
    QFETCH(QByteArray, named);
    QFETCH(QByteArray, why);
    QVERIFY(CrontabGuard::put(foreign_));
    QString program;
    if (programWithLineBreak) {
        const QString folder = home_.file(QStringLiteral("bin\nx"));
        QDir().mkpath(folder);
        program = folder + QStringLiteral("/tarvex-cmd");
        QFile::remove(program);
        QVERIFY(QFile::copy(cmd_, program));
    }
    const Result result = registerIn(root, QStringLiteral("Rechazada"), QStringLiteral("03:00"),
                                     configHome, dataHome, program);
    QVERIFY2(result.code != 0, result.err.constData());
    QVERIFY2(result.err.contains("No se puede programar la tarea \"Rechazada\""),
             result.err.constData());
    QVERIFY2(result.err.contains(named) && result.err.contains(why), result.err.constData());
    QCOMPARE(CrontabGuard::current(), foreign_);
}

// Every accepted case is registered for the same coming minute; the real daemon then runs each
// one, and each run is recorded in its own data folder, found through the line.
void tst_CronLineSafety::cronRunsWhatWasRegistered() {
    const QByteArray base = QFile::encodeName(home_.root());
    QByteArray deep = base + "/larga";
    for (int i = 0; i < 3; ++i)
        deep += '/' + QByteArray(150, char('a' + i));
    struct Case {
        const char* name;
        QByteArray root;
        QByteArray configHome;
        QByteArray dataHome;
    };
    const QList<Case> cases = {
        // Backslashes separate folders in the data folder's paths, so they come in the
        // settings folders here; a cut command would leave no run at all.
        {"Barra", base + "/cien % seguro", base + "/conf\\%ig", base + "/datos\\\\%x"},
        {"Comilla", base + "/it's 100%", base + "/it's", base + "/datos' \\"},
        // Three long variables do not fit on the line: they go to the environment file.
        {"Larga", deep, deep + "/config", deep + "/share"},
    };
    QVERIFY(CrontabGuard::put(foreign_));
    QDateTime at = QDateTime::currentDateTime().addSecs(60);
    if (at.time().second() > 40)
        at = at.addSecs(60);
    const QString time = at.toString(QStringLiteral("HH:mm"));
    for (const Case& c : cases) {
        const Result result =
            registerIn(c.root, QString::fromLatin1(c.name), time, c.configHome, c.dataHome);
        QVERIFY2(result.code == 0, result.err.constData());
    }
    const QByteArray tab = CrontabGuard::current();
    const QList<QByteArray> lines = tab.split('\n');
    for (const QByteArray& line : lines)
        QVERIFY2(line.size() <= 1010, line.constData());
    // The long variables wait in the environment file, byte for byte.
    const qsizetype option = tab.indexOf(" --entorno ~/");
    QVERIFY2(option >= 0, tab.constData());
    const QByteArray file = tab.mid(option + 12, tab.indexOf(' ', option + 12) - option - 12);
    QFile environment(QFile::decodeName(::getpwuid(::geteuid())->pw_dir + file));
    QVERIFY2(environment.open(QIODevice::ReadOnly), file.constData());
    QCOMPARE(environment.readAll(), "TARVEX_HOME=" + deep + "\nXDG_CONFIG_HOME=" + deep +
                                        "/config\nXDG_DATA_HOME=" + deep + "/share\n");

    bool started = false;
    const auto stop = qScopeGuard([&] {
        if (!started)
            return;
        QFile pidFile(QStringLiteral("/run/crond.pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
            if (pid > 1)
                ::kill(pid, SIGTERM);
        }
    });
    if (!cronRunning()) {
        QVERIFY2(QProcess::execute(QStringLiteral("cron"), {}) == 0, "cannot start cron");
        started = true;
    }
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const Case& c : cases) {
        const QString log = QFile::decodeName(c.root + "/Datos/" + c.name + "_Log.txt");
        QTRY_VERIFY2_WITH_TIMEOUT(read(log).contains("\r\nESTADO:"), qPrintable(log), 150000);
        QVERIFY2(read(log).contains("\r\nESTADO:CORRECTO. 1 Archivos.\r\n"),
                 (read(log) + read(QFile::decodeName(c.root + "/Datos/" + c.name + "_Salida.txt")))
                     .constData());
    }
}

QTEST_GUILESS_MAIN(tst_CronLineSafety)
#include "tst_CronLineSafety.moc"
