// A folder listing that a server breaks off keeps the entries received before the break,
// whatever the kind of listing the server offers.

#include "ftp/FtpListParser.h"
#include "ftp/cFTP.h"
#include "support/FtpServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_ListingBreak : public QObject {
    Q_OBJECT
private slots:
    void listLines_data();
    void listLines();
    void brokenListingKeepsWhatArrived_data();
    void brokenListingKeepsWhatArrived();
};

void tst_ListingBreak::listLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");
    QTest::newRow("unix file") << "-rw-r--r--   1 owner    group        5 Jan 12 10:00 a b.txt"
                               << true << "a b.txt" << false << false << qint64(5)
                               << QDateTime(QDate(2024, 1, 12), QTime(10, 0), Qt::UTC);
    QTest::newRow("unix read-only file, year, no group")
        << "-r--r--r-- 1 ftp 1234567 Jan 12  2023 viejo.rar\r" << true << "viejo.rar" << false
        << true << qint64(1234567) << QDateTime(QDate(2023, 1, 12), QTime(0, 0), Qt::UTC);
    QTest::newRow("unix folder") << "drwxr-xr-x   2 owner    group     4096 Mar  1 09:05 carpeta"
                                 << true << "carpeta" << true << false << qint64(4096)
                                 << QDateTime(QDate(2024, 3, 1), QTime(9, 5), Qt::UTC);
    QTest::newRow("unix link") << "lrwxrwxrwx 1 o g 9 Mar  1 09:05 enlace -> destino" << true
                               << "enlace" << false << false << qint64(9)
                               << QDateTime(QDate(2024, 3, 1), QTime(9, 5), Qt::UTC);
    QTest::newRow("dos file") << "01-16-23  02:30PM              1234 informe 2023.rar" << true
                              << "informe 2023.rar" << false << false << qint64(1234)
                              << QDateTime(QDate(2023, 1, 16), QTime(14, 30), Qt::UTC);
    QTest::newRow("dos folder") << "01-16-2023  14:30       <DIR>          copias" << true
                                << "copias" << true << false << qint64(0)
                                << QDateTime(QDate(2023, 1, 16), QTime(14, 30), Qt::UTC);
    QTest::newRow("total line") << "total 12" << false << "" << false << false << qint64(0)
                                << QDateTime();
    QTest::newRow("dot entry") << "drwxr-xr-x 2 o g 4096 Mar  1 09:05 ." << false << "" << false
                               << false << qint64(0) << QDateTime();
}

void tst_ListingBreak::listLines() {
    QFETCH(QString, line);
    QFETCH(bool, ok);
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    FtpListParser::Entry entry;
    QCOMPARE(FtpListParser::parseListLine(line, now, &entry), ok);
    if (!ok)
        return;
    QTEST(entry.name, "name");
    QTEST(entry.directory, "directory");
    QTEST(entry.readOnly, "readOnly");
    QTEST(entry.size, "size");
    QTEST(entry.modified, "modified");
}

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
    for (const char* name : {"a1", "a2", "a3", "a4", "a5"}) {
        QFile f(root.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    FtpServer::Options options;
    options.noMlsd = !mlsd;
    options.dosList = dos;
    options.breakListing = 2;
    FtpServer server(root.path(), options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(ftp.OpenConnection(server.address(), server.user(), server.password()));
    QVERIFY(!ftp.GetDirectoryListing(QStringLiteral("*.*")));
    QVERIFY2(
        ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetFindNextFile error code: ")),
        qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(ftp.Directory().Count(), 2);
    QCOMPARE(ftp.Directory().Item(1)->Filename, QStringLiteral("a1"));
    QCOMPARE(ftp.Directory().Item(2)->Filename, QStringLiteral("a2"));
    QCOMPARE(ftp.Directory().Item(1)->FileSize, qint64(1));
}

QTEST_GUILESS_MAIN(tst_ListingBreak)
#include "tst_ListingBreak.moc"
