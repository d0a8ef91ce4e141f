/*
 * Checks SelectionList::write and read on Datos/<name>_DET.txt. Each entry is written as a quoted
 * CRLF line in Windows-1252: DIR@ when its trimmed text ends in "*.*", otherwise ARC@. read
 * returns Entry pairs of an is-file flag and the trimmed path. A refused write reports a Spanish
 * message and leaves the old file byte for byte. An empty list writes an empty file, and a missing
 * file throws CatalogueError.
 */
#include "CatalogueFixture.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/SelectionList.h"
#include "support/TestHome.h"

#include <QtTest>

using Entry = SelectionList::Entry;
// Lets QList<Entry> be used as a QTest data column.
Q_DECLARE_METATYPE(QList<Entry>)

namespace {
const QString kFile = QStringLiteral("Datos/Mi Copia_DET.txt");
}

class tst_SelectionList : public QObject {
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void readingRules();
    void emptySelectionIsAnEmptyFile();
    void refusesWhatCannotBeStored_data();
    void refusesWhatCannotBeStored();
    void fullDiskLeavesTheOldFile();
    void missingFileThrows();
};

void tst_SelectionList::write_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Entry>>("readBack");

    // "ñ" is written as the single Windows-1252 byte 0xF1. In Entry the flag is true for ARC@
    // lines and false for DIR@ lines.
    QTest::newRow("file and folder, in list order")
        << QStringList{QStringLiteral("C:\\Fotos\\*.*"), QStringLiteral("C:\\Año.xls")}
        << QByteArray("\"DIR@C:\\Fotos\\*.*\"\r\n\"ARC@C:\\A\xf1o.xls\"\r\n")
        << QList<Entry>{{false, QStringLiteral("C:\\Fotos\\*.*")},
                        {true, QStringLiteral("C:\\Año.xls")}};
    // The suffix test looks at the trimmed text; the text itself is written as it stands.
    QTest::newRow("folder with blanks around it")
        << QStringList{QStringLiteral(" C:\\Mis Datos\\*.* ")}
        << QByteArray("\"DIR@ C:\\Mis Datos\\*.* \"\r\n")
        << QList<Entry>{{false, QStringLiteral("C:\\Mis Datos\\*.*")}};
    // Only the exact "*.*" suffix makes a folder entry; "*.log" stays ARC@.
    QTest::newRow("pattern other than *.* is a file entry")
        << QStringList{QStringLiteral("C:\\Logs\\*.log")}
        << QByteArray("\"ARC@C:\\Logs\\*.log\"\r\n")
        << QList<Entry>{{true, QStringLiteral("C:\\Logs\\*.log")}};
    // Because each line is quoted whole, commas inside a path are kept on reading back.
    QTest::newRow("comma inside a path survives")
        << QStringList{QStringLiteral("C:\\a,b\\*.*"), QStringLiteral("C:\\x,y.txt")}
        << QByteArray("\"DIR@C:\\a,b\\*.*\"\r\n\"ARC@C:\\x,y.txt\"\r\n")
        << QList<Entry>{{false, QStringLiteral("C:\\a,b\\*.*")},
                        {true, QStringLiteral("C:\\x,y.txt")}};
}

void tst_SelectionList::write() {
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<Entry>, readBack);
    TestHome home;
    // The existing two-line file must be replaced entirely, not added to.
    home.write(kFile, "\"ARC@C:\\viejo.txt\"\r\n\"ARC@C:\\otro.txt\"\r\n");
    QString error;
    QVERIFY2(SelectionList::write(QStringLiteral("Mi Copia"), entries, &error), qPrintable(error));
    QCOMPARE(home.read(kFile), bytes);
    // The blank-padded row reads back trimmed, though it was written with its blanks.
    QCOMPARE(SelectionList::read(QStringLiteral("Mi Copia")), readBack);
}

