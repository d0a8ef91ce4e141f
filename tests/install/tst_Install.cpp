/*
 * Installs the build tree named by TARVEX_BIN_DIR into a temporary prefix once, in initTestCase,
 * and every later slot inspects or runs what landed there. The checks cover the files and their
 * executable bits, both icon sizes, and the desktop entry and metainfo as desktop-file-validate
 * and appstreamcli judge them. Two slots start installed programs: the program sends a report
 * through a local SMTP server with a cron-like environment, and the interpreter registers a daily
 * task. The crontab slot saves the user's real crontab first and puts it back on every exit.
 */
#include "platform/CrontabGuard.h"
#include "platform/SettingsStore.h"
#include "support/DefinitionFixture.h"
#include "support/SmtpServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The same id names the desktop entry, the metainfo, both icon files and the desktop entry's Icon
// key.
const QString kId = QStringLiteral("org.tarvex.tarvex");

struct Outcome {
    int code = -1;
    QByteArray output;
};

// Merging stdout and stderr lets a failed check print everything the process said.
Outcome run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A timeout after 120 s or a crash gives code -1, with the error string placed before whatever
    // output there was.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.errorString().toUtf8() + '\n' + process.readAll()};
    return {process.exitCode(), process.readAll()};
}

// The environment of a program started from cron: no display, no data root chosen.
QProcessEnvironment noDisplayNoHome() {
    // Starts from the system environment and drops only the variables named, so PATH and the rest
    // stay.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TARVEX_HOME"})
        env.remove(QString::fromLatin1(name));
    return env;
}

} // namespace

// Installs the build into a temporary prefix, as `cmake --install` does for a user, and
// checks what a desktop and a package manager see there.
class tst_Install : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void iconHasBothSizes();
    void desktopEntryIsValid();
    void metainfoIsValid();
    void installedProgramKeepsDataInXdgFolder();
    void scheduledRunsCallInstalledInterpreter();

private:
    // Joins the prefix and a relative path, e.g. "bin/tarvex-cmd" becomes
    // "<prefix>/bin/tarvex-cmd".
    QString path(const QString& rel) const { return prefix_.path() + QLatin1Char('/') + rel; }

    TestHome home_;
    QTemporaryDir prefix_;
};

void tst_Install::initTestCase() {
    QVERIFY(prefix_.isValid());
    const Outcome install =
        run(QStringLiteral("cmake"),
            {QStringLiteral("--install"), qEnvironmentVariable("TARVEX_BIN_DIR"),
             QStringLiteral("--prefix"), prefix_.path()});
    // The install log is the failure message, so a failed install shows why.
    QVERIFY2(install.code == 0, install.output.constData());
}

void tst_Install::installedFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << QStringLiteral("bin/tarvex") << true;
    QTest::newRow("interpreter") << QStringLiteral("bin/tarvex-cmd") << true;
    QTest::newRow("desktop entry")
        << QStringLiteral("share/applications/%1.desktop").arg(kId) << false;
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId) << false;
}

void tst_Install::installedFiles() {
    QFETCH(QString, file);
    QFETCH(bool, executable);
    const QFileInfo info(path(file));
    QVERIFY2(info.isFile(), qPrintable(file));
    QCOMPARE(info.isExecutable(), executable);
}

void tst_Install::iconHasBothSizes() {
    const QString svg = path(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kId));
    const QString png = path(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(kId));
    // QImageReader reads the format and size from the file, so a PNG of any other size fails.
    QCOMPARE(QImageReader(png).format(), QByteArray("png"));
    QCOMPARE(QImageReader(png).size(), QSize(48, 48));
    QFile drawing(svg);
    QVERIFY(drawing.open(QIODevice::ReadOnly));
    QVERIFY(drawing.readAll().contains("<svg"));
}

void tst_Install::desktopEntryIsValid() {
    const QString entry = path(QStringLiteral("share/applications/%1.desktop").arg(kId));
    const Outcome check = run(QStringLiteral("desktop-file-validate"), {entry});
    // Any output counts as a failure, so warnings from the validator fail too, not just errors.
    QVERIFY2(check.code == 0 && check.output.trimmed().isEmpty(), check.output.constData());
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The entry starts the installed program without arguments: a "/" would mean a report.
    QVERIFY(text.contains("\nExec=tarvex\n"));
    QVERIFY(text.contains("\nIcon=" + kId.toUtf8() + '\n'));
    QVERIFY(text.contains("\nCategories=Utility;Archiving;"));
}

