// What keeps an edit from being lost or saved by accident: Enter in a field does not save,
// closing an edit with changes asks first, and a definition with nothing to copy or nowhere
// to copy it to is saved only when the operator says so.
#include "EditorDriver.h"
#include "app/FrmBck.h"
#include "editor/EditorGateway.h"
#include "editor/FrmBckNew.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTreeWidget>
#include <QtTest>

using namespace EditorDriver;

namespace {

// The discard question is compared in full, accents included.
const QString kDiscard =
    QStringLiteral("La definición tiene cambios sin guardar. ¿Desea descartarlos y cerrar la "
                   "ventana?");

// The three ways out of the editor; each must lead to the same question when there are changes.
enum class Closing { Escape, Cancelar, CloseBox };

// Escape goes to the NOMBRE field because key events go to a widget. CloseBox calls close(), as
// the window's close button does.
void close(FrmBckNew* e, Closing way) {
    switch (way) {
    case Closing::Escape:
        QTest::keyClick(field(e, "NOMBRE"), Qt::Key_Escape);
        break;
    case Closing::Cancelar:
        click(button(e, "CmdSalir"));
        break;
    case Closing::CloseBox:
        e->close();
        break;
    }
}

} // namespace

class tst_EditorGuards : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterInAFieldDoesNotSave();
    void closingAsksOnlyWithChanges_data();
    void closingAsksOnlyWithChanges();
    void nothingToDoAsksBeforeSaving_data();
    void nothingToDoAsksBeforeSaving();
    void automatizarLeavesTheTimeReadyToTypeOver();

private:
    // A definition counts as saved when Datos/<name>_CAB.txt exists in the test home.
    bool saved(const QString& nombre) const {
        return QFile::exists(home_->file(QStringLiteral("Datos/%1_CAB.txt").arg(nombre)));
    }
    TestHome* home_ = nullptr;
    ScriptedOperator* op_ = nullptr;
    FrmBck* main_ = nullptr;
};

// Qt runs init and cleanup around every test function and every data row, so each row gets a fresh
// home, operator and main window. cleanup deletes them in the reverse order of creation.
void tst_EditorGuards::init() {
    home_ = new TestHome;
    useFakeCrontab(*home_);
    op_ = new ScriptedOperator;
    main_ = new FrmBck;
}

void tst_EditorGuards::cleanup() {
    delete main_;
    delete op_;
    delete home_;
}

// Return and keypad Enter are both sent, in two different fields. The editor staying visible shows
// that neither key saved or closed it. The typed name counts as a change, so a Yes is needed to
// leave.
void tst_EditorGuards::enterInAFieldDoesNotSave() {
    bool stillOpen = false;
    whenEditorOpens([&](FrmBckNew* e) {
        type(field(e, "NOMBRE"), QStringLiteral("Documentos"));
        QTest::keyClick(field(e, "NOMBRE"), Qt::Key_Return);
        QTest::keyClick(field(e, "DIRECTORIO_DESTINO"), Qt::Key_Enter);
        stillOpen = e->isVisible();
        op_->queueAnswer(Operator::Yes); // discard, to close
        click(button(e, "CmdSalir"));
    });
    // abrirNueva returns false when the editor closes without saving.
    QVERIFY(!EditorGateway::abrirNueva(main_));
    QVERIFY(stillOpen);
    QVERIFY(!saved(QStringLiteral("Documentos")));
}

// Builds nine rows: each way of closing, untouched, changed and answered No, and changed and
// answered Yes. An answer of 0 means no answer is queued.
void tst_EditorGuards::closingAsksOnlyWithChanges_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    for (const auto& [name, way] :
         {std::pair{"Escape", Closing::Escape}, std::pair{"Cancelar", Closing::Cancelar},
          std::pair{"close box", Closing::CloseBox}}) {
        QTest::addRow("%s, untouched", name) << int(way) << false << 0 << true;
        QTest::addRow("%s, changed, No", name) << int(way) << true << int(Operator::No) << false;
        QTest::addRow("%s, changed, Yes", name) << int(way) << true << int(Operator::Yes) << true;
    }
}

