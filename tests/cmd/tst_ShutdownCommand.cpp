/*
 * Checks shutdownCommand against a shutdown order kept in the settings store under
 * Platform/ShutdownCommand, which configure() writes before each run. One test sets that order to
 * a shell line that writes a marker file and checks the file holds its text as soon as a call with
 * a one-second -t delay returns. The data-driven test pairs argument lists with orders the command
 * must refuse, and checks for a false return, exactly one error line and no marca.txt in the run's
 * folder.
 */
#include "CommandTestSupport.h"
#include "cmd/ShutdownCommand.h"
#include "platform/SettingsStore.h"
#include "support/TestHome.h"

#include <QTest>

class tst_ShutdownCommand : public QObject {
    Q_OBJECT

private:
    // sync() makes sure the value has been written out before the command under test runs.
    static void configure(const QString& command) {
        auto settings = SettingsStore::open();
        settings->setValue(QStringLiteral("Platform/ShutdownCommand"), command);
        settings->sync();
    }

private slots:
    void runsTheConfiguredCommandAfterTheDelay() {
        TestHome home;
        const QString marker = home.file(QStringLiteral("apagado.txt"));
        // The single quotes keep the marker path one word in the shell line the order is.
        configure(QStringLiteral("echo apagado > '%1'").arg(marker));
        CommandRun run(home.root());
        // -t 1 asks for a one-second wait; the marker is read straight after the call, so the
        // order must have run by the time it returns true.
        QVERIFY2(shutdownCommand({QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-t"),
                                  QStringLiteral("1")},
                                 run.context),
                 qPrintable(run.errors.join(QLatin1Char('\n'))));
        QCOMPARE(home.read(QStringLiteral("apagado.txt")), QByteArray("apagado\n"));
    }

    void refusesWhatItCannotDo_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("error");
        // Writes marca.txt in the run's current folder, so its absence after a refused call shows
        // this order did not run.
        const QString harmless = QStringLiteral("echo apagado > marca.txt");
        QTest::newRow("restart") << QStringList{QStringLiteral("-r"), QStringLiteral("-t"),
                                                QStringLiteral("0")}
                                 << harmless << QStringLiteral("shutdown: opción no admitida: -r");
        // Without -s there is nothing the command admits, even with a valid delay.
        QTest::newRow("no -s") << QStringList{QStringLiteral("-t"), QStringLiteral("0")} << harmless
                               << QStringLiteral(
                                      "shutdown: solo se admite el apagado del equipo (-s)");
        QTest::newRow("bad delay")
            << QStringList{QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("diez")}
            << harmless << QStringLiteral("shutdown: el tiempo de espera no es válido: diez");
        // Here the order does run and fails; its exit status 3 must appear in the message, with
        // the order quoted.
        QTest::newRow("failing command")
            << QStringList{QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0")}
            << QStringLiteral("exit 3")
            << QStringLiteral("shutdown: la orden de apagado \"exit 3\" terminó con el código 3");
        // A setting of only a blank counts as no order configured at all.
        QTest::newRow("empty setting")
            << QStringList{QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0")}
            << QStringLiteral(" ")
            << QStringLiteral("shutdown: no hay ninguna orden de apagado configurada");
    }

    void refusesWhatItCannotDo() {
        QFETCH(QStringList, args);
        QFETCH(QString, command);
        QFETCH(QString, error);
        TestHome home;
        configure(command);
        CommandRun run(home.root());
        QVERIFY(!shutdownCommand(args, run.context));
        QCOMPARE(run.errors, QStringList{error});
        // marca.txt is looked for under home.root(), the folder the CommandRun was given.
        QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("marca.txt"))));
    }
};

QTEST_GUILESS_MAIN(tst_ShutdownCommand)
#include "tst_ShutdownCommand.moc"
