// The server field as every reader of it takes it: the address itself, and what the catch-up's
// check connects to.
#include "ftp/ServerAddress.h"
#include "run/DestinationReach.h"

#include <QTest>

class tst_ServerAddress : public QObject {
    Q_OBJECT
private slots:
    void serverTexts_data();
    void serverTexts();
    void openLines_data();
    void openLines();
};

void tst_ServerAddress::serverTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("sftp");
    QTest::addColumn<QString>("host"); // for a text that names no server: nothing to reach
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("trustKey");
    QTest::addColumn<QString>("url");

    QTest::newRow("host") << "ftp.ejemplo.com" << true << false << "ftp.ejemplo.com" << 21
                          << "ftp.ejemplo.com:21"
                          << "ftp://ftp.ejemplo.com";
    QTest::newRow("host:port") << "FTP.Ejemplo.com:2121" << true << false << "FTP.Ejemplo.com"
                               << 2121 << "ftp.ejemplo.com:2121"
                               << "ftp://FTP.Ejemplo.com:2121";
    QTest::newRow("sftp://host") << "sftp://copias.ejemplo" << true << true << "copias.ejemplo"
                                 << 22 << "copias.ejemplo:22"
                                 << "sftp://copias.ejemplo";
    QTest::newRow("sftp://host:port") << "SFTP://copias.ejemplo:2222" << true << true
                                      << "copias.ejemplo" << 2222 << "copias.ejemplo:2222"
                                      << "sftp://copias.ejemplo:2222";
    QTest::newRow("[v6]:port") << "[::1]:21" << true << false << "::1" << 21 << "[::1]:21"
                               << "ftp://[::1]";
    // An IPv6 zone such as %eth0 is kept in the host, the trust key and the URL.
    QTest::newRow("[v6]") << "[fe80::1%eth0]" << true << false << "fe80::1%eth0" << 21
                          << "[fe80::1%eth0]:21"
                          << "ftp://[fe80::1%eth0]";
    QTest::newRow("bare v6") << "::1" << true << false << "::1" << 21 << "[::1]:21"
                             << "ftp://[::1]";
    QTest::newRow("sftp://[v6]:port")
        << "sftp://[::1]:2222" << true << true << "::1" << 2222 << "[::1]:2222"
        << "sftp://[::1]:2222";
    QTest::newRow("blanks around") << " \tsftp://copias.ejemplo:2222  " << true << true
                                   << "copias.ejemplo" << 2222 << "copias.ejemplo:2222"
                                   << "sftp://copias.ejemplo:2222";
    QTest::newRow("blanks around host:port")
        << "  127.0.0.1:2121 " << true << false << "127.0.0.1" << 2121 << "127.0.0.1:2121"
        << "ftp://127.0.0.1:2121";

    // Invalid rows expect an empty host and trust key and port 0; "scheme alone" still counts as
    // SFTP.
    const QString none;
    QTest::newRow("empty") << "" << false << false << none << 0 << none << none;
    QTest::newRow("blanks") << "   " << false << false << none << 0 << none << none;
    QTest::newRow("scheme alone") << "sftp://" << false << true << none << 0 << none << none;
    QTest::newRow("port 0") << "host:0" << false << false << none << 0 << none << none;
    QTest::newRow("port too high") << "host:65536" << false << false << none << 0 << none << none;
    QTest::newRow("port missing") << "host:" << false << false << none << 0 << none << none;
    QTest::newRow("port not a number") << "host:ftp" << false << false << none << 0 << none << none;
    QTest::newRow("bracket left open") << "[::1" << false << false << none << 0 << none << none;
    QTest::newRow("after the bracket") << "[::1]21" << false << false << none << 0 << none << none;
    QTest::newRow("blank inside") << "ftp ejemplo" << false << false << none << 0 << none << none;
    // Only SFTP has a scheme of its own: "ftp://" names no server.
    QTest::newRow("ftp://") << "ftp://host" << false << false << none << 0 << none << none;
}

// text() is compared with the trimmed input even for invalid texts; host, port, trust key and URL
// only when the text is valid.
void tst_ServerAddress::serverTexts() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, sftp);
    QFETCH(QString, host);
    QFETCH(int, port);

    const ServerAddress address = ServerAddress::parse(text);
    QCOMPARE(address.isValid(), valid);
    QCOMPARE(address.isSftp(), sftp);
    QCOMPARE(address.scheme(), sftp ? ServerAddress::Scheme::Sftp : ServerAddress::Scheme::Ftp);
    QCOMPARE(address.text(), text.trimmed());
    if (valid) {
        QCOMPARE(address.host(), host);
        QCOMPARE(address.port(), port);
        QTEST(address.trustKey(), "trustKey");
        QTEST(address.url(), "url");
    }

    // DestinationReach reads the raw text the same way: the same host, or an empty host and port 0
    // when the text names no server.
    const DestinationReach::Endpoint reached = DestinationReach::endpoint(text);
    QCOMPARE(reached.host, host);
    QCOMPARE(reached.port, valid ? port : 0);
}

// "open HOST [PORT]" of the FTP command file, as the stand-in of ftp.exe reads it.
void tst_ServerAddress::openLines_data() {
    // The host word and the optional port word come as separate fields, the way the open line
    // splits them.
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("sftp");
    QTest::addColumn<QString>("trustKey");
    QTest::addColumn<QString>("text"); // as messages show it

    QTest::newRow("host") << "ftp.ejemplo.com"
                          << "" << true << false << "ftp.ejemplo.com:21"
                          << "ftp.ejemplo.com";
    QTest::newRow("host:port in one word") << "127.0.0.1:2121"
                                           << "" << true << false << "127.0.0.1:2121"
                                           << "127.0.0.1:2121";
    QTest::newRow("host port") << "127.0.0.1"
                               << "2121" << true << false << "127.0.0.1:2121"
                               << "127.0.0.1:2121";
    QTest::newRow("sftp://host port") << "sftp://copias.ejemplo"
                                      << "2222" << true << true << "copias.ejemplo:2222"
                                      << "sftp://copias.ejemplo:2222";
    QTest::newRow("sftp://[v6]:port") << "sftp://[::1]:2222"
                                      << "" << true << true << "[::1]:2222"
                                      << "sftp://[::1]:2222";
    // A bare IPv6 host with a port word is shown as "::1:21" in messages, while the trust key
    // brackets it as "[::1]:21".
    QTest::newRow("bare v6 port") << "::1"
                                  << "21" << true << false << "[::1]:21"
                                  << "::1:21";
    QTest::newRow("[v6] port") << "[::1]"
                               << "2121" << true << false << "[::1]:2121"
                               << "[::1]:2121";
    // A port word overrides a port inside the host word: "host:21" with "2121" trusts "host:2121",
    // and messages show "host:21:2121".
    QTest::newRow("port word wins") << "host:21"
                                    << "2121" << true << false << "host:2121"
                                    << "host:21:2121";
    // A port word that is not a number makes the line invalid; its trust key is never compared.
    QTest::newRow("port word not a number") << "host"
                                            << "ftp" << false << false << QString() << "host:ftp";
}

// SFTP and the message text are compared in every row, the trust key only for valid lines.
void tst_ServerAddress::openLines() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(bool, valid);

    const ServerAddress address = ServerAddress::fromOpenLine(host, port);
    QCOMPARE(address.isValid(), valid);
    QTEST(address.isSftp(), "sftp");
    QTEST(address.text(), "text");
    if (valid)
        QTEST(address.trustKey(), "trustKey");
}

QTEST_GUILESS_MAIN(tst_ServerAddress)
#include "tst_ServerAddress.moc"
