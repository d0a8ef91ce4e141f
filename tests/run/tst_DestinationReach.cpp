// When the catch-up waits for a destination: folders on this machine, a real FTP server on
// 127.0.0.1 and a port nobody answers on.
#include "run/DestinationReach.h"
#include "support/FtpServer.h"
#include "support/ServerProcess.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_DestinationReach : public QObject {
    Q_OBJECT
private slots:
    void folders_data();
    void folders();
    void servers();
};

void tst_DestinationReach::folders_data() {
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("reachable");
    const QString missing =
        QStringLiteral("tarvex-no-montado-%1").arg(QCoreApplication::applicationPid());
    QTest::newRow("an existing folder") << QDir::tempPath() + QLatin1Char('/') << true;
    QTest::newRow("a pattern in an existing folder")
        << QDir::tempPath() + QStringLiteral("/*.RAR") << true;
    QTest::newRow("a missing folder the run creates")
        << QDir::tempPath() + QLatin1Char('/') + missing + QStringLiteral("/copias/") << true;
    QTest::newRow("a disk not mounted under /media")
        << QStringLiteral("/media/") + missing + QStringLiteral("/copias/") << false;
    QTest::newRow("a network folder not mounted under /mnt")
        << QStringLiteral("/mnt/") + missing + QStringLiteral("/copias/") << false;
    QTest::newRow("a user's disk under /run/media")
        << QStringLiteral("/run/media/ana/") + missing + QStringLiteral("/x.RAR") << false;
}

void tst_DestinationReach::folders() {
    QFETCH(QString, destino);
    QFETCH(bool, reachable);
    const QString why = DestinationReach::whyNotFolder(destino);
    QCOMPARE(why.isEmpty(), reachable);
    if (!reachable)
        QVERIFY2(why.contains(QStringLiteral("no está montado")), qPrintable(why));
}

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
