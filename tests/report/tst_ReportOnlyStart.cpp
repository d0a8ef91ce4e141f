/*
 * Tests the report-only start in two ways. One parses the report name from the command-line
 * arguments. The other runs the program as a separate process without a display, pointed at a
 * local SMTP test server. Run with the server's password, it must exit 0 with empty stderr and
 * deliver one message to the header's recipient. Run with a wrong password, it must exit non-zero
 * with the login error and send nothing. In both cases neither password may appear in stderr.
 */
#include "report/ReportFixture.h"
#include "report/ReportOnlyStart.h"
#include "support/SmtpServer.h"
#include "support/TestHome.h"

#include <QProcess>
#include <QTest>

using namespace ReportFixture;

class tst_ReportOnlyStart : public QObject {
    Q_OBJECT

private slots:
    void nameFromArguments_data();
    void nameFromArguments();
    void startedFromAScriptSendsAndExits_data();
    void startedFromAScriptSendsAndExits();

private:
    TestHome home_;
};

// The rows imply that the arguments are joined with single spaces and the name is the trimmed text
// after the first slash: {"x", "/a/b"} becomes "x /a/b", then "a/b", and "@/" leaves an empty
// name.
void tst_ReportOnlyStart::nameFromArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");
    QTest::newRow("as the script writes it")
        << QStringList{QStringLiteral("@/Copia_Diaria")} << QStringLiteral("Copia_Diaria");
    QTest::newRow("blanks trimmed")
        << QStringList{QStringLiteral("@/  Diario  ")} << QStringLiteral("Diario");
    QTest::newRow("split by the shell")
        << QStringList{QStringLiteral("@/Mi"), QStringLiteral("Copia")}
        << QStringLiteral("Mi Copia");
    QTest::newRow("only the first slash counts")
        << QStringList{QStringLiteral("x"), QStringLiteral("/a/b")} << QStringLiteral("a/b");
    QTest::newRow("nothing after the slash") << QStringList{QStringLiteral("@/")} << QString();
}

void tst_ReportOnlyStart::nameFromArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QCOMPARE(reportNameFromArguments(arguments), name);
}

void tst_ReportOnlyStart::startedFromAScriptSendsAndExits_data() {
    QTest::addColumn<bool>("rightPassword");
    QTest::newRow("sent") << true;
    QTest::newRow("password refused") << false;
}

// The program as the scheduler starts it: its own process, no display at all.
void tst_ReportOnlyStart::startedFromAScriptSendsAndExits() {
    QFETCH(bool, rightPassword);
    SmtpServer server;
    QVERIFY(server.start());
    const QString wrong = QStringLiteral("Clave-Equivocada-9090");
    // Points the mail settings at the test server, with either its real password or the wrong one.
    pointMailAt(server, rightPassword ? server.options().password : wrong);
    writeHeader(home_, QStringLiteral("Copia de Fotos"), QStringLiteral("Copia de Fotos"),
                QStringLiteral("fotos@prueba.test"));

    QProcess program;
    ReportFixture::startWithoutDisplay(program, {QStringLiteral("@/Copia_de_Fotos")});
    // Two minutes at most; on timeout the process error is printed.
    QVERIFY2(program.waitForFinished(120000), qPrintable(program.errorString()));
    const QByteArray err = program.readAllStandardError();

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The secret must not leak into stderr whether the login succeeds or fails.
    QVERIFY(!err.contains(server.options().password.toUtf8()));
    QVERIFY(!err.contains(wrong.toUtf8()));
    if (rightPassword) {
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(err, QByteArray());
        QCOMPARE(server.messages().size(), 1);
        QCOMPARE(server.messages().first().recipients,
                 QStringList{QStringLiteral("fotos@prueba.test")});
    } else {
        QVERIFY(program.exitCode() != 0);
        QVERIFY2(err.contains("Error en el nombre de usuario o en el password"), err.constData());
        QCOMPARE(server.messages().size(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_ReportOnlyStart)
#include "tst_ReportOnlyStart.moc"
