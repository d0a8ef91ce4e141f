// The line rule on a file's Windows-1252 bytes gives what the line files give on its decoded
// text: the same lines, the same fields.
#include "util/Ansi.h"
#include "util/LineFile.h"
#include "util/LineRule.h"

#include <QTest>

namespace {

// The fields of `bytes` taken in their bytes, each decoded alone, as the definition list
// takes them.
QStringList fieldsOfBytes(const QByteArray& bytes) {
    // Cuts bytes into lines with takeLine and each line into fields with forEachField. Each field
    // is decoded alone, and only a bare field is trimmed after decoding, as parseFields does on
    // the whole decoded text. The tests compare the two readings field for field and check that
    // forEachField stops when its callback says so.
    QStringList fields;
    LineRule::Text<char> rest(bytes.constData(), std::size_t(bytes.size()));
    while (!rest.empty())
        LineRule::forEachField(LineRule::takeLine(rest), [&](std::string_view field, bool bare) {
            const QString text = Ansi::decode(field.data(), qsizetype(field.size()));
            fields << (bare ? text.trimmed() : text);
            return true;
        });
    return fields;
}

} // namespace

class tst_LineRule : public QObject {
    Q_OBJECT
private slots:
    void bytesReadAsText_data();
    void bytesReadAsText();
    void stopsWhereItIsTold();
};

void tst_LineRule::bytesReadAsText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fields"); // how many the line files find, so no row reads empty
    QTest::newRow("quoted, with blanks and a comma")
        << QByteArray("\"DESTINO: C:\\a, b \"\r\n") << 1;
    QTest::newRow("bare, blanks at both ends, a comma") << QByteArray("  DESTINO: a, b  \r\n") << 2;
    QTest::newRow("text after the closing quote") << QByteArray("\"abc\"def, \"g\" h,i\r\n") << 3;
    QTest::newRow("no closing quote") << QByteArray("\"abc, d\r\nx\r\n") << 2;
    QTest::newRow("empty lines") << QByteArray("a\r\n\r\n\r\nb\r\n") << 4;
    // The ends split "a\nb\rc\r\n\n\rd" into a, b, c, an empty line for the \n, an empty line for
    // the \r, and d, six fields in all.
    QTest::newRow("LF, CR and CR LF ends, none at the end") << QByteArray("a\nb\rc\r\n\n\rd") << 6;
    QTest::newRow("a comma at the end, quotes after blanks and tabs")
        << QByteArray(" \t\"q\" ,\t\"r\",\r\n") << 3;
    QTest::newRow("Windows-1252 letters and signs")
        << QByteArray("\"Nombre:A\xf1o \x80 \x8a\x9f\xff\"\r\nEstado:Se cancel\xf3\r\n") << 2;
    // Trimming comes after decoding, so 0xA0 as a no-break space is trimmed from the bare field
    // but kept inside the quotes.
    QTest::newRow("no-break spaces around a bare field, kept inside quotes")
        << QByteArray("\xa0 x \xa0,\"\xa0y\xa0\"\r\n") << 2;
    QTest::newRow("bytes no character stands for") << QByteArray("\x81\x8d,\x8f\x90\x9d\r\n") << 2;
    QTest::newRow("keys in any case") << QByteArray("nombre:a\r\n\"DeStInO:b\"\r\n") << 2;
    // A lone quote gives one empty field.
    QTest::newRow("only a quote") << QByteArray("\"") << 1;
    // Two commas give three empty fields on one line.
    QTest::newRow("only commas") << QByteArray(",,\r\n") << 3;
    QTest::newRow("nothing") << QByteArray() << 0;
}

void tst_LineRule::bytesReadAsText() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, fields);
    const QStringList fromText = LineFile::parseFields(Ansi::decode(bytes));
    QCOMPARE(fromText.size(), fields);
    QCOMPARE(fieldsOfBytes(bytes), fromText);
}

void tst_LineRule::stopsWhereItIsTold() {
    QStringList taken;
    const bool whole =
        LineRule::forEachField(LineRule::Text<char>("a, b, c"), [&](std::string_view field, bool) {
            taken << QString::fromLatin1(field.data(), field.size());
            return taken.size() < 2;
        });
    QVERIFY(!whole);
    QCOMPARE(taken, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

QTEST_GUILESS_MAIN(tst_LineRule)
#include "tst_LineRule.moc"
