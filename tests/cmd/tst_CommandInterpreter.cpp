/*
 * Exercises CommandInterpreter in process and through the built tarvex-cmd executable. In-process
 * tests register Recorder commands that log their label and arguments. They point the context's
 * error and output sinks at the Recorder's lists. Then they run either a script written into the
 * shared TestHome or a single line, and compare the logged calls, the messages and the returned
 * status. The process tests start the binary on a script and check its exit code, standard output
 * and standard error. exitStatuses also puts a FIFO in a source folder, so XCOPY has an entry it
 * must leave out.
 */
#include "cmd/CommandInterpreter.h"
#include "support/TestHome.h"

#include <QProcess>

#include <QTest>
#include <sys/stat.h>

namespace {

// Collects what the commands of a script were given, and what the interpreter said.
struct Recorder {
    // One entry per call, in call order; label x with arguments a and b is logged as x|a|b, so one
    // string shows both which command ran and its exact tokens.
    QStringList calls;
    QStringList errors;
    QStringList output;

    // Call before running anything. The lambdas capture this, so the Recorder must stay alive for
    // as long as the interpreter may report through its context.
    void attach(CommandInterpreter& interpreter) {
        interpreter.context().error = [this](const QString& t) { errors << t; };
        interpreter.context().output = [this](const QString& t) { output << t; };
    }
    // The returned command ignores the ScriptContext and returns result as given, so a test can
    // make a line succeed or fail without doing any work.
    ScriptCommand command(const QString& name, bool result = true) {
        return [this, name, result](const QStringList& args, ScriptContext&) {
            calls << name + QLatin1Char('|') + args.join(QLatin1Char('|'));
            return result;
        };
    }
};

// TARVEX_BIN_DIR must hold the build folder; if it is unset, the path becomes /src/tarvex-cmd and
// the process tests can't start the binary.
QString tarvexCmd() {
    return qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd");
}

} // namespace

class TestCommandInterpreter : public QObject {
    Q_OBJECT

private slots:
    void tokenize_data();
    void tokenize();
    void runsLinesInOrderWithDecodedArguments();
    void dispatchIgnoresCaseAndExe_data();
    void dispatchIgnoresCaseAndExe();
    void unknownCommandFailsAndGoesOn();
    void exitStatus_data();
    void exitStatus();
    void missingScriptFails();
    void tarvexCmdProcess_data();
    void tarvexCmdProcess();
    void exitStatuses_data();
    void exitStatuses();

private:
    // One temporary home serves every slot, so each test writes its script under its own name, and
    // exitStatus rewrites s.cmd for each row.
    TestHome home_;
};

void TestCommandInterpreter::tokenize_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("tokens");
    // Blanks and tabs both separate tokens, and leading or trailing blanks add no empty token.
    QTest::newRow("blanks and tabs") << QStringLiteral("  XCOPY  a\tb   /e ")
                                     << QStringList{QStringLiteral("XCOPY"), QStringLiteral("a"),
                                                    QStringLiteral("b"), QStringLiteral("/e")};
    // Quotes only group text: they are removed, and the quoted part joins the unquoted text on
    // either side into one token.
    QTest::newRow("quoted components mid-word")
        << QStringLiteral("XCOPY /data/\"Mis Docs\"/*.* /x/\"A (1)\"/ /e")
        << QStringList{QStringLiteral("XCOPY"), QStringLiteral("/data/Mis Docs/*.*"),
                       QStringLiteral("/x/A (1)/"), QStringLiteral("/e")};
    QTest::newRow("quoted command word")
        << QStringLiteral("\"SCHTASKS\" /delete")
        << QStringList{QStringLiteral("SCHTASKS"), QStringLiteral("/delete")};
    // Only an explicit quoted pair yields an empty token, unlike a run of blanks.
    QTest::newRow("empty quotes are a token")
        << QStringLiteral("a \"\" b")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // Outside quotes, ^ makes the next character literal, here the space, joining a and b; inside
    // quotes the caret itself is kept.
    QTest::newRow("caret outside quotes, literal inside")
        << QStringLiteral("a^ b \"c^d\"")
        << QStringList{QStringLiteral("a b"), QStringLiteral("c^d")};
    QTest::newRow("unclosed quote runs to the end")
        << QStringLiteral("del \"a b") << QStringList{QStringLiteral("del"), QStringLiteral("a b")};
}

void TestCommandInterpreter::tokenize() {
    QFETCH(QString, line);
    QFETCH(QStringList, tokens);
    QCOMPARE(CommandInterpreter::tokenize(line), tokens);
}

