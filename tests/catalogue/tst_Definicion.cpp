/*
 * Tests Definicion, which holds a definition's header fields in memory, loads them from the header
 * file in Datos and saves them back. A field is reached by its logical name through field(), in
 * any letter case. Load must agree field by field with ObtieneDato on the same file. Save writes
 * quoted Windows-1252 lines ending in CR LF, with no permission for group or others. A value that
 * cannot be stored makes problem() return a message, and save() refuses with that same message.
 * Each test makes its own TestHome and writes or saves into it the header files it reads.
 */
#include "CatalogueFixture.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/Definicion.h"
#include "catalogue/ObtieneDato.h"
#include "support/TestHome.h"

#include <QtTest>

namespace {

// The keys that field() takes. The tests walk this list to fill, compare or count every field, and
// the saved file keeps its order: index 10 is ZIPPASS and index 36 is INFORMEMENSUAL.
const QStringList kLogicalNames = {
    QStringLiteral("NOMBRE"),         QStringLiteral("TIPOCOPIA"),
    QStringLiteral("DESTINO"),        QStringLiteral("DRIVE"),
    QStringLiteral("DROPBOX"),        QStringLiteral("USAFTP"),
    QStringLiteral("USERRED"),        QStringLiteral("PASSRED"),
    QStringLiteral("SERVERRED"),      QStringLiteral("ZIPNAME"),
    QStringLiteral("ZIPPASS"),        QStringLiteral("MANUAL"),
    QStringLiteral("AUTO"),           QStringLiteral("TODOSDIAS"),
    QStringLiteral("HSTODOSDIAS"),    QStringLiteral("LUNES"),
    QStringLiteral("HSLUNES"),        QStringLiteral("MARTES"),
    QStringLiteral("HSMARTES"),       QStringLiteral("MIERCOLES"),
    QStringLiteral("HSMIERCOLES"),    QStringLiteral("JUEVES"),
    QStringLiteral("HSJUEVES"),       QStringLiteral("VIERNES"),
    QStringLiteral("HSVIERNES"),      QStringLiteral("SABADO"),
    QStringLiteral("HSSABADO"),       QStringLiteral("DOMINGO"),
    QStringLiteral("HSDOMINGO"),      QStringLiteral("APAGARSISTEMA"),
    QStringLiteral("EJECUTAANTES"),   QStringLiteral("EJECUTADESPUES"),
    QStringLiteral("USUARIOLOCAL"),   QStringLiteral("PASSWORDLOCAL"),
    QStringLiteral("CUENTAEMAIL"),    QStringLiteral("MAILINFORME"),
    QStringLiteral("INFORMEMENSUAL"),
};

// Every field is first set to "NO" through field(), so none is left empty. Then the fields the
// tests check get text with "ñ", a comma, backslashes and blanks, which the saved bytes must carry
// as they are.
Definicion sample() {
    Definicion d;
    for (const QString& name : kLogicalNames)
        *d.field(name) = QStringLiteral("NO");
    d.Nombre = QStringLiteral("Copia Año");
    d.TipoCopia = QStringLiteral("RN");
    d.Destino = QStringLiteral("D:\\Respaldos\\Año, 2024");
    d.ZipName = QStringLiteral("respaldo");
    d.ZipPass = QStringLiteral("clave");
    d.HsLunes = QStringLiteral("08:30");
    d.Lunes = QStringLiteral("SI");
    d.EjecutaAntes = QStringLiteral("C:\\bin\\antes.exe /q");
    d.CuentaEmail = QStringLiteral("ops@example.com");
    d.InformeMensual = QStringLiteral("SI");
    return d;
}

} // namespace

class tst_Definicion : public QObject {
    Q_OBJECT

private slots:
    void everyLogicalNameIsAField();
    void loadAgreesWithObtieneDato_data();
    void loadAgreesWithObtieneDato();
    void saveWritesTheEditorsLines();
    void saveThenLoadRoundTrips();
    void refusesWhatCannotBeStored_data();
    void refusesWhatCannotBeStored();
    void loadOfMissingHeaderThrows();
};

