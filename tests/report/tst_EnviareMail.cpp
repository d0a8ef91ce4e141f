/*
 * Tests the mail report sender against an SmtpServer on 127.0.0.1. Each test points the settings
 * at the server, writes a header naming the recipient, calls EnviareMail, then checks the messages
 * the server received and the dialogs ScriptedOperator recorded. A FixedClock installed through
 * Clock fixes the Date header. The silent-server row shortens the answer wait, and it is set back
 * to 30 afterwards. Settings and home are shared across tests, so each test rewrites the header
 * and Mail settings before it sends.
 */
#include "report/EnviareMail.h"
#include "report/MailDecode.h"
#include "report/MailMessage.h"
#include "report/ReportFixture.h"
#include "report/SmtpTransport.h"
#include "support/ScriptedOperator.h"
#include "support/ServerProcess.h"
#include "support/SilentPort.h"
#include "support/SmtpServer.h"
#include "support/TestHome.h"
#include "util/Clock.h"

#include <QTest>

using namespace ReportFixture;

namespace {

// Exact dialog texts the checks compare against; the fixed error numbers inside them are compared
// as they stand.
const QString kAccountText = QStringLiteral(
    "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta");
const QString kServerText = QStringLiteral(
    "Nombre del Servidor incorrecto o número de puerto incorrecto ( ERROR : -2147220973)");
const QString kLoginText =
    QStringLiteral("Error en el nombre de usuario o en el password ( ERROR : -2147220975)");

} // namespace

class tst_EnviareMail : public QObject {
    Q_OBJECT

private slots:
    void sendsTheReportMessage();
    void failures_data();
    void failures();
    void passwordStaysHomeWhenNoAuthIsOffered();
    void changedSettingIsUsedByTheNextReport();

private:
    // One home for all tests; writeHeader overwrites Diario's header each time.
    TestHome home_;
};

void tst_EnviareMail::sendsTheReportMessage() {
    SmtpServer server;
    QVERIFY(server.start());
    pointMailAt(server);
    writeHeader(home_, QStringLiteral("Diario"), QStringLiteral("Diario"),
                QStringLiteral("Ana Pérez <ana@prueba.test>"));
    // A fixed moment with a -3 h offset, compared below with MailMessage::formatDate of the same
    // value.
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 30), Qt::OffsetFromUTC, -3 * 3600);
    FixedClock clock(at);
    // The clock is installed just before the send and removed right after, so later tests use the
    // real clock.
    Clock::install(&clock);
    ScriptedOperator op;

    QVERIFY(EnviareMail(QStringLiteral("Diario"), QString()));
    Clock::install(nullptr);

    // A successful send shows no dialog at all.
    QCOMPARE(op.calls().size(), 0);
    const QList<SmtpServer::Message> got = server.messages();
    QCOMPARE(got.size(), 1);
    const SmtpServer::Message& m = got.first();
    QCOMPARE(m.login, server.options().user);
    QCOMPARE(m.mailFrom, QStringLiteral("backup@prueba.test"));
    // The envelope recipient is the bare address taken from the display-name form in the header.
    QCOMPARE(m.recipients, QStringList{QStringLiteral("ana@prueba.test")});
    QCOMPARE(m.header("From"), QByteArray("Brontel - BackUP<backup@prueba.test>"));
    // To and Subject are compared after decoding, since non-ASCII text may be sent as encoded
    // words.
    QCOMPARE(decodeHeaderText(m.header("To")), QStringLiteral("Ana Pérez <ana@prueba.test>"));
    QCOMPARE(decodeHeaderText(m.header("Subject")), QStringLiteral("Informe Automático BackUp"));
    QCOMPARE(m.header("Date"), MailMessage::formatDate(at));
    QVERIFY(m.header("Message-ID").startsWith('<'));
    QCOMPARE(m.header("X-Priority"), QByteArray("3"));
    QCOMPARE(m.header("Priority"), QByteArray("normal"));
    QCOMPARE(m.header("Importance"), QByteArray("normal"));
    QCOMPARE(m.body(), QByteArray("MENSAJE\r\n"));
}