void TestCommandInterpreter::runsLinesInOrderWithDecodedArguments() {
    // Windows-1252 bytes (0xF1 is "ñ"), CR LF, blank lines, @ECHO OFF, a comment.
    home_.write(QStringLiteral("a.cmd"), QByteArrayLiteral("@ECHO OFF\r\n"
                                                           "\r\n"
                                                           "   \r\n"
                                                           "REM nada\r\n"
                                                           "XCOPY \"/d/A\xF1o 1\"/x.txt /y/ /e\r\n"
                                                           "DEL arch.RAR \r\n"));
    CommandInterpreter interpreter;
    Recorder rec;
    rec.attach(interpreter);
    interpreter.registerCommand(QStringLiteral("XCOPY"), rec.command(QStringLiteral("x")));
    interpreter.registerCommand(QStringLiteral("DEL"), rec.command(QStringLiteral("d")));
    // Status 0 shows that blank, whitespace-only and REM lines are skipped; an unknown command
    // would have made it 1 and logged an error.
    QCOMPARE(interpreter.run(home_.file(QStringLiteral("a.cmd"))), 0);
    // The quoted part keeps its space after decoding, and the trailing blank after arch.RAR adds
    // no empty argument.
    QCOMPARE(rec.calls, (QStringList{QStringLiteral("x|/d/Año 1/x.txt|/y/|/e"),
                                     QStringLiteral("d|arch.RAR")}));
    QVERIFY(rec.errors.isEmpty());
    QVERIFY2(rec.output.isEmpty(), "ECHO OFF must keep lines from being echoed");
}

void TestCommandInterpreter::dispatchIgnoresCaseAndExe_data() {
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("written");
    QTest::newRow("upper as lower") << QStringLiteral("XCOPY") << QStringLiteral("xcopy");
    QTest::newRow("mixed") << QStringLiteral("start") << QStringLiteral("StArT");
    QTest::newRow("ftp.exe as ftp.exe") << QStringLiteral("ftp.exe") << QStringLiteral("ftp.exe");
    // A name registered with .exe also answers to the bare name.
    QTest::newRow("ftp.exe as ftp") << QStringLiteral("ftp.exe") << QStringLiteral("ftp");
    QTest::newRow("ftp.exe as FTP.EXE") << QStringLiteral("ftp.exe") << QStringLiteral("FTP.EXE");
}

void TestCommandInterpreter::dispatchIgnoresCaseAndExe() {
    QFETCH(QString, registered);
    QFETCH(QString, written);
    CommandInterpreter interpreter;
    Recorder rec;
    rec.attach(interpreter);
    interpreter.registerCommand(registered, rec.command(QStringLiteral("c")));
    QVERIFY(interpreter.runLine(written + QStringLiteral(" -n x")));
    QCOMPARE(rec.calls, QStringList{QStringLiteral("c|-n|x")});
}

void TestCommandInterpreter::unknownCommandFailsAndGoesOn() {
    home_.write(QStringLiteral("u.cmd"), QByteArrayLiteral("@ECHO OFF\r\n"
                                                           "RAR a -r x.RAR @FUENTES_x.LST\r\n"
                                                           "\"ftp.exe\" -n\r\n"
                                                           "DEL x\r\n"));
    CommandInterpreter interpreter;
    Recorder rec;
    rec.attach(interpreter);
    interpreter.registerCommand(QStringLiteral("DEL"), rec.command(QStringLiteral("d")));
    // Status 1 comes from the two unknown lines, yet DEL still runs afterwards. Errors name the
    // command as written, and quotes are stripped from ftp.exe.
    QCOMPARE(interpreter.run(home_.file(QStringLiteral("u.cmd"))), 1);
    QCOMPARE(rec.errors,
             (QStringList{QStringLiteral("'RAR' no se reconoce como un comando interno o externo, "
                                         "programa o archivo por lotes ejecutable."),
                          QStringLiteral("'ftp.exe' no se reconoce como un comando interno o "
                                         "externo, programa o archivo por lotes ejecutable.")}));
    QCOMPARE(rec.calls, QStringList{QStringLiteral("d|x")});
}

void TestCommandInterpreter::exitStatus_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("status");
    QTest::newRow("all succeed") << QByteArrayLiteral("@ECHO OFF\r\nOK 1\r\nOK 2\r\n") << 0;
    // An empty script runs nothing and still ends with 0.
    QTest::newRow("empty script") << QByteArray() << 0;
    QTest::newRow("one fails in the middle") << QByteArrayLiteral("OK 1\r\nFAIL\r\nOK 2\r\n") << 1;
    // A final line without CR LF still runs, and its failure sets the status.
    QTest::newRow("last line without line end fails") << QByteArrayLiteral("OK 1\r\nFAIL") << 1;
    QTest::newRow("LF line ends") << QByteArrayLiteral("OK 1\nOK 2\n") << 0;
}

void TestCommandInterpreter::exitStatus() {
    QFETCH(QByteArray, script);
    QFETCH(int, status);
    home_.write(QStringLiteral("s.cmd"), script);
    CommandInterpreter interpreter;
    Recorder rec;
    rec.attach(interpreter);
    interpreter.registerCommand(QStringLiteral("OK"), rec.command(QStringLiteral("ok")));
    interpreter.registerCommand(QStringLiteral("FAIL"), rec.command(QStringLiteral("f"), false));
    QCOMPARE(interpreter.run(home_.file(QStringLiteral("s.cmd"))), status);
    // A failing line does not stop the script.
    QCOMPARE(rec.calls.count(QStringLiteral("ok|2")), script.contains("OK 2") ? 1 : 0);
}

