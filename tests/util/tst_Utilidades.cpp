/*
 * Exercises the form, file and operator helpers. Prompts go to a ScriptedOperator that replays
 * queued answers and records each call. File tests run inside a TestHome folder made for the test.
 * Each operator test checks both the value the helper hands back and the title, icon and buttons
 * of the box it asked for. Widgets are built in place, so the file needs a full QApplication.
 */
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "util/ControlArray.h"
#include "util/ExisteArchivo.h"
#include "util/FormUtilidades.h"
#include "util/SeleccionaDirectorio.h"
#include "util/StderrOperator.h"
#include "util/Utilidades.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

class tst_Utilidades : public QObject {
    Q_OBJECT
private slots:
    void agregaBarra_data();
    void agregaBarra();
    void indiceCampoAndLimpiaCampos();
    void muestraError_data();
    void muestraError();
    void stderrOperatorAnswersNoAndAbort();
    void existeArchivo();
    void seleccionaDirectorio_data();
    void seleccionaDirectorio();
    void ubicaFormularioCentres();
};

void tst_Utilidades::agregaBarra_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/home/op"
                           << "/home/op/";
    QTest::newRow("ends with slash") << "/home/op/"
                                     << "/home/op/";
    // A backslash counts as a separator too, so no slash is added.
    QTest::newRow("ends with backslash") << "C:\\datos\\"
                                         << "C:\\datos\\";
    QTest::newRow("root") << "/"
                          << "/";
    // An empty path stays empty rather than becoming "/".
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void tst_Utilidades::agregaBarra() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(AgregaBarra(path), expected);
}

void tst_Utilidades::indiceCampoAndLimpiaCampos() {
    QWidget form;
    const char* fields[] = {"NOMBRE", "ARCHIVO", "DESTINO"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit(QStringLiteral("texto"), &form);
        // The prefix, underscore and index in each name let ControlArray gather the three edits as
        // one array.
        edit->setObjectName(QStringLiteral("txtfields_%1").arg(i));
        // IndiceCampo matches against this DataField property, not the object name.
        edit->setProperty("DataField", QLatin1String(fields[i]));
    }
    auto* check = new QCheckBox(&form);
    check->setObjectName(QStringLiteral("ChkDia_0"));
    check->setChecked(true);
    ControlArray::adopt(&form, QStringLiteral("txtfields"));
    ControlArray::adopt(&form, QStringLiteral("ChkDia"));

    const QList<QWidget*> array = ControlArray::members(&form, QStringLiteral("txtfields"));
    QCOMPARE(array.size(), 3);
    // "Archivo" finds "ARCHIVO" at index 1, so case is ignored; a name with no match gives -1.
    QCOMPARE(IndiceCampo(QStringLiteral("Archivo"), array), 1);
    QCOMPARE(IndiceCampo(QStringLiteral("destino"), array), 2);
    QCOMPARE(IndiceCampo(QStringLiteral("NINGUNO"), array), -1);

    // LimpiaCampos empties the line edits but, as the last check shows, leaves the check box
    // ticked.
    LimpiaCampos(&form);
    for (QWidget* w : array)
        QVERIFY(qobject_cast<QLineEdit*>(w)->text().isEmpty());
    QVERIFY(check->isChecked());
}

void tst_Utilidades::muestraError_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("expected");
    // MuestraError turns abort, retry and ignore into 3, 4 and 5, and a closed box falls back to
    // 3.
    QTest::newRow("abort") << int(Operator::Abort) << 3;
    QTest::newRow("retry") << int(Operator::Retry) << 4;
    QTest::newRow("ignore") << int(Operator::Ignore) << 5;
    QTest::newRow("closed box counts as abort") << int(Operator::Cancel) << 3;
}

void tst_Utilidades::muestraError() {
    QFETCH(int, answer);
    QFETCH(int, expected);
    ScriptedOperator op;
    op.queueAnswer(answer);
    QCOMPARE(MuestraError(QStringLiteral("No se encuentra el archivo")), expected);
    QCOMPARE(op.messages().size(), 1);
    const auto call = op.messages().first();
    QCOMPARE(call.text, QStringLiteral("No se encuentra el archivo"));
    QCOMPARE(call.title, QStringLiteral("Aviso al operador"));
    QCOMPARE(call.icon, Operator::Icon::Critical);
    QCOMPARE(call.buttons, Operator::Buttons::AbortRetryIgnore);
}

void tst_Utilidades::stderrOperatorAnswersNoAndAbort() {
    // With no one to ask, StderrOperator gives the refusing answer of each button set, plus empty
    // text and an empty folder.
    StderrOperator op;
    QCOMPARE(op.message(QStringLiteral("m"), QStringLiteral("t"), Operator::Icon::Critical,
                        Operator::Buttons::AbortRetryIgnore),
             int(Operator::Abort));
    QCOMPARE(op.message(QStringLiteral("m"), QStringLiteral("t"), Operator::Icon::Question,
                        Operator::Buttons::YesNo),
             int(Operator::No));
    QCOMPARE(op.message(QStringLiteral("m"), QStringLiteral("t"), Operator::Icon::None,
                        Operator::Buttons::OkCancel),
             int(Operator::Cancel));
    QVERIFY(op.askText(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("x")).isEmpty());
    QVERIFY(op.chooseFolder(QStringLiteral("t")).isEmpty());
}

void tst_Utilidades::existeArchivo() {
    TestHome home;
    home.write(QStringLiteral("Datos/vacio.txt"), QByteArray());
    QVERIFY(ExisteArchivo(home.file(QStringLiteral("Datos/vacio.txt"))));
    // Upper case and backslashes still find the file, so the lookup ignores case and accepts
    // either separator.
    QVERIFY(ExisteArchivo(home.file(QStringLiteral("DATOS\\VACIO.TXT"))));
    // A folder is not a file, even when it exists.
    QVERIFY(!ExisteArchivo(home.file(QStringLiteral("Datos"))));
    QVERIFY(!ExisteArchivo(home.file(QStringLiteral("Datos/otro.txt"))));
    QVERIFY(!ExisteArchivo(QString()));
}

void tst_Utilidades::seleccionaDirectorio_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("root keeps its separator") << "/"
                                              << "/";
    // '@' stands for the home folder, whose temporary path is only known once TestHome exists.
    QTest::newRow("trailing separator dropped") << "@/Datos/"
                                                << "@/Datos";
    // A chosen path that is no existing folder gives an empty result, like a cancel.
    QTest::newRow("not a folder") << "@/nada"
                                  << "";
}

void tst_Utilidades::seleccionaDirectorio() {
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    TestHome home;
    // Creates the Datos folder so that "@/Datos/" names a real folder.
    home.datos();
    ScriptedOperator op;
    // replace changes `chosen` in place before it is queued.
    op.queueText(chosen.replace(QLatin1Char('@'), home.root()));
    QCOMPARE(SeleccionaDirectorio(), expected.replace(QLatin1Char('@'), home.root()));
    QCOMPARE(op.calls().first().title, QStringLiteral("Seleccionar Directorio"));
}

void tst_Utilidades::ubicaFormularioCentres() {
    QWidget form;
    form.resize(200, 100);
    UbicaFormulario(&form, false);
    const QRect screen = form.screen()->geometry();
    // Only the horizontal centre is compared, using the frame geometry so the window border
    // counts.
    QCOMPARE(form.frameGeometry().center().x(), screen.center().x());
}

QTEST_MAIN(tst_Utilidades)
#include "tst_Utilidades.moc"
