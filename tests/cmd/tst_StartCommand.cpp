/*
 * Checks how START's arguments become a process to launch and that launching does not wait.
 * startLaunchFor picks the program: a word naming tarvex, with or without .EXE, in any case and in
 * a Windows or Unix folder, launches the tarvex binary beside the running executable with the
 * words after it, while anything else goes to /bin/sh -c as one line. Switches such as /B and /min
 * ahead of the name are passed over. startCommand must return at once, and with no program left it
 * refuses with one error line.
 */
#include "CommandTestSupport.h"
#include "cmd/StartCommand.h"
#include "support/TestHome.h"
#include "util/ProgramFolder.h"

#include <QTest>

class tst_StartCommand : public QObject {
    Q_OBJECT

private slots:
    void choosesWhatToLaunch_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("tarvex");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("report line")
            << QStringList{QStringLiteral("/opt/tarvex/TARVEX.EXE"), QStringLiteral("@/Mi_Copia")}
            << true << QStringList{QStringLiteral("@/Mi_Copia")};
        // A Windows path with backslashes and a lower-case name still counts as ours.
        QTest::newRow("Windows folder, lower case")
            << QStringList{QStringLiteral("C:\\Programa\\tarvex.exe"), QStringLiteral("@/x")}
            << true << QStringList{QStringLiteral("@/x")};
        // /B and /min are passed over; "a b" stays one argument, passed as it is rather than
        // quoted, since tarvex receives an argument list.
        QTest::newRow("without .EXE, after switches")
            << QStringList{QStringLiteral("/B"), QStringLiteral("/min"), QStringLiteral("Tarvex"),
                           QStringLiteral("a b"), QStringLiteral("c")}
            << true << QStringList{QStringLiteral("a b"), QStringLiteral("c")};
        // Any other program goes to the shell as one line; plain words are joined with single
        // blanks and left unquoted.
        QTest::newRow("another program goes to the shell")
            << QStringList{QStringLiteral("/usr/bin/antes.sh"), QStringLiteral("uno")} << false
            << QStringList{QStringLiteral("-c"), QStringLiteral("/usr/bin/antes.sh uno")};
        // "it's here" held a blank, so it is single-quoted with its own quote written as '\''; >
        // and f stay bare so the shell still redirects.
        QTest::newRow("a token that held spaces stays one word")
            << QStringList{QStringLiteral("echo"), QStringLiteral("it's here"), QStringLiteral(">"),
                           QStringLiteral("f")}
            << false
            << QStringList{QStringLiteral("-c"), QStringLiteral("echo 'it'\\''s here' > f")};
        // The name has to match as a whole; one that only begins like ours goes to the shell.
        QTest::newRow("a name that only starts like ours")
            << QStringList{QStringLiteral("TARVEX.EXE.bak")} << false
            << QStringList{QStringLiteral("-c"), QStringLiteral("TARVEX.EXE.bak")};
    }

    void choosesWhatToLaunch() {
        QFETCH(QStringList, args);
        QFETCH(bool, tarvex);
        QFETCH(QStringList, arguments);
        // The launch's working folder must be the folder the run was given.
        CommandRun run(QStringLiteral("/tmp"));
        const StartLaunch launch = startLaunchFor(args, run.context);
        QCOMPARE(launch.program, tarvex ? ProgramFolder::executableDir() + QStringLiteral("/tarvex")
                                        : QStringLiteral("/bin/sh"));
        QCOMPARE(launch.arguments, arguments);
        QCOMPARE(launch.workingDir, QStringLiteral("/tmp"));
    }

    void startsWithoutWaitingInTheCurrentFolder() {
        TestHome home;
        CommandRun run(home.root());
        // The command would take long; start must come back at once, and the shell sees
        // the quoted word whole.
        QVERIFY(startCommand({QStringLiteral("echo"), QStringLiteral("hecho  dos"),
                              QStringLiteral(">"), QStringLiteral("marca.txt;"),
                              QStringLiteral("sleep"), QStringLiteral("30")},
                             run.context));
        // Success means no error lines at all, not just a true return.
        QVERIFY(run.errors.isEmpty());
        // The two blanks in "hecho  dos" survive only because the word is quoted; "marca.txt;"
        // stays bare, so the shell goes on to sleep 30 while the test waits up to 20 seconds for
        // the file.
        QTRY_COMPARE_WITH_TIMEOUT(home.read(QStringLiteral("marca.txt")),
                                  QByteArray("hecho  dos\n"), 20000);
    }

    void nothingToStart() {
        CommandRun run(QStringLiteral("/tmp"));
        // /WAIT is only a switch, so nothing is left to start.
        QVERIFY(!startCommand({QStringLiteral("/WAIT")}, run.context));
        QCOMPARE(run.errors,
                 QStringList{QStringLiteral("start: falta la orden que se debe iniciar")});
    }
};

QTEST_GUILESS_MAIN(tst_StartCommand)
#include "tst_StartCommand.moc"
