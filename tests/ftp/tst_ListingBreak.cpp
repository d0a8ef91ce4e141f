// A folder listing that a server breaks off keeps the entries received before the break,
// whatever the kind of listing the server offers.

#include "ftp/cFTP.h"
#include "support/FtpServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_ListingBreak : public QObject {
    Q_OBJECT
private slots:
    void brokenListingKeepsWhatArrived_data();
    void brokenListingKeepsWhatArrived();
    void stalledListingEndsNamingTheServer();
};

// MLSD, then LIST with Unix lines, then LIST with DOS lines; noMlsd makes the server offer only
// LIST.
void tst_ListingBreak::brokenListingKeepsWhatArrived_data() {
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<bool>("dos");
    QTest::newRow("MLSD") << true << false;
    QTest::newRow("LIST, Unix") << false << false;
    QTest::newRow("LIST, DOS") << false << true;
}

void tst_ListingBreak::brokenListingKeepsWhatArrived() {
    QFETCH(bool, mlsd);
    QFETCH(bool, dos);
    QTemporaryDir root;
    // Five files of one byte each, a1 to a5.
    for (const char* name : {"a1", "a2", "a3", "a4", "a5"}) {
        QFile f(root.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    FtpServer::Options options;
    options.noMlsd = !mlsd;
    options.dosList = dos;
    // With breakListing at 2 the test expects exactly the first two entries to arrive before the
    // break.
    options.breakListing = 2;
    FtpServer server(root.path(), options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(ftp.OpenConnection(server.address(), server.user(), server.password()));
    // The listing reports failure, yet the entries received before the break stay in Directory().
    QVERIFY(!ftp.GetDirectoryListing(QStringLiteral("*.*")));
    QVERIFY2(
        ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetFindNextFile error code: ")),
        qPrintable(ftp.GetLastErrorMessage()));
    // Items are numbered from 1: Item(1) is a1 and Item(2) is a2, each 1 byte long from the single
    // "x".
    QCOMPARE(ftp.Directory().Count(), 2);
    QCOMPARE(ftp.Directory().Item(1)->Filename, QStringLiteral("a1"));
    QCOMPARE(ftp.Directory().Item(2)->Filename, QStringLiteral("a2"));
    QCOMPARE(ftp.Directory().Item(1)->FileSize, qint64(1));
}

// A listing that stops moving ends once the bound passes (shortened here to two seconds),
// with a message that names the server, instead of waiting for ever.
void tst_ListingBreak::stalledListingEndsNamingTheServer() {
    QTemporaryDir root;
    for (const char* name : {"a1", "a2", "a3"}) {
        QFile f(root.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    FtpServer::Options options;
    options.noMlsd = true;
    // Makes the server stop sending partway through the LIST reply.
    options.stallListing = 1;
    FtpServer server(root.path(), options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Set before connecting and unset after the listing, so only this listing uses the 2 s bound
    // and later code sees the default.
    qputenv("TARVEX_FTP_STALL_SECONDS", "2");
    cFTP ftp;
    QVERIFY(ftp.OpenConnection(server.address(), server.user(), server.password()));
    QVERIFY(!ftp.GetDirectoryListing(QStringLiteral("*.*")));
    qunsetenv("TARVEX_FTP_STALL_SECONDS");
    const QString message = ftp.GetLastErrorMessage();
    QCOMPARE(ftp.GetLastErrorCode(), quint32(cFTP::ERROR_INTERNET_TIMEOUT));
    QVERIFY2(message.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("no avanzó en 2 segundos")), qPrintable(message));
}

QTEST_GUILESS_MAIN(tst_ListingBreak)
#include "tst_ListingBreak.moc"
