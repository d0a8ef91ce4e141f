/*
 * Checks KeyedLine against Qt's own case-insensitive search as the reference. First has, strip and
 * find are compared on QString lines. Then findAscii and stripWith are compared on raw
 * Windows-1252 bytes against find and strip on the text Ansi::decode makes of them.
 */
#include "util/Ansi.h"
#include "util/KeyedLine.h"

#include <QtTest>

// The quick search must find exactly what Qt's case-insensitive search finds.
class tst_KeyedLine : public QObject {
    Q_OBJECT

private slots:
    void asQtFindsIt_data();
    void asQtFindsIt();
    void onlyTwoCharactersFoldToAscii();
    void bytesReadAsText_data();
    void bytesReadAsText();
};

void tst_KeyedLine::asQtFindsIt_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    // Lines and keys are given as UTF-16 literals so that non-ASCII letters come through exactly.
    const auto row = [](const char* tag, const char16_t* line, const char16_t* key) {
        QTest::newRow(tag) << QString::fromUtf16(line) << QString::fromUtf16(key);
    };
    row("at the start", u"DESTINO:/copias", u"DESTINO:");
    row("any case", u"Destino:/copias", u"DESTINO:");
    row("every occurrence", u"hslunes:10:00HsLunes:x HSLUNES:", u"HSLUNES:");
    // In "AAA:A:AA:" a match of "AA:" can begin inside a failed candidate, so the search must not
    // skip past it.
    row("overlapping candidates", u"AAA:A:AA:", u"AA:");
    row("nowhere", u"NOMBRE:Copia", u"DESTINO:");
    row("at the very end", u"x ESTADO:", u"ESTADO:");
    row("longer key than line", u"ESTA", u"ESTADO:");
    row("Latin-1 and Windows-1252 letters", u"Nombre:Año Ñandú Š œ ÿ:", u"NOMBRE:");
    row("long s folds to s", u"ſerverred:ftp.ejemplo.es", u"SERVERRED:");
    row("Kelvin sign folds to k", u"\u212Aey:valor key:", u"KEY:");
    row("a key beyond ASCII", u"año:2026 AÑO:", u"AÑO:");
    row("empty line", u"", u"NOMBRE:");
    row("empty key", u"NOMBRE:x", u"");
}

void tst_KeyedLine::asQtFindsIt() {
    QFETCH(QString, line);
    QFETCH(QString, key);
    QCOMPARE(KeyedLine::has(line, key), line.contains(key, Qt::CaseInsensitive));
    QString removed = line;
    removed.remove(key, Qt::CaseInsensitive);
    QCOMPARE(KeyedLine::strip(line, key), removed);
    // from runs up to the line's size, so a search starting at the end, which finds nothing, is
    // checked too.
    for (qsizetype from = 0; from <= line.size(); ++from)
        QCOMPARE(KeyedLine::find(line, key, from), line.indexOf(key, from, Qt::CaseInsensitive));
}

// The quick search folds ASCII only, and leaves the lines holding these two to Qt.
void tst_KeyedLine::onlyTwoCharactersFoldToAscii() {
    QList<char32_t> folding;
    // Every code point above ASCII is folded, including surrogates, and those that fold into ASCII
    // are kept; only U+017F and U+212A may do so.
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        const char32_t folded = QChar::toCaseFolded(c);
        if (folded < 0x80)
            folding << c;
    }
    QCOMPARE(folding, (QList<char32_t>{0x017F, 0x212A}));
}

// The rule on a line's Windows-1252 bytes, as the definition list reads them, finds and
// strips what it finds and strips on the decoded line.
void tst_KeyedLine::bytesReadAsText_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("any case") << QByteArray("Destino:/copias") << QByteArray("DESTINO:");
    QTest::newRow("every occurrence")
        << QByteArray("hslunes:10:00HsLunes:x HSLUNES:") << QByteArray("HSLUNES:");
    QTest::newRow("overlapping candidates") << QByteArray("AAA:A:AA:") << QByteArray("AA:");
    QTest::newRow("letters beyond ASCII around it")
        << QByteArray("\xd1\xf1NOMBRE:A\xf1o \x8a\x9a\x8e\x9e\x9f\xff\xdf:")
        << QByteArray("NOMBRE:");
    QTest::newRow("a lookalike beyond ASCII") << QByteArray("N\xd3MBRE:x") << QByteArray("NOMBRE:");
    QTest::newRow("nowhere") << QByteArray("NOMBRE:Copia") << QByteArray("DESTINO:");
    QTest::newRow("longer key than line") << QByteArray("ESTA") << QByteArray("ESTADO:");
    QTest::newRow("empty line") << QByteArray() << QByteArray("NOMBRE:");
}

void tst_KeyedLine::bytesReadAsText() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, key);
    const QString text = Ansi::decode(line);
    const QString keyText = QString::fromLatin1(key);
    // Byte offsets and text offsets can be compared because each Windows-1252 byte decodes to one
    // UTF-16 unit.
    for (qsizetype from = 0; from <= line.size(); ++from)
        QCOMPARE(
            KeyedLine::findAscii(line.constData(), line.size(), key.constData(), key.size(), from),
            KeyedLine::find(text, keyText, from));
    QByteArray stripped;
    // stripWith takes the lengths, a finder from an offset, and a sink for each span to keep. Here
    // the kept byte spans are joined and decoded once at the end.
    KeyedLine::stripWith(
        line.size(), key.size(),
        [&](qsizetype from) {
            return KeyedLine::findAscii(line.constData(), line.size(), key.constData(), key.size(),
                                        from);
        },
        [&](qsizetype from, qsizetype count) { stripped += line.mid(from, count); });
    QCOMPARE(Ansi::decode(stripped), KeyedLine::strip(text, keyText));
}

QTEST_GUILESS_MAIN(tst_KeyedLine)
#include "tst_KeyedLine.moc"