void tst_SelectionList::readingRules() {
    TestHome home;
    home.write(QStringLiteral("Datos/sel_DET.txt"),
               catalogueFixture(QStringLiteral("seleccion_DET.txt")));
    // Lines are read in file order, blank lines give no entry, and a line with no prefix counts as
    // a folder.
    const QList<Entry> expected = {
        {true, QStringLiteral("C:\\Documentos\\Año.xls")},
        {true, QStringLiteral("C:\\Documentos\\nota.txt")}, // lower-case prefix, trimmed
        {false, QStringLiteral("C:\\Fotos\\*.*")},
        {false, QStringLiteral("C:\\Sin Prefijo")}, // neither prefix: a folder entry
        {false, QStringLiteral("C:\\Música\\*.*")}, // the blank line before names nothing
    };
    QCOMPARE(SelectionList::read(QStringLiteral("SEL")), expected);
}

void tst_SelectionList::emptySelectionIsAnEmptyFile() {
    TestHome home;
    home.write(kFile, "\"ARC@C:\\viejo.txt\"\r\n");
    QVERIFY(SelectionList::write(QStringLiteral("Mi Copia"), {}));
    QVERIFY(QFile::exists(home.file(kFile)));
    // An empty selection still leaves the file present with zero bytes; only a missing file
    // throws.
    QCOMPARE(home.read(kFile), QByteArray());
    QVERIFY(SelectionList::read(QStringLiteral("Mi Copia")).isEmpty());
}

void tst_SelectionList::refusesWhatCannotBeStored_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("double quote") << QStringLiteral("C:\\a\"b.txt")
                                  << QStringLiteral("El texto «C:\\a\"b.txt» contiene comillas "
                                                    "dobles (\"), que no se pueden guardar en la "
                                                    "definición.");
    // The message shows the line break as a blank.
    QTest::newRow("line break") << QStringLiteral("C:\\a\nb.txt")
                                << QStringLiteral("El texto «C:\\a b.txt» contiene un salto de "
                                                  "línea, que no se puede guardar en la "
                                                  "definición.");
    QTest::newRow("outside Windows-1252")
        << QStringLiteral("C:\\日本\\*.*")
        << QStringLiteral("El texto «C:\\日本\\*.*» contiene el carácter «日», que no se puede "
                          "guardar en la definición.");
    // The lower-case "arc@" is refused as well, and the message names both prefixes in upper case.
    QTest::newRow("prefix inside the path")
        << QStringLiteral("C:\\x\\arc@y\\*.*")
        << QStringLiteral("La ruta «C:\\x\\arc@y\\*.*» contiene «ARC@» o «DIR@», que no se "
                          "pueden guardar en la lista de archivos y carpetas.");
}

void tst_SelectionList::refusesWhatCannotBeStored() {
    QFETCH(QString, entry);
    QFETCH(QString, message);
    TestHome home;
    const QByteArray old = "\"ARC@C:\\viejo.txt\"\r\n";
    home.write(kFile, old);
    QString error;
    // A valid first entry does not lead to a partial write; one bad entry refuses the whole list.
    QVERIFY(!SelectionList::write(QStringLiteral("Mi Copia"),
                                  {QStringLiteral("C:\\bien.txt"), entry}, &error));
    QCOMPARE(error, message);
    QCOMPARE(home.read(kFile), old);
}

void tst_SelectionList::fullDiskLeavesTheOldFile() {
    TestHome home;
    const QByteArray old = "\"ARC@C:\\viejo.txt\"\r\n";
    home.write(kFile, old);
    QString error;
    {
        // FullDisk is destroyed at the end of this block, before the old file is read back.
        FullDisk full;
        QVERIFY(full.ok());
        QVERIFY(!SelectionList::write(QStringLiteral("Mi Copia"),
                                      {QStringLiteral("C:\\Una ruta bastante larga\\*.*")},
                                      &error));
    }
    // Only a non-empty reason is required here; its wording is not fixed.
    QVERIFY(!error.isEmpty());
    QCOMPARE(home.read(kFile), old);
}

void tst_SelectionList::missingFileThrows() {
    TestHome home;
    home.datos();
    QVERIFY_THROWS_EXCEPTION(CatalogueError, SelectionList::read(QStringLiteral("Nada")));
}

QTEST_GUILESS_MAIN(tst_SelectionList)
#include "tst_SelectionList.moc"
