/*
 * Checks the whole editor path against the file system. The operator's dialogs are scripted, and
 * the crontab is faked inside the test home. The callback is queued before abrirNueva because the
 * test reads its outcome only after abrirNueva returns.
 */
#include "EditorDriver.h"
#include "app/FrmBck.h"
#include "catalogue/DefinitionFiles.h"
#include "editor/EditorGateway.h"
#include "run/EjecutarBck.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

using namespace EditorDriver;

// From the editor's window to a backup run: a definition made with the controls, saved, then
// run now from the main window, which lists it with its outcome.
class tst_EditorBackup : public QObject {
    Q_OBJECT
private slots:
    void createSaveAndRun();
};

void tst_EditorBackup::createSaveAndRun() {
    TestHome home;
    ScriptedOperator op;
    useFakeCrontab(home);

    const QString source = home.file(QStringLiteral("origen/informe anual.txt"));
    // The CRLF content is compared byte for byte later, so the copy must keep the line endings
    // unchanged.
    home.write(QStringLiteral("origen/informe anual.txt"), "datos del informe\r\n");
    // The trailing '/' lets the expected copy path be formed by appending the file name directly.
    const QString destination = home.file(QStringLiteral("destino copias")) + QLatin1Char('/');
    QDir().mkpath(destination);

    FrmBck main;
    main.InicializaPantalla();
    whenEditorOpens([&](FrmBckNew* e) {
        type(field(e, "NOMBRE"), QStringLiteral("Informe Anual"));
        named<QComboBox>(e, "ImageCombo1")->setCurrentIndex(0); // "Copia de Datos"
        type(field(e, "DIRECTORIO_DESTINO"), destination);
        type(field(e, "ARCHIVO"), source);
        click(button(e, "CmdAgregar"));
        click(button(e, "CmdGuardar"));
    });
    QVERIFY(EditorGateway::abrirNueva(&main));
    main.LlenarListVW();
    // An empty message list shows that saving raised no question or warning.
    QVERIFY(op.messages().isEmpty());

    // The definition is run by name, with its destination, without waiting for a schedule.
    EjecutarBck(main, QStringLiteral("Informe Anual"), destination);
    main.LlenarListVW();
    QFile copy(destination + QStringLiteral("informe anual.txt"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("datos del informe\r\n"));
    QTreeWidget* list = main.list();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Informe Anual"));
    // Column 3 holds the last outcome, with the number of files copied.
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("CORRECTO. 1 Archivos."));
}

QTEST_MAIN(tst_EditorBackup)
#include "tst_EditorBackup.moc"