// field() must give the same pointer for a key in any letter case, so the lower-case lookup is
// compared as a pointer.
void tst_Definicion::everyLogicalNameIsAField() {
    Definicion d;
    QSet<const QString*> distinct;
    for (const QString& name : kLogicalNames) {
        QVERIFY2(d.field(name), qPrintable(name));
        QCOMPARE(d.field(name.toLower()), d.field(name));
        distinct.insert(d.field(name));
    }
    // The set counts distinct pointers: two names that shared one field would leave the count
    // short of kFieldCount.
    QCOMPARE(distinct.size(), Definicion::kFieldCount);
    QVERIFY(!d.field(QStringLiteral("ZIPCONTRASENA")));
    QVERIFY(!d.field(QStringLiteral("MAILMENSUAL")));
}

void tst_Definicion::loadAgreesWithObtieneDato_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("quoted lines") << QStringLiteral("quoted_CAB.txt");
    QTest::newRow("bare lines") << QStringLiteral("bare_CAB.txt");
}

// Runs for a quoted fixture and a bare one, and compares every field with what ObtieneDato reads
// from the same header.
void tst_Definicion::loadAgreesWithObtieneDato() {
    QFETCH(QString, fixture);
    TestHome home;
    const QString name = QStringLiteral("Copia Año");
    home.write(QStringLiteral("Datos/Copia Año_CAB.txt"), catalogueFixture(fixture));
    const Definicion d = Definicion::load(name);
    for (const QString& logical : kLogicalNames)
        QCOMPARE(*d.field(logical), ObtieneDato(name, logical));
    QCOMPARE(d.TipoCopia, QStringLiteral("RA"));
    // Drive is loaded with its leading blank. isYes does not trim it away, so " SI" is not yes,
    // while "si" is: letter case is ignored.
    QCOMPARE(d.Drive, QStringLiteral(" SI"));
    QVERIFY(!Definicion::isYes(d.Drive));
    QVERIFY(Definicion::isYes(QStringLiteral("si")));
}

void tst_Definicion::saveWritesTheEditorsLines() {
    TestHome home;
    QString error;
    QVERIFY2(sample().save(&error), qPrintable(error));
    const QByteArray bytes = home.read(QStringLiteral("Datos/Copia Año_CAB.txt"));
    // Splitting on LF only leaves each line's CR in place, so every expected line ends in "\r".
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), Definicion::kFieldCount + 1); // the last CR LF ends the file
    // The "ñ" goes out as the single Windows-1252 byte \xf1, and the key keeps the mixed case
    // "Nombre".
    QCOMPARE(lines.first(), QByteArray("\"Nombre:Copia A\xf1o\"\r"));
    QCOMPARE(lines[1], QByteArray("\"TipoCopia:RN\"\r"));
    QCOMPARE(lines[2], QByteArray("\"Destino:D:\\Respaldos\\A\xf1o, 2024\"\r"));
    // ZipPass is written under the key ZIPCONTRASENA, not under its logical name ZIPPASS.
    QCOMPARE(lines[10], QByteArray("\"ZIPCONTRASENA:clave\"\r"));
    QCOMPARE(lines[15], QByteArray("\"LUNES:SI\"\r"));
    QCOMPARE(lines[16], QByteArray("\"HSLUNES:08:30\"\r"));
    QCOMPARE(lines[36], QByteArray("\"MAILMENSUAL:SI\"\r"));
    // The mask 0x0077 covers every group and other bit of QFileDevice::Permissions, so only the
    // owner may have any access to the saved header.
    QCOMPARE(QFile::permissions(home.file(QStringLiteral("Datos/Copia Año_CAB.txt"))) & 0x0077,
             QFileDevice::Permissions());
}

// Compares headerLines() of the saved and reloaded definitions rather than the bytes on disk.
void tst_Definicion::saveThenLoadRoundTrips() {
    TestHome home;
    Definicion d = sample();
    QVERIFY(d.save());
    const Definicion back = Definicion::load(d.Nombre);
    QCOMPARE(back.headerLines(), d.headerLines());
}

