// What ftp.exe prints for a run to read back is what the run reads: one line per file sent,
// and an mput's total that names no file.
#include "cmd/FtpExeCommand.h"
#include "cmd/FtpResultLines.h"
#include "cmd/RarResultLines.h"
#include "cmd/XcopyResultLines.h"
#include "support/FtpServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_FtpResultLines : public QObject {
    Q_OBJECT
private slots:
    void sentReadsBack_data();
    void sentReadsBack();
    void anUploadReadsBack();
    void mputNamesItsFolderAsGiven();
};

void tst_FtpResultLines::sentReadsBack_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("bytes"); // -1: the line tells no file sent
    for (const qint64 n : {qint64(0), qint64(10), qint64(3) << 40})
        QTest::addRow("printed: %lld", static_cast<long long>(n)) << FtpResultLines::sent(n) << n;
    QTest::newRow("an mput's total")
        << FtpResultLines::sentByMput(QStringLiteral("/a/*.*"), 2, 10) << qint64(-1);
    QTest::newRow("an mput's total, a folder named with digits")
        << FtpResultLines::sentByMput(QStringLiteral("2024"), 2, 10) << qint64(-1);
    QTest::newRow("no full stop") << "ftp: 10 bytes enviados" << qint64(-1);
    QTest::newRow("no prefix") << "10 bytes enviados." << qint64(-1);
    QTest::newRow("the put itself") << "ftp> put \"/a/b.txt\" \"b.txt\"" << qint64(-1);
    QTest::newRow("XCOPY's count") << XcopyResultLines::copied(3) << qint64(-1);
    QTest::newRow("RAR's") << RarResultLines::added(3, QStringLiteral("X.RAR")) << qint64(-1);
}

// A folder whose name holds "%2" is named as it is, not with the count in its place.
void tst_FtpResultLines::mputNamesItsFolderAsGiven() {
    QCOMPARE(FtpResultLines::sentByMput(QStringLiteral("/a%2b%3/*.*"), 2, 10),
             QStringLiteral("ftp: mput /a%2b%3/*.*: 2 archivos, 10 bytes enviados."));
}

void tst_FtpResultLines::sentReadsBack() {
    QFETCH(QString, line);
    QFETCH(qint64, bytes);
    QCOMPARE(FtpResultLines::readSent(line),
             bytes < 0 ? std::nullopt : std::optional<qint64>(bytes));
}

// A real upload, a put and an mput of two files: three lines read as sent, each with the
// size of its file, and the mput's total is not one.
void tst_FtpResultLines::anUploadReadsBack() {
    TestHome home;
    QTemporaryDir serverRoot;
    QVERIFY(QDir(serverRoot.path()).mkpath(QStringLiteral("copias")));
    FtpServer server(serverRoot.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    home.write(QStringLiteral("Datos/copia.rar"), randomBytes(1000));
    home.write(QStringLiteral("carpeta/a.txt"), "uno");
    home.write(QStringLiteral("carpeta/Año/b.txt"), "dos dos");
    home.write(QStringLiteral("Datos/x_comandos.txt"),
               ansiLines({QStringLiteral("open ") + server.address(),
                          QStringLiteral("user %1 %2").arg(server.user(), server.password()),
                          QStringLiteral("cd /copias"), QStringLiteral("binary "),
                          QStringLiteral("put copia.rar"),
                          QStringLiteral("mput \"") + home.file(QStringLiteral("carpeta")) +
                              QStringLiteral("/*.*\" /e"),
                          QStringLiteral("quit ")}));

    QStringList output;
    QStringList errors;
    ScriptContext context;
    context.currentDir = home.datos();
    context.output = [&output](const QString& line) { output << line; };
    context.error = [&errors](const QString& line) { errors << line; };
    QVERIFY2(ftpExeCommand(
                 {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-s:x_comandos.txt")},
                 context),
             qPrintable(errors.join(QLatin1Char('\n'))));
    QList<qint64> sent;
    for (const QString& line : std::as_const(output))
        if (const std::optional<qint64> bytes = FtpResultLines::readSent(line))
            sent << *bytes;
    std::sort(sent.begin(), sent.end());
    QCOMPARE(sent, (QList<qint64>{3, 7, 1000}));
}

QTEST_GUILESS_MAIN(tst_FtpResultLines)
#include "tst_FtpResultLines.moc"
