/*
 * Checks ObtieneDato(name, key), which reads a value from Datos/<name>_CAB.txt. Every lookup row
 * runs against both a quoted and a bare fixture. Keys and file names are matched without regard to
 * case, the first matching line wins, and an unknown key or an empty value gives an empty string.
 * A missing header throws CatalogueError. The last test verifies that no descriptor of the header
 * stays open between lookups, and that a file replaced between lookups is read afresh.
 */
#include "CatalogueFixture.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/ObtieneDato.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// The "Ñ" makes every fixture file name non-ASCII.
const QString kName = QStringLiteral("Copia Año");

// How many descriptors of this process point at `path`.
int openDescriptors(const QString& path) {
    // Links under /proc/self/fd point at resolved absolute paths, so the path is canonicalised
    // before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System keeps entries whose links lead to pipes or sockets, so no descriptor is left
    // out of the scan.
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            ++count;
    return count;
}

} // namespace

class tst_ObtieneDato : public QObject {
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void fileNameFoundWithoutRegardToCase();
    void missingHeaderReachesTheCaller();
    void fileClosedAfterEveryLookup();
};

void tst_ObtieneDato::lookup_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("dato");
    QTest::addColumn<QString>("expected");

    struct Case {
        const char* tag;
        const char* dato;
        QString expected;
    };
    // ZIPPASS and INFORMEMENSUAL are found by logical name, while the raw keys ZIPCONTRASENA and
    // MAILMENSUAL return empty. HS-prefixed keys must not be mistaken for the day keys they
    // contain.
    const QList<Case> common = {
        {"name", "NOMBRE", kName},
        {"lower-case request", "nombre", kName},
        {"first of two lines wins", "TipoCopia", QStringLiteral("RA")},
        {"trimmed key", "DESTINO", QStringLiteral("D:\\Respaldos\\Año 2024")},
        {"untrimmed flag keeps its blank", "DRIVE", QStringLiteral(" SI")},
        {"day after its HS line", "LUNES", QStringLiteral("SI")},
        {"HS day key", "HSLUNES", QStringLiteral("08:30")},
        {"HSTODOSDIAS before TODOSDIAS", "HSTODOSDIAS", QStringLiteral("07:00")},
        {"TODOSDIAS after HSTODOSDIAS", "TODOSDIAS", QStringLiteral("NO")},
        {"archive password by its logical name", "ZIPPASS", QStringLiteral("clave")},
        {"archive password not by its key", "ZIPCONTRASENA", QString()},
        {"monthly report by its logical name", "INFORMEMENSUAL", QStringLiteral("NO")},
        {"monthly report not by its key", "MAILMENSUAL", QString()},
        {"empty value", "USERRED", QString()},
        {"unknown name", "NOEXISTE", QString()},
        {"last line", "CUENTAEMAIL", QStringLiteral("ops@example.com")},
    };
    // Each common case becomes two rows, tagged for example "quoted: name" and "bare: name".
    for (const char* fixture : {"quoted", "bare"})
        for (const Case& c : common)
            QTest::addRow("%s: %s", fixture, c.tag)
                << QString::fromLatin1(fixture) << QString::fromLatin1(c.dato) << c.expected;
    // A bare line ends at its first comma; a quoted one runs to its closing quote.
    QTest::addRow("quoted: value with a comma")
        << QStringLiteral("quoted") << QStringLiteral("EJECUTAANTES")
        << QStringLiteral("cmd /c copy a,b");
    QTest::addRow("bare: value cut at its comma")
        << QStringLiteral("bare") << QStringLiteral("EJECUTAANTES")
        << QStringLiteral("cmd /c copy a");
}

void tst_ObtieneDato::lookup() {
    QFETCH(QString, fixture);
    QFETCH(QString, dato);
    QFETCH(QString, expected);
    TestHome home;
    home.write(QStringLiteral("Datos/") + kName + QStringLiteral("_CAB.txt"),
               catalogueFixture(fixture + QStringLiteral("_CAB.txt")));
    QCOMPARE(ObtieneDato(kName, dato), expected);
}

void tst_ObtieneDato::fileNameFoundWithoutRegardToCase() {
    TestHome home;
    // Both the folder ("datos") and the file name differ in case from what ObtieneDato is asked
    // for, and the lookup must still find them.
    home.write(QStringLiteral("datos/COPIA AÑO_cab.TXT"),
               catalogueFixture(QStringLiteral("quoted_CAB.txt")));
    QCOMPARE(ObtieneDato(kName, QStringLiteral("ZIPNAME")), QStringLiteral("respaldo"));
}

void tst_ObtieneDato::missingHeaderReachesTheCaller() {
    TestHome home;
    home.datos();
    // A missing header is an error, unlike an unknown key, which only returns empty.
    QVERIFY_THROWS_EXCEPTION(CatalogueError,
                             ObtieneDato(QStringLiteral("Nada"), QStringLiteral("NOMBRE")));
}

void tst_ObtieneDato::fileClosedAfterEveryLookup() {
    TestHome home;
    const QString rel = QStringLiteral("Datos/") + kName + QStringLiteral("_CAB.txt");
    home.write(rel, catalogueFixture(QStringLiteral("quoted_CAB.txt")));
    QCOMPARE(ObtieneDato(kName, QStringLiteral("NOMBRE")), kName);
    QCOMPARE(ObtieneDato(kName, QStringLiteral("NOEXISTE")), QString());
    // Zero after both a hit and a miss, so neither path leaves the file open.
    QCOMPARE(openDescriptors(home.file(rel)), 0);

    // The editor replaces the file right after a series of lookups; the next one sees it.
    QVERIFY(QFile::remove(home.file(rel)));
    // The old file is removed before the new one is written, so a handle kept from earlier would
    // still read the old content. The backslash before the closing quote is not an escape:
    // "Destino" reads back as "E:\".
    home.write(rel, "\"Nombre:Otra\"\r\n\"Destino:E:\\\"\r\n");
    QCOMPARE(ObtieneDato(kName, QStringLiteral("DESTINO")), QStringLiteral("E:\\"));
    QCOMPARE(openDescriptors(home.file(rel)), 0);
}

QTEST_GUILESS_MAIN(tst_ObtieneDato)
#include "tst_ObtieneDato.moc"