void tst_EnviareMail::failures_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QList<int>>("answers");
    // "account", "server" and "login" are the three fixed messages; "error" is the standard
    // error dialog.
    QTest::addColumn<QStringList>("expected");
    // What follows the fixed message of a server not reached: which server, which port
    // (%PORT%) and how it failed to answer.
    QTest::addColumn<QString>("serverDetail");

    // The definition whose header failures() writes. NoExiste has no header at all.
    const QString ok = QStringLiteral("Diario");
    QTest::newRow("password refused") << QStringLiteral("wrong-password") << ok << QList<int>{}
                                      << QStringList{QLatin1String("login")} << QString();
    // An empty user gives the account warning first, then the login failure.
    QTest::newRow("login missing")
        << QStringLiteral("no-user") << ok << QList<int>{}
        << QStringList{QLatin1String("account"), QLatin1String("login")} << QString();
    QTest::newRow("nothing listens")
        << QStringLiteral("server-down") << ok << QList<int>{}
        << QStringList{QLatin1String("server")}
        << "El servidor de correo 127.0.0.1, puerto %PORT%, no respondió: nada atiende en ese "
           "puerto.";
    QTest::newRow("server never answers")
        << QStringLiteral("server-silent") << ok << QList<int>{}
        << QStringList{QLatin1String("server")}
        << "El servidor de correo 127.0.0.1, puerto %PORT%, no respondió en 2 segundos.";
    QTest::newRow("server name unusable")
        << QStringLiteral("bad-server-name") << ok << QList<int>{}
        << QStringList{QLatin1String("server")}
        << "El servidor de correo \"servidor mal escrito\" puerto %PORT% no es válido.";
    // An empty server gives the account warning, then the invalid-server message with empty
    // quotes.
    QTest::newRow("no server") << QStringLiteral("no-server") << ok << QList<int>{}
                               << QStringList{QLatin1String("account"), QLatin1String("server")}
                               << "El servidor de correo \"\" puerto %PORT% no es válido.";
    QTest::newRow("empty recipient, abort")
        << QStringLiteral("no-recipient") << ok << QList<int>{Operator::Abort}
        << QStringList{QLatin1String("error")} << QString();
    // Retry brings the same error dialog back, and Ignore then ends the send, so two dialogs are
    // recorded.
    QTest::newRow("empty recipient, retry then ignore")
        << QStringLiteral("no-recipient") << ok << QList<int>{Operator::Retry, Operator::Ignore}
        << QStringList{QLatin1String("error"), QLatin1String("error")} << QString();
    // A sender holding CR LF and a second SMTP command must end in an error dialog, with no
    // message reaching the server.
    QTest::newRow("sender with a line break")
        << QStringLiteral("bad-sender") << ok << QList<int>{Operator::Abort}
        << QStringList{QLatin1String("error")} << QString();
    QTest::newRow("recipient refused")
        << QStringLiteral("refused") << ok << QList<int>{Operator::Abort}
        << QStringList{QLatin1String("error")} << QString();
    QTest::newRow("no such definition, ignore then abort")
        << QStringLiteral("ok") << QStringLiteral("NoExiste")
        << QList<int>{Operator::Ignore, Operator::Abort}
        << QStringList{QLatin1String("error"), QLatin1String("error")} << QString();
}

