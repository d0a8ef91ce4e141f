// The report-only start runs detached, so its outcome must be readable afterwards: the last
// attempt is recorded beside the run log, failure and reason included.

#include "report/ReportFixture.h"
#include "support/ServerProcess.h"
#include "support/SmtpServer.h"
#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QProcess>
#include <QTest>

using namespace ReportFixture;

class tst_ReportOutcome : public QObject {
    Q_OBJECT
private slots:
    void lastAttemptIsRecorded_data();
    void lastAttemptIsRecorded();

private:
    // One for the whole program: the settings store keeps the first folder it was given.
    TestHome home_;
};

void tst_ReportOutcome::lastAttemptIsRecorded_data() {
    QTest::addColumn<QString>("server"); // "up", "closed port", "wrong password"
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("message");
    QTest::newRow("sent") << "up" << true << "Informe enviado a fotos@prueba.test.";
    QTest::newRow("SMTP port closed")
        << "closed port" << false
        << "Nombre del Servidor incorrecto o número de puerto incorrecto ( ERROR : -2147220973) "
           "El servidor de correo 127.0.0.1, puerto %PORT%, no respondió: nada atiende en ese "
           "puerto.";
    QTest::newRow("password refused")
        << "wrong password" << false
        << "Error en el nombre de usuario o en el password ( ERROR : -2147220975)";
}

// The program as a script starts it: its own process, no display at all.
void tst_ReportOutcome::lastAttemptIsRecorded() {
    QFETCH(QString, server);
    QFETCH(bool, sent);
    QFETCH(QString, message);
    const TestHome& home = home_;
    SmtpServer smtp;
    QVERIFY(smtp.start());
    pointMailAt(smtp,
                server == QLatin1String("wrong password") ? QStringLiteral("Mala-1") : QString());
    if (server == QLatin1String("closed port")) {
        const QString port = QString::number(unusedLoopbackPort());
        setMail(QStringLiteral("Port"), port);
        message.replace(QStringLiteral("%PORT%"), port);
    }
    writeHeader(home, QStringLiteral("Copia de Fotos"), QStringLiteral("Copia de Fotos"),
                QStringLiteral("fotos@prueba.test"));
    // An older record is replaced.
    home.write(QStringLiteral("Datos/Copia de Fotos_Informe.txt"), "RESULTADO:Enviado\r\n");

    QProcess program;
    ReportFixture::startWithoutDisplay(program, {QStringLiteral("@/Copia_de_Fotos")});
    QVERIFY2(program.waitForFinished(120000), qPrintable(program.errorString()));
    QCOMPARE(program.exitCode() == 0, sent);

    const QStringList lines =
        Ansi::decode(home.read(QStringLiteral("Datos/Copia de Fotos_Informe.txt")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].startsWith(QLatin1String("FECHA:")) && lines[0].size() > 12,
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("DESTINATARIO:fotos@prueba.test"));
    QCOMPARE(lines[2],
             sent ? QStringLiteral("RESULTADO:Enviado") : QStringLiteral("RESULTADO:Error"));
    QCOMPARE(lines[3], QStringLiteral("MENSAJE:") + message);
}

QTEST_GUILESS_MAIN(tst_ReportOutcome)
#include "tst_ReportOutcome.moc"
