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

QTEST_GUILESS_MAIN(tst_DestinationReach)
#include "tst_DestinationReach.moc"
