// When the catch-up waits for its FTP server: a real FTP server on
// 127.0.0.1 and a port nobody answers on.
#include "run/DestinationReach.h"
#include "support/FtpServer.h"
#include "support/ServerProcess.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_DestinationReach : public QObject {
    Q_OBJECT
private slots:
    void servers();
    void everyFormOfTheServerField_data();
    void everyFormOfTheServerField();
};

void tst_DestinationReach::servers() {
    QTemporaryDir root;
    FtpServer server(root.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QCOMPARE(DestinationReach::whyNotServer(server.address()), QString());

    const QString silent = QStringLiteral("127.0.0.1:%1").arg(unusedLoopbackPort());
    QCOMPARE(DestinationReach::whyNotServer(silent),
             QStringLiteral("el servidor FTP %1 no responde").arg(silent));
    server.stop();
    QVERIFY(!DestinationReach::whyNotServer(server.address()).isEmpty());
}

// The field as the editor takes it reaches the server that greets there; an SFTP server is
// waited for on its own port, not taken for a host named "sftp".
void tst_DestinationReach::everyFormOfTheServerField_data() {
    QTest::addColumn<QString>("form"); // %1: the port
    QTest::addColumn<QString>("kind"); // as the reason names the server
    QTest::newRow("host:port") << "127.0.0.1:%1"
                               << "FTP";
    QTest::newRow("blanks around") << "  127.0.0.1:%1 "
                                   << "FTP";
    QTest::newRow("[host]:port") << "[127.0.0.1]:%1"
                                 << "FTP";
    QTest::newRow("sftp://host:port") << "sftp://127.0.0.1:%1"
                                      << "SFTP";
    QTest::newRow("SFTP:// with blanks") << " SFTP://127.0.0.1:%1\t"
                                         << "SFTP";
}

void tst_DestinationReach::everyFormOfTheServerField() {
    QFETCH(QString, form);
    QFETCH(QString, kind);
    QTemporaryDir root;
    FtpServer server(root.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QCOMPARE(DestinationReach::whyNotServer(form.arg(server.port())), QString());

    const QString silent = form.arg(unusedLoopbackPort());
    QCOMPARE(DestinationReach::whyNotServer(silent),
             QStringLiteral("el servidor %1 %2 no responde").arg(kind, silent.trimmed()));
}

QTEST_GUILESS_MAIN(tst_DestinationReach)
#include "tst_DestinationReach.moc"