void tst_EditorGuards::closingAsksOnlyWithChanges() {
    QFETCH(int, way);
    QFETCH(bool, typed);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    bool openAfter = false;
    QString kept;
    whenEditorOpens([&](FrmBckNew* e) {
        if (typed)
            type(field(e, "NOMBRE"), QStringLiteral("A medias"));
        if (answer)
            op_->queueAnswer(answer);
        // The answer is queued before the close, so it is ready when the question is asked.
        close(e, Closing(way));
        openAfter = e->isVisible();
        kept = field(e, "NOMBRE")->text();
        // If the editor stayed open, it is closed with a Yes so that abrirNueva can return; this
        // asks the question a second time.
        if (openAfter) {
            op_->queueAnswer(Operator::Yes);
            e->close();
        }
    });
    QVERIFY(!EditorGateway::abrirNueva(main_));
    QCOMPARE(openAfter, !closes);
    if (!closes)
        QCOMPARE(kept, QStringLiteral("A medias"));
    const QList<ScriptedOperator::Call> asked = op_->messages();
    // Example: changed and answered No gives two questions (the refused one, then the final
    // close); changed and answered Yes gives one; untouched gives none.
    QCOMPARE(asked.size(), typed ? (closes ? 1 : 2) : 0);
    if (typed) {
        QCOMPARE(asked.first().text, kDiscard);
        QCOMPARE(asked.first().buttons, Operator::Buttons::YesNoDefaultNo);
    }
    QVERIFY(!saved(QStringLiteral("A medias")));
}

void tst_EditorGuards::nothingToDoAsksBeforeSaving_data() {
    QTest::addColumn<bool>("destination");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("lack");
    QTest::newRow("no destination, No") << false << true << int(Operator::No) << "no tiene destino";
    QTest::newRow("no selection, No")
        << true << false << int(Operator::No) << "no tiene archivos ni carpetas seleccionados";
    // With neither a destination nor a selection, the question names the missing destination, and
    // a single Yes saves.
    QTest::newRow("neither, Yes saves")
        << false << false << int(Operator::Yes) << "no tiene destino";
    // With both present the save happens silently, so no answer is queued.
    QTest::newRow("both: no question") << true << true << 0 << QString();
}

void tst_EditorGuards::nothingToDoAsksBeforeSaving() {
    QFETCH(bool, destination);
    QFETCH(bool, selection);
    QFETCH(int, answer);
    QFETCH(QString, lack);
    home_->write(QStringLiteral("origen/informe.txt"), "datos");
    bool openAfter = false;
    whenEditorOpens([&](FrmBckNew* e) {
        type(field(e, "NOMBRE"), QStringLiteral("Informes"));
        if (destination)
            type(field(e, "DIRECTORIO_DESTINO"), home_->file(QStringLiteral("destino/")));
        if (selection) {
            type(field(e, "ARCHIVO"), home_->file(QStringLiteral("origen/informe.txt")));
            click(button(e, "CmdAgregar"));
        }
        if (answer)
            op_->queueAnswer(answer);
        click(button(e, "CmdGuardar"));
        openAfter = e->isVisible();
        if (openAfter) {
            op_->queueAnswer(Operator::Yes);
            e->close();
        }
    });
    const bool savedNow = EditorGateway::abrirNueva(main_);
    // Every answer except No saves, including 0, where no question is asked.
    const bool expectSaved = answer != int(Operator::No);
    QCOMPARE(savedNow, expectSaved);
    QCOMPARE(openAfter, !expectSaved);
    QCOMPARE(saved(QStringLiteral("Informes")), expectSaved);
    if (lack.isEmpty()) {
        QVERIFY(op_->messages().isEmpty());
        return;
    }
    // The first message is the save question; any later one comes from closing the editor.
    const ScriptedOperator::Call question = op_->messages().first();
    QVERIFY2(question.text.contains(lack), qPrintable(question.text));
    QVERIFY(question.text.contains(QStringLiteral("¿Desea guardarla de todos modos?")));
    QCOMPARE(question.buttons, Operator::Buttons::YesNoDefaultNo);
}

// Choosing option 1 fills HoraDiario with 00:00, selected and focused, so the typed time replaces
// it instead of being appended.
void tst_EditorGuards::automatizarLeavesTheTimeReadyToTypeOver() {
    FrmBckNew e(main_);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    click(opt(&e, 1));
    QLineEdit* hora = field(&e, "HoraDiario");
    QCOMPARE(hora->text(), QStringLiteral("00:00"));
    QCOMPARE(hora->selectedText(), QStringLiteral("00:00"));
    QTRY_VERIFY(hora->hasFocus());
    QTest::keyClicks(hora, QStringLiteral("21:30"));
    QCOMPARE(hora->text(), QStringLiteral("21:30"));
    // The typed time is a change, so closing needs a Yes to discard it.
    op_->queueAnswer(Operator::Yes);
    e.close();
}

QTEST_MAIN(tst_EditorGuards)
#include "tst_EditorGuards.moc"
