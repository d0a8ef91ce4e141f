// The main window as a new user meets it: the chosen definition stays chosen, the keyboard
// reaches every command, the run log shows without a desktop viewer, and the status strip
// tells what happened.
#include "MainWindowDriver.h"
#include "app/FrmBck.h"
#include "app/FrmVerLog.h"
#include "app/LlenarListVW.h"
#include "app/MainCommands.h"
#include "app/frmMenus.h"
#include "editor/EditorDriver.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

using namespace MainWindowDriver;

namespace {

enum Position { Eliminar = 3, BackUp = 5, VerLog = 8, Copiar = 9 };

// Definitions whose scripts do nothing, the second one chosen by the tests.
void catalogue(const TestHome& home) {
    for (const char* name : {"Alfa", "Beta", "Gamma"}) {
        const QString nombre = QLatin1String(name);
        DefinitionFixture::write(
            nombre, {{QStringLiteral("Destino"), home.file(QStringLiteral("destino/"))}}, {});
        home.write(QStringLiteral("Datos/%1.cmd").arg(nombre), "@ECHO OFF\r\n");
    }
}

QString chosen(FrmBck& window) {
    const QList<QTreeWidgetItem*> items = window.list()->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0);
}

// The window the program opened last on top of the main one, once it shows.
template <class T> T* openedWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

class tst_MainWindowUse : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choiceSurvivesRefills_data();
    void choiceSurvivesRefills();
    void keysReachTheCommands_data();
    void keysReachTheCommands();
    void menuKeysOpenThePopupAtTheRow_data();
    void menuKeysOpenThePopupAtTheRow();
    void escapeKeepsTheWindow();
    void verLogWithoutDesktopViewer();
    void deletionClearsTheStatusStrip();

private:
    TestHome* home_ = nullptr;
    ScriptedOperator* op_ = nullptr;
    FrmBck* window_ = nullptr;
    UrlRecorder urls_;
    FrmBck& window() { return *window_; }
};

void tst_MainWindowUse::init() {
    home_ = new TestHome;
    op_ = new ScriptedOperator;
    window_ = new FrmBck;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls_, "open");
    // Deleting removes a definition's tasks: from a crontab of the test's own.
    EditorDriver::useFakeCrontab(*home_);
    catalogue(*home_);
    open(window());
}

void tst_MainWindowUse::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    delete window_;
    delete op_;
    delete home_;
}

void tst_MainWindowUse::choiceSurvivesRefills_data() {
    QTest::addColumn<QString>("refill");
    QTest::newRow("BackUp") << "backup";
    QTest::newRow("pop-up Ejecutar") << "ejecutar";
    QTest::newRow("Copiar Estruc.") << "copiar";
    QTest::newRow("background fill") << "background";
    QTest::newRow("sorted by name") << "sorted";
}

void tst_MainWindowUse::choiceSurvivesRefills() {
    QFETCH(QString, refill);
    select(window(), QStringLiteral("Beta"));
    QCOMPARE(chosen(window()), QStringLiteral("Beta"));
    if (refill == QLatin1String("backup")) {
        op_->queueAnswer(Operator::Yes);
        clickToolbar(window(), BackUp);
    } else if (refill == QLatin1String("ejecutar")) {
        PopupChooser chooser(QStringLiteral("MNU_Ejecutar"));
        press(window(), Qt::RightButton, centreOf(window(), QStringLiteral("Beta")));
    } else if (refill == QLatin1String("copiar")) {
        op_->queueText(QStringLiteral("Aaa copia"));
        clickToolbar(window(), Copiar);
    } else if (refill == QLatin1String("background")) {
        LlenarListVWInBackground(window().list());
        QTRY_VERIFY(!listFilling(window().list()));
    } else {
        sortListBy(window().list(), 0);
        window().InicializaPantalla();
    }
    QCOMPARE(chosen(window()), QStringLiteral("Beta"));
    // The next command acts on it with no new click: "Ver Log" right after the run.
    op_->clear();
    clickToolbar(window(), VerLog);
    for (const ScriptedOperator::Call& call : op_->messages())
        QVERIFY2(!call.text.startsWith(QStringLiteral("Debe seleccionar")), qPrintable(call.text));
}

void tst_MainWindowUse::keysReachTheCommands_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("question");
    QTest::newRow("Supr") << QKeySequence(Qt::Key_Delete) << "actEliminar"
                          << "¿Esta seguro que desea eliminar la definición Beta?";
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << "actBackUp"
                        << "¿Desea ejecutar Beta?";
    QTest::newRow("Ctrl+B") << QKeySequence(Qt::CTRL | Qt::Key_B) << "actBackUp"
                            << "¿Desea ejecutar Beta?";
    QTest::newRow("Ctrl+E") << QKeySequence(Qt::CTRL | Qt::Key_E) << "actEditar" << QString();
    QTest::newRow("Enter on the row") << QKeySequence(Qt::Key_Return) << "actEditar" << QString();
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "actNuevo" << QString();
    QTest::newRow("Ctrl+L")
        << QKeySequence(Qt::CTRL | Qt::Key_L) << "actVerLog"
        << "La definición seleccionda no contiene LOG. Ejecutelo para generarlo.";
}

