// The names of a definition's files: the catalogue's by its name, the generated ones by its
// stem, and the file names that are read back as a name or a stem.
#include "catalogue/DefinitionFiles.h"
#include "support/TestHome.h"

#include <QTest>

#include <functional>

using Named = std::function<QString(const DefinitionFiles&)>;
// Registering the std::function type lets a column hold any DefinitionFiles member that yields a
// name, so each member is one data row.
Q_DECLARE_METATYPE(Named)

class tst_DefinitionFiles : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void readBack_data();
    void readBack();

private:
    // A single home serves every row; names() builds the expected folder from its datos().
    TestHome home_;
};

void tst_DefinitionFiles::names_data() {
    QTest::addColumn<Named>("file");
    QTest::addColumn<QString>("path"); // in Datos; empty: the name alone, not a path
    QTest::addColumn<QString>("expected");
    // Member-function pointers become Named because std::function passes the object as the call's
    // argument.
    const auto row = [](const char* tag, Named file, bool inDatos, const char* expected) {
        QTest::newRow(tag) << file << QString(inDatos ? QStringLiteral("Datos/") : QString())
                           << QString::fromUtf8(expected);
    };
    // The header, selection, run log, transcript and report keep the definition's blanks. Script,
    // task script, FTP command file, source list and stem use the stem, where blanks become
    // underscores.
    row("header", &DefinitionFiles::header, true, "Copia de Año_CAB.txt");
    row("selection", &DefinitionFiles::selection, true, "Copia de Año_DET.txt");
    row("run log", &DefinitionFiles::runLog, true, "Copia de Año_Log.txt");
    row("transcript", &DefinitionFiles::transcript, true, "Copia de Año_Salida.txt");
    row("report outcome", &DefinitionFiles::reportOutcome, true, "Copia de Año_Informe.txt");
    row("script", &DefinitionFiles::script, true, "Copia_de_Año.cmd");
    row("task script", &DefinitionFiles::taskScript, true, "TAREAP_Copia_de_Año.cmd");
    row("FTP command file", &DefinitionFiles::ftpCommands, true, "Copia_de_Año_comandos.txt");
    row("source list", &DefinitionFiles::sourceList, true, "FUENTES_Copia_de_Año.lst");
    row("header's name", &DefinitionFiles::headerName, false, "Copia de Año_CAB.txt");
    row("run log's name", &DefinitionFiles::runLogName, false, "Copia de Año_Log.txt");
    row("transcript's name", &DefinitionFiles::transcriptName, false, "Copia de Año_Salida.txt");
    row("FTP command file in the script", &DefinitionFiles::ftpCommandsInScript, false,
        "Copia_de_Año_comandos.txt");
    // Inside the script the source list ends in upper-case ".LST", while the file itself ends in
    // ".lst".
    row("source list in the script", &DefinitionFiles::sourceListInScript, false,
        "FUENTES_Copia_de_Año.LST");
    row("stem", &DefinitionFiles::stem, false, "Copia_de_Año");
}

void tst_DefinitionFiles::names() {
    QFETCH(Named, file);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The path column only says whether a folder is expected; the full path is datos() plus "/"
    // plus the expected name.
    const QString folder = path.isEmpty() ? QString() : home_.datos() + QLatin1Char('/');
    QCOMPARE(file(DefinitionFiles(QStringLiteral("Copia de Año"))), folder + expected);
}

void tst_DefinitionFiles::readBack_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("header"); // null: not a header file
    QTest::addColumn<QString>("script"); // null: not a script
    const QString none;
    QTest::newRow("a header") << QStringLiteral("Copia de X_CAB.txt")
                              << QStringLiteral("Copia de X") << none;
    QTest::newRow("a header in other case")
        << QStringLiteral("copia_cab.TXT") << QStringLiteral("copia") << none;
    // A header needs "_CAB.txt" with a name before it, and the ending's letter case is ignored. A
    // missing underscore or an empty name gives a null result.
    QTest::newRow("no underscore before CAB") << QStringLiteral("CopiaCAB.txt") << none << none;
    QTest::newRow("a header's ending alone") << QStringLiteral("_CAB.txt") << none << none;
    QTest::newRow("a script") << QStringLiteral("Copia_de_X.cmd") << none
                              << QStringLiteral("Copia_de_X");
    QTest::newRow("a script in other case")
        << QStringLiteral("Copia.CMD") << none << QStringLiteral("Copia");
    // A run log's name reads back as neither a header nor a script.
    QTest::newRow("a run log") << QStringLiteral("Copia_Log.txt") << none << none;
}

void tst_DefinitionFiles::readBack() {
    QFETCH(QString, fileName);
    QFETCH(QString, header);
    QFETCH(QString, script);
    QCOMPARE(DefinitionFiles::nameOfHeader(fileName), header);
    // QCOMPARE finds a null QString equal to an empty one, so nullness is compared on its own to
    // tell "not this kind of file" from an empty name.
    QCOMPARE(DefinitionFiles::nameOfHeader(fileName).isNull(), header.isNull());
    QCOMPARE(DefinitionFiles::stemOfScript(fileName), script);
    QCOMPARE(DefinitionFiles::stemOfScript(fileName).isNull(), script.isNull());
}

QTEST_GUILESS_MAIN(tst_DefinitionFiles)
#include "tst_DefinitionFiles.moc"