void TestCommandInterpreter::missingScriptFails() {
    CommandInterpreter interpreter;
    Recorder rec;
    rec.attach(interpreter);
    // An unreadable script gives status 1 with exactly one message.
    QCOMPARE(interpreter.run(home_.file(QStringLiteral("nada.cmd"))), 1);
    QCOMPARE(rec.errors.size(), 1);
}

void TestCommandInterpreter::tarvexCmdProcess_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("stderrHolds");
    QTest::newRow("not recognized, next line runs")
        << QByteArrayLiteral("@ECHO OFF\r\nNOEXISTE a b\r\nECHO sigue\r\n") << 1
        << QByteArrayLiteral("'NOEXISTE' no se reconoce como un comando interno o externo, "
                             "programa o archivo por lotes ejecutable.");
    QTest::newRow("only echo") << QByteArrayLiteral("@ECHO OFF\r\nECHO sigue\r\n") << 0
                               << QByteArray();
}

void TestCommandInterpreter::tarvexCmdProcess() {
    QFETCH(QByteArray, script);
    QFETCH(int, status);
    QFETCH(QByteArray, stderrHolds);
    home_.write(QStringLiteral("p.cmd"), script);
    QProcess cmd;
    cmd.start(tarvexCmd(), {home_.file(QStringLiteral("p.cmd"))});
    // -1 waits without a time limit, so a binary that never ends hangs this test.
    QVERIFY(cmd.waitForFinished(-1));
    QCOMPARE(cmd.exitCode(), status);
    // Both rows must print sigue: the ECHO after an unknown line still runs, and @ECHO OFF keeps
    // the script lines themselves from being printed.
    QCOMPARE(cmd.readAllStandardOutput(), QByteArrayLiteral("sigue\n"));
    const QByteArray err = cmd.readAllStandardError();
    // An empty stderrHolds is contained in any output, so the only-echo row effectively checks
    // just the status and stdout.
    QVERIFY2(err.contains(stderrHolds), err.constData());
}

// How tarvex-cmd ends, for a scheduler or a script to tell a warning from a failure.
void TestCommandInterpreter::exitStatuses_data() {
    QTest::addColumn<QStringList>("args"); // %S: the script below
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("status");
    // exitStatuses replaces %S in each argument with the path of e.cmd, so rows can name the
    // script without knowing the temporary home.
    const QStringList script{QStringLiteral("%S")};
    const QByteArray copy("XCOPY origen destino /e /R /Y\r\n");
    QTest::newRow("every line succeeded") << script << QByteArray("@ECHO OFF\r\n") + copy << 0;
    QTest::newRow("an entry that is no file left out")
        << script << QByteArray("@ECHO OFF\r\nXCOPY origen-fifo destino /e /R /Y\r\n") << 3;
    QTest::newRow("an entry left out and a line failed")
        << script << QByteArray("XCOPY origen-fifo destino /e /R /Y\r\nNOEXISTE\r\n") << 1;
    QTest::newRow("a line failed") << script << QByteArray("NOEXISTE\r\n") << 1;
    QTest::newRow("a missing script")
        << QStringList{QStringLiteral("no-existe.cmd")} << QByteArray() << 1;
    // Calling with no script, or with two, gives 2 and prints the usage text.
    QTest::newRow("no script named") << QStringList() << QByteArray() << 2;
    QTest::newRow("two scripts named")
        << QStringList{script.first(), script.first()} << QByteArray() << 2;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QByteArray() << 0;
}

void TestCommandInterpreter::exitStatuses() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, script);
    QFETCH(int, status);
    home_.write(QStringLiteral("origen/a.txt"), "a");
    // Both source folders are made for every row; origen-fifo also gets a FIFO that XCOPY must
    // skip rather than wait on.
    home_.write(QStringLiteral("origen-fifo/a.txt"), "a");
    ::mkfifo(QFile::encodeName(home_.file(QStringLiteral("origen-fifo/tuberia"))).constData(),
             0600);
    home_.write(QStringLiteral("e.cmd"), script);
    for (QString& arg : args)
        arg.replace(QStringLiteral("%S"), home_.file(QStringLiteral("e.cmd")));
    QProcess cmd;
    // The script's relative origen and destino resolve from here, inside the temporary home.
    cmd.setWorkingDirectory(home_.root());
    cmd.start(tarvexCmd(), args);
    QVERIFY(cmd.waitForFinished(-1));
    QCOMPARE(cmd.exitCode(), status);
    // Both streams are joined, so the text is found whichever one it was written to.
    const QByteArray said = cmd.readAllStandardOutput() + cmd.readAllStandardError();
    // The help lists the statuses; a wrong call shows how to call.
    if (args.value(0) == QLatin1String("--help"))
        QVERIFY2(said.contains("  3  la copia terminó, pero se omitieron entradas"),
                 said.constData());
    else if (args.size() != 1)
        QVERIFY2(said.startsWith("Uso: tarvex-cmd"), said.constData());
}

QTEST_GUILESS_MAIN(TestCommandInterpreter)
#include "tst_CommandInterpreter.moc"
