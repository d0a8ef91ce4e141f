/*
 * Checks LineFile's reading and writing of Windows-1252 line files. parseFields cuts decoded text
 * into fields, one per line or per comma. Writer builds the bytes and reports whether each
 * character fit, and saveWhole and readFields take files to and from disk. TestHome gives each
 * test its own folder to work in.
 */
#include "support/TestHome.h"
#include "util/Ansi.h"
#include "util/LineFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QTest>

class tst_LineFile : public QObject {
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void windows1252RoundTrip();
    void writerMarksUnwritableCharacters();
    void saveWholeKeepsOldFileOnFailure();
    void saveWholeIsOwnerOnly();
    void missingFileIsAFailure();
    void decodesEveryByteAsTheCodec();
};

void tst_LineFile::fields_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    // A quoted field keeps its blanks and commas as they are.
    QTest::newRow("quoted keeps blanks and commas")
        << QByteArray("\"DESTINO: C:\\a, b \"\r\n")
        << QStringList{QStringLiteral("DESTINO: C:\\a, b ")};
    QTest::newRow("bare is trimmed and cut at comma")
        << QByteArray("  DESTINO: a, b  \r\n")
        << QStringList{QStringLiteral("DESTINO: a"), QStringLiteral("b")};
    // Text after the closing quote is dropped, so "abc"def gives only abc.
    QTest::newRow("quote runs to the next quote only")
        << QByteArray("\"abc\"def\r\n") << QStringList{QStringLiteral("abc")};
    QTest::newRow("empty line is an empty field")
        << QByteArray("a\r\n\r\nb\r\n")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("LF only and no final line end")
        << QByteArray("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // A quote left open ends with its line, and the next line is read afresh.
    QTest::newRow("unclosed quote ends at the line end")
        << QByteArray("\"abc\r\nx\r\n") << QStringList{QStringLiteral("abc"), QStringLiteral("x")};
}

void tst_LineFile::fields() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(LineFile::parseFields(Ansi::decode(bytes)), expected);
}

void tst_LineFile::windows1252RoundTrip() {
    TestHome home;
    LineFile::Writer w;
    w.quoted(QStringLiteral("NOMBRE:Informe Automático €"));
    w.plain(QStringLiteral("ESTADO:Año"));
    QVERIFY(w.lossless());
    // In Windows-1252 á is 0xE1, € is 0x80 and ñ is 0xF1. quoted wraps the field in quotes, and
    // every line ends in CR LF.
    QCOMPARE(w.bytes(), QByteArray("\"NOMBRE:Informe Autom\xE1tico \x80\"\r\nESTADO:A\xF1o\r\n"));
    const QString path = home.file(QStringLiteral("x.txt"));
    QVERIFY(LineFile::saveWhole(path, w.bytes()));
    QStringList fields;
    QVERIFY(LineFile::readFields(path, &fields));
    QCOMPARE(fields, (QStringList{QStringLiteral("NOMBRE:Informe Automático €"),
                                  QStringLiteral("ESTADO:Año")}));
}

void tst_LineFile::writerMarksUnwritableCharacters() {
    LineFile::Writer w;
    w.plain(QStringLiteral("ok"));
    QVERIFY(w.lossless());
    w.plain(QStringLiteral("日本"));
    // These characters have no Windows-1252 byte, so the writer can no longer say it wrote without
    // loss.
    QVERIFY(!w.lossless());
}

void tst_LineFile::saveWholeKeepsOldFileOnFailure() {
    TestHome home;
    home.write(QStringLiteral("ro/log.txt"), "old\r\n");
    // With only read and search rights on ro, no new file can be created in it, so saving over
    // log.txt must fail.
    QFile::setPermissions(home.file(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Where rights override folder permissions, saving would succeed, so the test cannot show a
    // failure.
    if (QFileInfo(home.file(QStringLiteral("ro"))).isWritable())
        QSKIP("running with rights that ignore folder permissions");
    QString error;
    QVERIFY(!LineFile::saveWhole(home.file(QStringLiteral("ro/log.txt")), "new\r\n", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(home.read(QStringLiteral("ro/log.txt")), QByteArray("old\r\n"));
}

void tst_LineFile::saveWholeIsOwnerOnly() {
    TestHome home;
    const QString path = home.file(QStringLiteral("secret.txt"));
    QVERIFY(LineFile::saveWhole(path, "PASSRED:x\r\n"));
    const QFileDevice::Permissions perms = QFile::permissions(path);
    QVERIFY(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The saved file must give no read or write right to group or others.
    QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                       QFileDevice::WriteOther)));
}

void tst_LineFile::missingFileIsAFailure() {
    TestHome home;
    QStringList fields;
    QString error;
    QVERIFY(!LineFile::readFields(home.file(QStringLiteral("none.txt")), &fields, &error));
    QVERIFY(!error.isEmpty());
    // Reading a directory as a line file must fail too.
    QVERIFY(!LineFile::readFields(home.root(), &fields));
}

// The decoder's table, built once, gives each byte alone and in a run what the codec gives.
void tst_LineFile::decodesEveryByteAsTheCodec() {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QStringDecoder codec("windows-1252");
    const QString expected = codec.decode(all);
    QVERIFY(!codec.hasError());
    QCOMPARE(Ansi::decode(all), expected);
    // The upper half alone checks that decoding does not depend on what came before it.
    QCOMPARE(Ansi::decode(all.constData() + 128, 128), expected.mid(128));
    for (int i = 0; i < 256; ++i)
        QCOMPARE(Ansi::decode(all.constData() + i, 1), expected.mid(i, 1));
    // An empty input gives an empty string.
    QCOMPARE(Ansi::decode(QByteArray()), QString());
}

QTEST_GUILESS_MAIN(tst_LineFile)
#include "tst_LineFile.moc"
