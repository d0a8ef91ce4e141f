// Which definition owns a file stem: the header files' names and their "NOMBRE:" lines, as
// the editor, copy, delete, the report request and the scheduled run ask it.
#include "catalogue/StemOwner.h"
#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QTest>

namespace {

// A header as the editor writes it, under `fileName`, naming `nombre` (none: no name line).
void writeHeader(const TestHome& home, const QString& fileName, const QString& nombre) {
    QStringList lines{QStringLiteral("TIPOCOPIA:CR"), QStringLiteral("DESTINO:/tmp/destino/")};
    // A null name, not merely an empty one, leaves out the NOMBRE line, so the header still names
    // its type and destination but no definition name.
    if (!nombre.isNull())
        lines.prepend(QStringLiteral("NOMBRE:") + nombre);
    QByteArray bytes;
    // Each line is encoded by Ansi::encode, wrapped in double quotes and ended with CRLF; for
    // example "NOMBRE:Diario" becomes the bytes "NOMBRE:Diario" in quotes followed by \r\n.
    for (const QString& l : lines)
        bytes += '"' + Ansi::encode(l) + "\"\r\n";
    // The header's file name keeps the spaces of the name given, so "Copia de Fotos" is stored as
    // "Copia de Fotos_CAB.txt".
    home.write(QStringLiteral("Datos/") + fileName + QStringLiteral("_CAB.txt"), bytes);
}

} // namespace

class tst_StemOwner : public QObject {
    Q_OBJECT

private slots:
    void definitionFromStem_data();
    void definitionFromStem();
    void owner_data();
    void owner();
};

// A request matching a header name is returned as asked, in its own case ("DIARIO" stays
// "DIARIO"). An underscored stem maps to the spaced name of its header in any case. An unknown
// name comes back unchanged.
void tst_StemOwner::definitionFromStem_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("found");
    QTest::newRow("header of that name") << QStringLiteral("Diario") << QStringLiteral("Diario");
    QTest::newRow("header name in other case")
        << QStringLiteral("DIARIO") << QStringLiteral("DIARIO");
    QTest::newRow("stem of a name with spaces")
        << QStringLiteral("Copia_de_Fotos") << QStringLiteral("Copia de Fotos");
    QTest::newRow("stem in other case")
        << QStringLiteral("COPIA_DE_FOTOS") << QStringLiteral("Copia de Fotos");
    QTest::newRow("no such definition") << QStringLiteral("Otra") << QStringLiteral("Otra");
}

void tst_StemOwner::definitionFromStem() {
    QFETCH(QString, requested);
    QFETCH(QString, found);
    TestHome home;
    writeHeader(home, QStringLiteral("Diario"), QStringLiteral("Diario"));
    writeHeader(home, QStringLiteral("Copia de Fotos"), QStringLiteral("Copia de Fotos"));
    QCOMPARE(StemOwner::definitionOf(requested), found);
}

// In each row, "except" names a definition whose own files do not count as in the stem's way,
// "nombre" is the header's file name and "listed" is the name its NOMBRE line gives.
void tst_StemOwner::owner_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("except");
    QTest::addColumn<QString>("nombre"); // empty: no owner
    QTest::addColumn<QString>("listed");
    const QString none;
    const QString miCopia = QStringLiteral("Mi Copia");
    const QString viejo = QStringLiteral("Viejo");
    const QString nuevo = QStringLiteral("Nuevo Nombre");
    QTest::newRow("by its file's name") << QStringLiteral("Mi_Copia") << none << miCopia << miCopia;
    QTest::newRow("letter case ignored")
        << QStringLiteral("MI_COPIA") << none << miCopia << miCopia;
    // The exception matches names regardless of letter case. A different name that merely shares
    // the stem, such as "Mi_Copia", does not hide the owner.
    QTest::newRow("not in its own way")
        << QStringLiteral("Mi_Copia") << QStringLiteral("mi copia") << none << none;
    QTest::newRow("in the way of another name of that stem")
        << QStringLiteral("Mi_Copia") << QStringLiteral("Mi_Copia") << miCopia << miCopia;
    // The "Viejo" header is named "Nuevo Nombre" by its NOMBRE line, so either stem finds it; the
    // owner is the file's name and the listed name is the line's.
    QTest::newRow("by the name its NOMBRE line gives")
        << QStringLiteral("Nuevo_Nombre") << none << viejo << nuevo;
    QTest::newRow("by its file's name all the same")
        << QStringLiteral("viejo") << none << viejo << nuevo;
    QTest::newRow("not in its own way under either name")
        << QStringLiteral("Viejo") << nuevo << none << none;
    QTest::newRow("a hidden header") << QStringLiteral(".oculta") << none
                                     << QStringLiteral(".oculta") << QStringLiteral(".oculta");
    // Without a NOMBRE line, the listed name falls back to the header's file name.
    QTest::newRow("a header without a name line")
        << QStringLiteral("Sin_Nombre") << none << QStringLiteral("Sin Nombre")
        << QStringLiteral("Sin Nombre");
    QTest::newRow("nobody's") << QStringLiteral("Otra") << none << none << none;
}

void tst_StemOwner::owner() {
    QFETCH(QString, stem);
    QFETCH(QString, except);
    QFETCH(QString, nombre);
    QFETCH(QString, listed);
    TestHome home;
    writeHeader(home, QStringLiteral("Mi Copia"), QStringLiteral("Mi Copia"));
    writeHeader(home, QStringLiteral("Viejo"), QStringLiteral("Nuevo Nombre"));
    writeHeader(home, QStringLiteral(".oculta"), QStringLiteral(".oculta"));
    writeHeader(home, QStringLiteral("Sin Nombre"), QString());
    // A _DET file with no header beside it gives its stem no owner, as the "nobody's" row expects.
    home.write(QStringLiteral("Datos/Otra_DET.txt"), "\"ARC@/x\"\r\n");
    // An owner is expected exactly when the row gives a non-empty nombre.
    const std::optional<StemOwner> owner = StemOwner::of(stem, except);
    QCOMPARE(owner.has_value(), !nombre.isEmpty());
    if (!owner)
        return;
    QCOMPARE(owner->nombre, nombre);
    QCOMPARE(owner->listed, listed);
}

QTEST_GUILESS_MAIN(tst_StemOwner)
#include "tst_StemOwner.moc"