// Each row sets one field to a value that cannot be stored, and gives the message that problem()
// and save() must both report for it.
void tst_Definicion::refusesWhatCannotBeStored_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("double quote") << QStringLiteral("PASSRED") << QStringLiteral("a\"b")
                                  << QStringLiteral("El texto «a\"b» contiene comillas dobles "
                                                    "(\"), que no se pueden guardar en la "
                                                    "definición.");
    // The message shows the CR LF of the value as one blank: "uno dos".
    QTest::newRow("line break") << QStringLiteral("EJECUTAANTES") << QStringLiteral("uno\r\ndos")
                                << QStringLiteral("El texto «uno dos» contiene un salto de "
                                                  "línea, que no se puede guardar en la "
                                                  "definición.");
    QTest::newRow("outside Windows-1252")
        << QStringLiteral("DESTINO") << QStringLiteral("D:\\Ωmega")
        << QStringLiteral("El texto «D:\\Ωmega» contiene el carácter «Ω», que no se puede "
                          "guardar en la definición.");
    // "nombre:" inside PASSRED's value counts as a field's key even in lower case.
    QTest::newRow("another key in the value")
        << QStringLiteral("PASSRED") << QStringLiteral("x nombre: y")
        << QStringLiteral("El valor «x nombre: y» de PASSRED: no se puede guardar: contiene el "
                          "nombre de un campo de la definición.");
    // A value holding its own field's key is refused too.
    QTest::newRow("its own key in the value")
        << QStringLiteral("ZIPNAME") << QStringLiteral("zipname:")
        << QStringLiteral("El valor «zipname:» de ZIPNAME: no se puede guardar: contiene el "
                          "nombre de un campo de la definición.");
    QTest::newRow("name unfit for a file")
        << QStringLiteral("NOMBRE") << QStringLiteral("a/b")
        << QStringLiteral("El nombre «a/b» no es válido: no puede contener los caracteres \\ / "
                          ": * ? \" < > | & ^ % ni caracteres de control.");
    QTest::newRow("name with a percent sign")
        << QStringLiteral("NOMBRE") << QStringLiteral("100%")
        << QStringLiteral("El nombre «100%» no es válido: no puede contener los caracteres \\ / "
                          ": * ? \" < > | & ^ % ni caracteres de control.");
    // addRow builds the tag from the name. " -a" shows that a blank before the dash does not get
    // the name past the check.
    for (const char* name : {"-x", "-r", "--", " -a"})
        QTest::addRow("name %s, an option", name)
            << QStringLiteral("NOMBRE") << QString::fromLatin1(name)
            << QStringLiteral("El nombre «%1» no es válido: no puede empezar por «-», que las "
                              "órdenes tomarían por una opción.")
                   .arg(QString::fromLatin1(name));
    QTest::newRow("archive name, an option")
        << QStringLiteral("ZIPNAME") << QStringLiteral("-semanal")
        << QStringLiteral("El nombre de archivo «-semanal» no es válido: no puede empezar por "
                          "«-», que las órdenes tomarían por una opción.");
    // A name of blanks only counts as no name at all.
    QTest::newRow("blank name") << QStringLiteral("NOMBRE") << QStringLiteral("  ")
                                << QStringLiteral("Debe ingresar el nombre de la definición.");
    QTest::newRow("dot dot") << QStringLiteral("NOMBRE") << QStringLiteral("..")
                             << QStringLiteral("El nombre «..» no es válido para una "
                                               "definición.");
}

void tst_Definicion::refusesWhatCannotBeStored() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TestHome home;
    Definicion d = sample();
    QVERIFY(d.save());
    const QByteArray before = home.read(QStringLiteral("Datos/Copia Año_CAB.txt"));

    // The changed copy starts from the sample already saved, so a refused save can be checked
    // against the bytes read before it.
    Definicion changed = d;
    *changed.field(field) = value;
    QCOMPARE(changed.problem(), message);
    // Only rows for other fields also try save(). The file compared here is found by the sample's
    // name, and the NOMBRE rows change that name.
    if (field != QLatin1String("NOMBRE")) {
        QString error;
        QVERIFY(!changed.save(&error));
        QCOMPARE(error, message);
        // A refused save must leave the earlier header byte for byte as it was.
        QCOMPARE(home.read(QStringLiteral("Datos/Copia Año_CAB.txt")), before);
    }
}

// No header file exists for "Nada", so load() must throw CatalogueError.
void tst_Definicion::loadOfMissingHeaderThrows() {
    TestHome home;
    QVERIFY_THROWS_EXCEPTION(CatalogueError, Definicion::load(QStringLiteral("Nada")));
}

QTEST_GUILESS_MAIN(tst_Definicion)
#include "tst_Definicion.moc"