void tst_EnviareMail::failures() {
    QFETCH(QString, setup);
    QFETCH(QString, definition);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, expected);
    QFETCH(QString, serverDetail);

    SmtpServer::Options options;
    // The server refuses this address, which the "refused" row uses as its recipient.
    options.rejectRecipients << QStringLiteral("nadie@prueba.test");
    SmtpServer server(options);
    QVERIFY(server.start());
    pointMailAt(server);
    QString cuenta = QStringLiteral("ana@prueba.test");
    quint16 port = server.port();
    // Created for every row, but only server-silent uses its port.
    SilentPort silent;
    if (setup == QLatin1String("wrong-password"))
        setMail(QStringLiteral("Password"), QStringLiteral("no-es-la-clave"));
    else if (setup == QLatin1String("no-user"))
        setMail(QStringLiteral("User"), QString());
    else if (setup == QLatin1String("server-down"))
        setMail(QStringLiteral("Port"), QString::number(port = unusedLoopbackPort()));
    else if (setup == QLatin1String("server-silent")) {
        QVERIFY(silent.port() != 0);
        setMail(QStringLiteral("Port"), QString::number(port = silent.port()));
        // The 2 s wait matches the row's expected detail text.
        SmtpTransport::setAnswerWait(2);
    } else if (setup == QLatin1String("bad-server-name"))
        setMail(QStringLiteral("Server"), QStringLiteral("servidor mal escrito"));
    else if (setup == QLatin1String("no-server"))
        setMail(QStringLiteral("Server"), QString());
    else if (setup == QLatin1String("bad-sender"))
        setMail(QStringLiteral("Sender"),
                QStringLiteral("backup@prueba.test>\r\nRCPT TO:<otro@prueba.test"));
    else if (setup == QLatin1String("no-recipient"))
        cuenta.clear();
    else if (setup == QLatin1String("refused"))
        cuenta = QStringLiteral("nadie@prueba.test");
    writeHeader(home_, QStringLiteral("Diario"), QStringLiteral("Diario"), cuenta);

    ScriptedOperator op;
    for (int a : answers)
        op.queueAnswer(a);
    // Every row must end with EnviareMail returning false.
    QVERIFY(!EnviareMail(definition, QString()));
    // Restores the default wait for later rows and tests, whichever row ran.
    SmtpTransport::setAnswerWait(30);
    serverDetail.replace(QStringLiteral("%PORT%"), QString::number(port));

    // No row may deliver a message.
    QCOMPARE(server.messages().size(), 0);
    const QList<ScriptedOperator::Call> shown = op.messages();
    QCOMPARE(shown.size(), expected.size());
    for (int i = 0; i < shown.size(); ++i) {
        const ScriptedOperator::Call& c = shown[i];
        // No dialog may show the server's password.
        QVERIFY2(!c.text.contains(server.options().password), qPrintable(c.text));
        if (expected[i] == QLatin1String("account")) {
            QCOMPARE(c.text, kAccountText);
            QCOMPARE(c.title, QStringLiteral("Aviso al Operador"));
            QCOMPARE(c.icon, Operator::Icon::Critical);
        } else if (expected[i] == QLatin1String("server") ||
                   expected[i] == QLatin1String("login")) {
            QCOMPARE(c.text, expected[i] == QLatin1String("server")
                                 ? kServerText + QLatin1Char('\n') + serverDetail
                                 : kLoginText);
            // Server and login failures are plain messages with only an Ok button and no title.
            QCOMPARE(c.buttons, Operator::Buttons::Ok);
            QCOMPARE(c.title, QString());
        } else {
            // Any other failure is the standard error dialog with Abort, Retry and Ignore.
            QCOMPARE(c.buttons, Operator::Buttons::AbortRetryIgnore);
            QCOMPARE(c.icon, Operator::Icon::Critical);
            QCOMPARE(c.title, QStringLiteral("Aviso al operador"));
            QVERIFY(!c.text.isEmpty());
        }
    }
}

void tst_EnviareMail::passwordStaysHomeWhenNoAuthIsOffered() {
    SmtpServer::Options options;
    // The server does not advertise authentication.
    options.offerAuth = false;
    SmtpServer server(options);
    QVERIFY(server.start());
    pointMailAt(server);
    writeHeader(home_, QStringLiteral("Diario"), QStringLiteral("Diario"),
                QStringLiteral("ana@prueba.test"));
    ScriptedOperator op;

    QVERIFY(EnviareMail(QStringLiteral("Diario")));
    QCOMPARE(server.messages().size(), 1);
    // No login and no AUTH attempt: credentials are not sent to a server that offers no
    // authentication.
    QCOMPARE(server.messages().first().login, QString());
    QCOMPARE(server.authAttempts(), QStringList());

    // Without a user the account is incomplete: said once, and the report still goes.
    setMail(QStringLiteral("User"), QString());
    QVERIFY(EnviareMail(QStringLiteral("Diario")));
    // Exactly one dialog, the account warning, and the message is still delivered.
    QCOMPARE(op.messages().size(), 1);
    QCOMPARE(op.messages().first().text, kAccountText);
    QCOMPARE(server.messages().size(), 2);
}

void tst_EnviareMail::changedSettingIsUsedByTheNextReport() {
    SmtpServer first;
    SmtpServer::Options options;
    // The second server expects other credentials, so a send that reuses the first settings would
    // fail its login.
    options.user = QStringLiteral("otro@prueba.test");
    options.password = QStringLiteral("Otra-Clave-55");
    SmtpServer second(options);
    QVERIFY(first.start());
    QVERIFY(second.start());
    writeHeader(home_, QStringLiteral("Diario"), QStringLiteral("Diario"),
                QStringLiteral("ana@prueba.test"));
    ScriptedOperator op;

    pointMailAt(first);
    QVERIFY(EnviareMail(QStringLiteral("Diario")));
    pointMailAt(second);
    // The second send must read the settings afresh and log in to the second server as its user.
    QVERIFY(EnviareMail(QStringLiteral("Diario")));

    QCOMPARE(first.messages().size(), 1);
    QCOMPARE(second.messages().size(), 1);
    QCOMPARE(second.messages().first().login, options.user);
    // Both sends succeed without any dialog.
    QCOMPARE(op.calls().size(), 0);
}

QTEST_GUILESS_MAIN(tst_EnviareMail)
#include "tst_EnviareMail.moc"