void tst_Install::metainfoIsValid() {
    const Outcome check = run(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"),
                               path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId))});
    QVERIFY2(check.code == 0, check.output.constData());
}

// Even from a prefix it could write to, the installed program reads its definitions and
// writes its data in the XDG data folder: it finds a definition there and sends its report.
void tst_Install::installedProgramKeepsDataInXdgFolder() {
    const QString xdg = home_.file(QStringLiteral("xdg-data"));
    // TARVEX_HOME points into xdg-data/tarvex only while the fixture writes, so the definition
    // lands where the installed program will look for it.
    qputenv("TARVEX_HOME", QFile::encodeName(xdg + QStringLiteral("/tarvex")));
    DefinitionFixture::write(QStringLiteral("Diario"),
                             {{QStringLiteral("CUENTAEMAIL"), QStringLiteral("xdg@prueba.test")},
                              {QStringLiteral("MAILINFORME"), QStringLiteral("SI")}},
                             {});
    // Set back to the test home, so the settings written below go where they did before.
    qputenv("TARVEX_HOME", QFile::encodeName(home_.root()));

    SmtpServer server;
    QVERIFY(server.start());
    {
        // The block ends the store's lifetime before the program is started.
        const auto settings = SettingsStore::open();
        settings->beginGroup(QStringLiteral("Mail"));
        settings->setValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("Port"), QString::number(server.port()));
        settings->setValue(QStringLiteral("User"), server.options().user);
        settings->setValue(QStringLiteral("Password"), server.options().password);
        settings->setValue(QStringLiteral("Sender"), QStringLiteral("copias@prueba.test"));
        settings->endGroup();
    }

    QProcessEnvironment env = noDisplayNoHome();
    env.insert(QStringLiteral("XDG_DATA_HOME"), xdg);
    const Outcome report =
        run(path(QStringLiteral("bin/tarvex")), {QStringLiteral("@/Diario")}, env);
    QVERIFY2(report.code == 0, report.output.constData());
    QCOMPARE(server.messages().size(), 1);
    QCOMPARE(server.messages().first().recipients, QStringList{QStringLiteral("xdg@prueba.test")});
    // No Datos folder may appear beside the installed binary, even though the prefix is writable.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("bin/Datos"))));
}

// A task registered by the installed interpreter runs the installed interpreter.
void tst_Install::scheduledRunsCallInstalledInterpreter() {
    CrontabGuard crontab;
    QVERIFY2(crontab.ok(), "the crontab cannot be read: nothing is changed");
    // The guard restores the crontab even when a QVERIFY below returns early.
    const auto restore = qScopeGuard([&] { crontab.restore(); });

    const QString task = QStringLiteral("tarvex_instalado");
    const QString script = home_.file(QStringLiteral("TAREAP_instalado.cmd"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A daily task at 03:15:00 in SCHTASKS syntax with a CRLF ending; the interpreter must turn it
    // into a crontab line.
    file.write(QStringLiteral("SCHTASKS /Create /TN %1 /SC DAILY /ST 03:15:00 /TR %2 /ru \r\n")
                   .arg(task, home_.file(QStringLiteral("instalado.cmd")))
                   .toUtf8());
    file.close();

    const Outcome created = run(path(QStringLiteral("bin/tarvex-cmd")), {script});
    QVERIFY2(created.code == 0, created.output.constData());
    // Picks the line that ends with the task's tag; if there is none the result is empty and the
    // startsWith check below fails with an empty message.
    const QByteArray line = [&] {
        for (const QByteArray& l : CrontabGuard::current().split('\n'))
            if (l.endsWith("# tarvex:" + task.toUtf8()))
                return l;
        return QByteArray();
    }();
    // 03:15 daily becomes minute 15, hour 3, every day.
    QVERIFY2(line.startsWith("15 3 * * * "), line.constData());
    // The installed interpreter's full path must appear in the line, in single quotes.
    const QByteArray interpreter =
        '\'' + QFile::encodeName(path(QStringLiteral("bin/tarvex-cmd"))) + '\'';
    QVERIFY2(line.contains(interpreter), line.constData());
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_Install.moc"
