// A line of an ftp.exe command file read once: its command, its words, and for a put line
// the local file and the name it gets on the server.

#include "cmd/FtpScriptLine.h"

#include <QTest>

class tst_FtpScriptLine : public QObject {
    Q_OBJECT
private slots:
    void splitsOnce_data();
    void splitsOnce();
};

// Each row gives a raw line and what parsing must find in it: the lower-case verb, and the words
// with quoted spaces kept together and quotes removed. It also gives whether the line is a put,
// the server name, and the rest of the line without its outer quotes.
void tst_FtpScriptLine::splitsOnce_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("put");
    QTest::addColumn<QString>("remote");   // for a put line
    QTest::addColumn<QString>("unquoted"); // the rest without its quotes

    QTest::newRow("put, name kept")
        << "  put Mi_Copia_Ñ.RAR  "
        << "put" << QStringList{QStringLiteral("Mi_Copia_Ñ.RAR")} << true << "Mi_Copia_Ñ.RAR"
        << "Mi_Copia_Ñ.RAR";
    // The server name drops the backslash folders of the local path.
    QTest::newRow("put from a folder")
        << "put ..\\Datos\\x_BCK.RAR"
        << "put" << QStringList{QStringLiteral("..\\Datos\\x_BCK.RAR")} << true << "x_BCK.RAR"
        << "..\\Datos\\x_BCK.RAR";
    // The verb is lower-cased and a second word becomes the server name; the unquoted rest keeps
    // the inner quotes and the two spaces between them.
    QTest::newRow("SEND, quoted, remote name")
        << "SEND \"mi copia.rar\"  \"otra copia.rar\""
        << "send" << QStringList{QStringLiteral("mi copia.rar"), QStringLiteral("otra copia.rar")}
        << true << "otra copia.rar"
        << "mi copia.rar\"  \"otra copia.rar";
    // A put with no file still counts as a put, with empty names.
    QTest::newRow("put without a file") << "put"
                                        << "put" << QStringList() << true << QString() << QString();
    QTest::newRow("cd, quoted folder") << "cd \"/copias/año 2\""
                                       << "cd" << QStringList{QStringLiteral("/copias/año 2")}
                                       << false << QString() << "/copias/año 2";
    QTest::newRow("user") << "user tarvex secreto"
                          << "user"
                          << QStringList{QStringLiteral("tarvex"), QStringLiteral("secreto")}
                          << false << QString() << "tarvex secreto";
    // A blank line yields no verb and no words.
    QTest::newRow("blank") << "   " << QString() << QStringList() << false << QString()
                           << QString();
}

void tst_FtpScriptLine::splitsOnce() {
    QFETCH(QString, line);
    QFETCH(QString, verb);
    QFETCH(QStringList, words);
    QFETCH(bool, put);
    QFETCH(QString, remote);
    QFETCH(QString, unquoted);

    const FtpScriptLine parsed = FtpScriptLine::parse(line);
    // text is the line with its outer spaces trimmed.
    QCOMPARE(parsed.text, line.trimmed());
    QCOMPARE(parsed.verb, verb);
    QCOMPARE(parsed.words, words);
    QCOMPARE(parsed.isPut(), put);
    QCOMPARE(parsed.restUnquoted(), unquoted);
    if (put) {
        // The local file is the first word; words.value(0) gives an empty string when there are no
        // words.
        QCOMPARE(parsed.localFile(), words.value(0));
        QCOMPARE(parsed.remoteName(), remote);
    }
}

QTEST_GUILESS_MAIN(tst_FtpScriptLine)
#include "tst_FtpScriptLine.moc"