void tst_MainWindowUse::keysReachTheCommands() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);
    QFETCH(QString, question);
    select(window(), QStringLiteral("Beta"));
    window().list()->setFocus();
    // The tip names the key, so a person can learn it.
    auto* act = window().findChild<QAction*>(action);
    QVERIFY(act);
    if (keys != QKeySequence(Qt::Key_Return))
        QVERIFY2(act->shortcuts().contains(keys), qPrintable(act->toolTip()));
    QVERIFY2(act->toolTip().contains(act->shortcut().toString(QKeySequence::NativeText)),
             qPrintable(act->toolTip()));

    bool editorOpened = false;
    QString editorName;
    if (question.isEmpty())
        EditorDriver::whenEditorOpens([&](FrmBckNew* e) {
            editorOpened = true;
            editorName = EditorDriver::field(e, "NOMBRE")->text();
            e->done(QDialog::Rejected);
        });
    QTest::keySequence(window().list(), keys);
    if (question.isEmpty()) {
        QTRY_VERIFY(editorOpened);
        QCOMPARE(editorName,
                 action == QLatin1String("actNuevo") ? QString() : QStringLiteral("Beta"));
    } else {
        QVERIFY(!op_->messages().isEmpty());
        QCOMPARE(op_->messages().first().text, question);
    }
}

void tst_MainWindowUse::menuKeysOpenThePopupAtTheRow_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Menu") << QKeySequence(Qt::Key_Menu);
    QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10);
}

void tst_MainWindowUse::menuKeysOpenThePopupAtTheRow() {
    QFETCH(QKeySequence, keys);
    select(window(), QStringLiteral("Gamma"));
    window().list()->setFocus();
    PopupChooser chooser(QStringLiteral("MNU_Propiedades"));
    bool editorOpened = false;
    QString editorName;
    EditorDriver::whenEditorOpens([&](FrmBckNew* e) {
        editorOpened = true;
        editorName = EditorDriver::field(e, "NOMBRE")->text();
        e->done(QDialog::Rejected);
    });
    QTest::keySequence(window().list(), keys);
    QTRY_VERIFY(editorOpened);
    QVERIFY(chooser.shown);
    QCOMPARE(editorName, QStringLiteral("Gamma"));
}

void tst_MainWindowUse::escapeKeepsTheWindow() {
    QTest::keyClick(window().list(), Qt::Key_Escape);
    QVERIFY(window().isVisible());
    // Enter with the focus on the list never presses "Command1" (which would send mail).
    select(window(), QStringLiteral("Alfa"));
    EditorDriver::whenEditorOpens([](FrmBckNew* e) { e->done(QDialog::Rejected); });
    QTest::keyClick(window().list(), Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(op_->messages().isEmpty());
}

void tst_MainWindowUse::verLogWithoutDesktopViewer() {
    home_->write(QStringLiteral("Datos/Beta_Log.txt"),
                 "01/02/2026 10:00:00 | Error al Procesar\r\nULTIMAEJECUCION:01/02/2026 "
                 "10:00:00\r\nESTADO:Error al Procesar\r\nPROXIMO:\r\n");
    home_->write(QStringLiteral("Datos/Beta_Salida.txt"),
                 "XCOPY: no se encuentra el archivo: /datos/informe.txt\n");
    // A handler that cannot be called: the desktop has no viewer for text files.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls_, "missing");
    window().InicializaPantalla();
    select(window(), QStringLiteral("Beta"));
    clickToolbar(window(), VerLog);
    QVERIFY(op_->messages().isEmpty());
    FrmVerLog* viewer = nullptr;
    QTRY_VERIFY((viewer = openedWindow<FrmVerLog>()));
    QVERIFY(viewer->windowTitle().contains(QStringLiteral("Beta")));
    QVERIFY(viewer->runLog()->isReadOnly() && viewer->transcript()->isReadOnly());
    QVERIFY(viewer->runLog()->toPlainText().contains(QStringLiteral("ESTADO:Error al Procesar")));
    QVERIFY(viewer->transcript()->toPlainText().contains(QStringLiteral("no se encuentra")));
    // The window stays usable while the viewer is open.
    QVERIFY(!viewer->isModal());
    viewer->close();
}

void tst_MainWindowUse::deletionClearsTheStatusStrip() {
    select(window(), QStringLiteral("Beta"));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), BackUp);
    QVERIFY(window().statusLabel()->text().contains(QStringLiteral("[Beta]")));
    select(window(), QStringLiteral("Alfa"));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), Eliminar);
    // Another definition's run stays told of.
    QVERIFY(window().statusLabel()->text().contains(QStringLiteral("[Beta]")));
    select(window(), QStringLiteral("Beta"));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), Eliminar);
    QCOMPARE(window().statusLabel()->text(), QStringLiteral("..."));
    QCOMPARE(window().progressBar()->value(), 0);
}

QTEST_MAIN(tst_MainWindowUse)
#include "tst_MainWindowUse.moc"
