/*
 * Table-driven checks of two quoting helpers: ProcesaDestino quotes each path component that holds
 * a space or one of cmd's special characters, and quoteArgument quotes a whole value. Each _data
 * slot fills rows of input and expected output, which Qt Test feeds to the matching slot one row
 * at a time.
 */
#include "script/ProcesaDestino.h"

#include <QTest>

class TestProcesaDestino : public QObject {
    Q_OBJECT

private slots:
    void quotesComponents_data();
    void quotesComponents();
    void quoteArgument_data();
    void quoteArgument();
};

void TestProcesaDestino::quotesComponents_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("no spaces: unchanged")
        << QStringLiteral("C:\\Backup\\Dia\\") << QStringLiteral("C:\\Backup\\Dia\\");
    QTest::newRow("native path unchanged")
        << QStringLiteral("/srv/copias/dia") << QStringLiteral("/srv/copias/dia");
    QTest::newRow("two spaced components, each once")
        << QStringLiteral("C:\\Mis Copias\\Copia  Diaria\\")
        << QStringLiteral("C:\\\"Mis Copias\"\\\"Copia  Diaria\"\\");
    QTest::newRow("last component without separator")
        << QStringLiteral("D:\\Copias\\Mi Dia") << QStringLiteral("D:\\Copias\\\"Mi Dia\"");
    QTest::newRow("both separators") << QStringLiteral("/home/u/Mis Docs\\Sub Dir/x")
                                     << QStringLiteral("/home/u/\"Mis Docs\"\\\"Sub Dir\"/x");
    QTest::newRow("first component")
        << QStringLiteral("Mis Docs/x") << QStringLiteral("\"Mis Docs\"/x");
    QTest::newRow("cmd's special characters")
        << QStringLiteral("/a/b&c/(1)/x,y/p|q/m^n/<z>")
        << QStringLiteral("/a/\"b&c\"/\"(1)\"/\"x,y\"/\"p|q\"/\"m^n\"/\"<z>\"");
    // Only the component with the space gets quotes, and "*.*" stays bare, so a quoted folder
    // still takes a wildcard after it.
    QTest::newRow("wildcard stays outside")
        << QStringLiteral("/d/Fotos 2024/*.*") << QStringLiteral("/d/\"Fotos 2024\"/*.*");
    QTest::newRow("doubled separator") << QStringLiteral("a//b c") << QStringLiteral("a//\"b c\"");
    QTest::newRow("empty") << QString() << QString();
}

void TestProcesaDestino::quotesComponents() {
    QFETCH(QString, path);
    QFETCH(QString, quoted);
    QCOMPARE(ProcesaDestino(path), quoted);
}

void TestProcesaDestino::quoteArgument_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << QStringLiteral("copias") << QStringLiteral("copias");
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("space") << QStringLiteral("Juan Perez") << QStringLiteral("\"Juan Perez\"");
    // Unlike ProcesaDestino, quoteArgument treats the value as one piece: a backslash splits
    // nothing, so the whole value goes in one pair of quotes.
    QTest::newRow("backslash is no separator here")
        << QStringLiteral("DOM\\a b") << QStringLiteral("\"DOM\\a b\"");
}

void TestProcesaDestino::quoteArgument() {
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(::quoteArgument(value), quoted);
}

QTEST_GUILESS_MAIN(TestProcesaDestino)
#include "tst_ProcesaDestino.moc"
