/*
 * Drives the main window's toolbar and right-click menu through real clicks and checks what each
 * command does: the operator messages, recorded by a ScriptedOperator; the files opened, recorded
 * through a "file" URL handler; the editor opened; the runs made and their logs in a TestHome.
 * init() builds a fresh home, operator and window before every test, and cleanup() removes them
 * after it, so no test sees another's files, answers or URLs. Helpers write runnable definitions
 * whose scripts copy two files, read run logs, and watch the editor so it closes at once.
 */
#include "MainWindowDriver.h"
#include "app/ContextHelp.h"
#include "app/FrmAyuda.h"
#include "app/FrmBck.h"
#include "app/MainCommands.h"
#include "app/frmMenus.h"
#include "catalogue/DefinitionFiles.h"
#include "editor/EditorDriver.h"
#include "run/RunLock.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace MainWindowDriver;

namespace {

// Closes the editor as soon as it shows, with "Cancelar", and tells what its name field held.
struct EditorWatch {
    // Set by the callback, so a test can tell whether the command reached the editor at all.
    bool opened = false;
    QString name;
    EditorWatch() {
        // The callback is registered when the watcher is built, so a watcher must exist before the
        // click that opens the editor.
        EditorDriver::whenEditorOpens([this](FrmBckNew* e) {
            opened = true;
            name = EditorDriver::field(e, "NOMBRE")->text();
            // Closes the editor with its exit button, so a modal editor cannot block the test.
            EditorDriver::click(EditorDriver::button(e, "CmdSalir"));
        });
    }
};

// Toolbar positions are 1-based and count separators, which is why 4, 7 and 10 have no names.
enum Position { Nuevo = 1, Editar = 2, Eliminar = 3, BackUp = 5, Nube = 6, VerLog = 8, Ayuda = 11 };

// A definition whose script copies two files to its destination.
void runnable(const TestHome& home, const QString& nombre) {
    const QString destino = home.file(QStringLiteral("destino/"));
    DefinitionFixture::write(nombre, {{QStringLiteral("Destino"), destino}}, {});
    home.write(QStringLiteral("origen/a.txt"), "a");
    home.write(QStringLiteral("origen/b.txt"), "b");
    // The script's file name replaces blanks in the name with underscores; it copies the two
    // source files, so a good run logs "2 Archivos".
    home.write(QStringLiteral("Datos/") +
                   QString(nombre).replace(QLatin1Char(' '), QLatin1Char('_')) +
                   QStringLiteral(".cmd"),
               "@ECHO OFF\r\nXCOPY \"" + QFile::encodeName(home.file(QStringLiteral("origen"))) +
                   "\" \"" + QFile::encodeName(destino) + "\" /e /R /Y\r\n");
}

QByteArray runLog(const TestHome& home, const QString& nombre) {
    QFile file(home.file(QStringLiteral("Datos/") + nombre + QStringLiteral("_Log.txt")));
    // A missing log gives an empty array, which the tests use to mean no run took place.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_MainCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void positionsReachTheirActions();
    void withoutSelection_data();
    void withoutSelection();
    void nuevoRefreshesBeforeTheEditor();
    void editarHandsTheNameToTheEditor();
    void backUpAsks_data();
    void backUpAsks();
    void backUpWhileAnotherRunHoldsIt();
    void verLog();
    void verLogWithoutLog();
    void verLogViewerFails();
    void nubeOpensTheDialog();
    void ayudaOpensTheGuide();
    void popupItems();
    void popupNeedsRightButtonAndSelection_data();
    void popupNeedsRightButtonAndSelection();
    void popupEjecutarRunsWithoutQuestion();
    void popupPropiedadesAndEliminar();
    void popupCancelledDoesNothing();
    void twinWithBlankIsItsOwnDefinition();

private:
    TestHome* home_ = nullptr;
    ScriptedOperator* op_ = nullptr;
    FrmBck* window_ = nullptr;
    UrlRecorder urls_;

    FrmBck& window() { return *window_; }
    void open() { MainWindowDriver::open(*window_); }
};

void tst_MainCommands::init() {
    home_ = new TestHome;
    // Each message box the commands raise is recorded here and answered from a queue instead of
    // waiting for a person.
    op_ = new ScriptedOperator;
    window_ = new FrmBck;
    urls_.urls.clear();
    // Opening a file URL calls the recorder's "open" slot instead of a real desktop program, so
    // every file a command opens is listed.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls_, "open");
}

void tst_MainCommands::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The window goes first, before the operator and the home it may still use.
    delete window_;
    delete op_;
    delete home_;
}

void tst_MainCommands::positionsReachTheirActions() {
    const QStringList captions = {QStringLiteral("Nuevo"),
                                  QStringLiteral("Editar"),
                                  QStringLiteral("Eliminar"),
                                  QString(),
                                  QStringLiteral("BackUp"),
                                  QStringLiteral("Nube"),
                                  QString(),
                                  QStringLiteral("Ver Log"),
                                  QStringLiteral("Copiar Estruc."),
                                  QString(),
                                  QStringLiteral("Ayuda"),
                                  QStringLiteral("Salir")};
    const QList<QAction*> shown = window().toolbar()->actions();
    // Twelve entries, separators included, each of which must be the action that toolbarAction
    // returns for its position.
    QCOMPARE(shown.size(), 12);
    for (int position = 1; position <= 12; ++position) {
        QAction* action = window().toolbarAction(position);
        QVERIFY(action);
        QCOMPARE(action, shown[position - 1]);
        QCOMPARE(action->isSeparator(), captions[position - 1].isEmpty());
        QCOMPARE(action->text(), captions[position - 1]);
    }
}

void tst_MainCommands::withoutSelection_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("emptyList");
    QTest::newRow("Editar, nothing selected") << int(Editar) << false;
    QTest::newRow("Eliminar, empty list") << int(Eliminar) << true;
    QTest::newRow("BackUp, nothing selected") << int(BackUp) << false;
    QTest::newRow("Ver Log, nothing selected") << int(VerLog) << false;
}

void tst_MainCommands::withoutSelection() {
    QFETCH(int, position);
    QFETCH(bool, emptyList);
    // "Eliminar" runs on an empty list; the other rows have one definition that is not selected.
    if (!emptyList)
        runnable(*home_, QStringLiteral("Alfa"));
    open();
    clickToolbar(window(), position);
    // Exactly one information message with only Ok, and then no run, no opened file, and the list
    // left as it was.
    QCOMPARE(op_->calls().size(), 1);
    const ScriptedOperator::Call call = op_->calls().first();
    QCOMPARE(call.text, QStringLiteral("Debe seleccionar una definición"));
    QCOMPARE(call.title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(call.icon, Operator::Icon::Information);
    QCOMPARE(call.buttons, Operator::Buttons::Ok);
    QVERIFY(runLog(*home_, QStringLiteral("Alfa")).isEmpty());
    QVERIFY(urls_.urls.isEmpty());
    QCOMPARE(names(window()).size(), emptyList ? 0 : 1);
}

void tst_MainCommands::nuevoRefreshesBeforeTheEditor() {
    open();
    // Written after the window opened, so "Alfa"'s absence from the first fill makes the refill
    // before the editor visible.
    DefinitionFixture::write(QStringLiteral("Nueva"), {}, {});
    window().setDefinitionNameField(QStringLiteral("vieja"));
    EditorWatch editor;
    clickToolbar(window(), Nuevo);
    QVERIFY(editor.opened);
    // A new definition starts with an empty name, and the window's name field is cleared as well.
    QVERIFY(editor.name.isEmpty());
    QCOMPARE(names(window()), QStringList{QStringLiteral("Nueva")});
    QVERIFY(window().definitionNameField().isEmpty());
    QVERIFY(op_->calls().isEmpty());
}

void tst_MainCommands::editarHandsTheNameToTheEditor() {
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    DefinitionFixture::write(QStringLiteral("Mi Copia"), {}, {});
    open();
    select(window(), QStringLiteral("Mi Copia"));
    EditorWatch editor;
    clickToolbar(window(), Editar);
    QVERIFY(editor.opened);
    QCOMPARE(editor.name, QStringLiteral("Mi Copia"));
    // The chosen name stays in the window's field once the editor is closed.
    QCOMPARE(window().definitionNameField(), QStringLiteral("Mi Copia"));
    QVERIFY(op_->calls().isEmpty());
}

void tst_MainCommands::backUpAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes runs") << int(Operator::Yes);
    QTest::newRow("No leaves it") << int(Operator::No);
}

void tst_MainCommands::backUpAsks() {
    QFETCH(int, answer);
    runnable(*home_, QStringLiteral("Mi Copia"));
    open();
    select(window(), QStringLiteral("Mi Copia"));
    // The queued answer replies to the one question the command asks.
    op_->queueAnswer(answer);
    clickToolbar(window(), BackUp);
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls()[0].text, QStringLiteral("¿Desea ejecutar Mi Copia?"));
    QCOMPARE(op_->calls()[0].title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(op_->calls()[0].icon, Operator::Icon::Information);
    QCOMPARE(op_->calls()[0].buttons, Operator::Buttons::YesNo);
    if (answer == Operator::Yes) {
        QVERIFY(
            runLog(*home_, QStringLiteral("Mi Copia")).contains("ESTADO:CORRECTO. 2 Archivos."));
        QCOMPARE(entry(window(), QStringLiteral("Mi Copia"))->text(3),
                 QStringLiteral("CORRECTO. 2 Archivos."));
    } else {
        QVERIFY(runLog(*home_, QStringLiteral("Mi Copia")).isEmpty());
    }
}

// A scheduled run or tarvex-cmd holding the definition's lock: the window says so and does not
// start a second run beside it.
void tst_MainCommands::backUpWhileAnotherRunHoldsIt() {
    runnable(*home_, QStringLiteral("Mi Copia"));
    // Takes the definition's lock as another run would, before the window tries to run it.
    RunLock other{DefinitionFiles(QStringLiteral("Mi Copia"))};
    QVERIFY(other.tryTake());
    open();
    select(window(), QStringLiteral("Mi Copia"));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), BackUp);
    // The first message is the usual question; the second warns that a run is already under way,
    // and nothing is copied.
    QCOMPARE(op_->calls().size(), 2);
    QVERIFY2(op_->calls()[1].text.contains(QStringLiteral("ya se está ejecutando")),
             qPrintable(op_->calls()[1].text));
    QCOMPARE(op_->calls()[1].icon, Operator::Icon::Warning);
    QVERIFY(runLog(*home_, QStringLiteral("Mi Copia")).isEmpty());
    QVERIFY(!QFileInfo::exists(home_->file(QStringLiteral("destino/a.txt"))));
}

void tst_MainCommands::verLog() {
    DefinitionFixture::write(QStringLiteral("Mi Copia"), {}, {});
    // The log is written as "mi copia_LOG.txt", which differs in case from the definition name and
    // the suffix, so the command must find the log whatever its case.
    home_->write(QStringLiteral("Datos/mi copia_LOG.txt"), "ESTADO:CORRECTO. 0 Archivos.\r\n");
    open();
    select(window(), QStringLiteral("Mi Copia"));
    clickToolbar(window(), VerLog);
    QVERIFY(op_->calls().isEmpty());
    QCOMPARE(urls_.urls.size(), 1);
    // Compares canonical paths, so differences such as ".." or symbolic links in the temporary
    // home do not matter.
    QCOMPARE(QFileInfo(urls_.urls[0].toLocalFile()).canonicalFilePath(),
             QFileInfo(home_->file(QStringLiteral("Datos/mi copia_LOG.txt"))).canonicalFilePath());
}

void tst_MainCommands::verLogWithoutLog() {
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    open();
    select(window(), QStringLiteral("Alfa"));
    clickToolbar(window(), VerLog);
    QVERIFY(urls_.urls.isEmpty());
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(
        op_->calls()[0].text,
        QStringLiteral("La definición seleccionda no contiene LOG. Ejecutelo para generarlo."));
    QCOMPARE(op_->calls()[0].title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(op_->calls()[0].icon, Operator::Icon::Information);
    QCOMPARE(op_->calls()[0].buttons, Operator::Buttons::Ok);
}

void tst_MainCommands::verLogViewerFails() {
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    home_->write(QStringLiteral("Datos/Alfa_Log.txt"), "ESTADO:x\r\n");
    // A handler that cannot be called: the desktop reports that nothing was opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls_, "missing");
    open();
    select(window(), QStringLiteral("Alfa"));
    clickToolbar(window(), VerLog);
    // The program's own viewer shows it instead (tst_MainWindowUse reads what it shows).
    QVERIFY(op_->calls().isEmpty());
    QWidget* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmVerLog") && w->isVisible())
            viewer = w;
    QVERIFY(viewer);
    // Closing the viewer keeps it out of the next test's top-level widgets.
    viewer->close();
}

void tst_MainCommands::nubeOpensTheDialog() {
    window().RutaGDrive = QStringLiteral("/g/drive");
    window().RutaDropBox = QStringLiteral(" /d/box");
    open();
    QString shown;
    QStringList paths;
    // Runs inside the modal dialog's event loop, reads its two path labels and closes it so the
    // click returns.
    QTimer::singleShot(0, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        shown = modal ? modal->objectName() : QString();
        if (modal) {
            paths << modal->findChild<QLabel*>(QStringLiteral("LblRutaDrive"))->text()
                  << modal->findChild<QLabel*>(QStringLiteral("LblRutaDropbox"))->text();
            modal->close();
        }
    });
    clickToolbar(window(), Nube);
    QCOMPARE(shown, QStringLiteral("FrmNube"));
    // Both paths are shown exactly as stored, the leading blank included.
    QCOMPARE(paths, (QStringList{QStringLiteral("/g/drive"), QStringLiteral(" /d/box")}));
}

// "Ayuda" opens the guide at the main window's section, and touches nothing else.
void tst_MainCommands::ayudaOpensTheGuide() {
    runnable(*home_, QStringLiteral("Alfa"));
    open();
    select(window(), QStringLiteral("Alfa"));
    // Files in the data folder before the click, so the check after it can prove help wrote or
    // removed none.
    const QStringList before = QDir(home_->datos()).entryList(QDir::Files);
    clickToolbar(window(), Ayuda);
    FrmAyuda* help = ContextHelp::shown();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentSection(), QStringLiteral("la-ventana-principal"));
    QVERIFY(op_->calls().isEmpty());
    QVERIFY(window().isVisible());
    QCOMPARE(QDir(home_->datos()).entryList(QDir::Files), before);
    QCOMPARE(window().list()->selectedItems().size(), 1);
    // A second click keeps the one window.
    clickToolbar(window(), Ayuda);
    // ContextHelp keeps one help window, so a second click brings back the same instance rather
    // than opening another.
    QCOMPARE(ContextHelp::shown(), help);
}

void tst_MainCommands::popupItems() {
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    open();
    select(window(), QStringLiteral("Alfa"));
    // An empty choice picks nothing; the chooser only records the menu it saw.
    PopupChooser chooser{QString()};
    press(window(), Qt::RightButton, centreOf(window(), QStringLiteral("Alfa")));
    QVERIFY(chooser.shown);
    // Items are listed by object name, with "-" for each separator.
    QCOMPARE(chooser.items, (QStringList{QStringLiteral("MNU_Ejecutar"), QStringLiteral("-"),
                                         QStringLiteral("MNU_Propiedades"), QStringLiteral("-"),
                                         QStringLiteral("MNU_Eliminar"), QStringLiteral("-"),
                                         QStringLiteral("MNU_Cancelar")}));
    QMenu* menu = window().findChild<QMenu*>(QStringLiteral("MNU_Emergente_I"));
    QVERIFY(menu);
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Ejecutar"), QStringLiteral("Propiedades"),
                                 QStringLiteral("Eliminar"), QStringLiteral("Cancelar")}));
    // The frmMenus helper holds the menu, but is never shown as a window.
    QVERIFY(!window().findChild<frmMenus*>()->isVisible());
}

void tst_MainCommands::popupNeedsRightButtonAndSelection_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onEntry");
    QTest::addColumn<bool>("shows");
    QTest::newRow("right on an entry") << int(Qt::RightButton) << true << true;
    QTest::newRow("left on an entry") << int(Qt::LeftButton) << true << false;
    QTest::newRow("middle on an entry") << int(Qt::MiddleButton) << true << false;
    QTest::newRow("right, nothing selected") << int(Qt::RightButton) << false << false;
}

void tst_MainCommands::popupNeedsRightButtonAndSelection() {
    QFETCH(int, button);
    QFETCH(bool, onEntry);
    QFETCH(bool, shows);
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    open();
    // A point near the bottom of the viewport, below the only row, so the click lands on no entry.
    const QPoint below(20, window().list()->viewport()->height() - 5);
    // A stale answer must never reach a command: no menu, no command.
    if (!shows)
        window().findChild<frmMenus*>()->pRespuesta = QStringLiteral("Eliminar");
    PopupChooser chooser{QString()};
    press(window(), Qt::MouseButton(button),
          onEntry ? centreOf(window(), QStringLiteral("Alfa")) : below);
    QCOMPARE(chooser.shown, shows);
    QVERIFY(op_->calls().isEmpty());
    // A right click must clear the answer whether or not a menu showed; for other buttons it is
    // not checked.
    QVERIFY(window().findChild<frmMenus*>()->pRespuesta.isEmpty() || button != Qt::RightButton);
    QCOMPARE(names(window()), QStringList{QStringLiteral("Alfa")});
}

void tst_MainCommands::popupEjecutarRunsWithoutQuestion() {
    runnable(*home_, QStringLiteral("Alfa"));
    open();
    PopupChooser chooser{QStringLiteral("MNU_Ejecutar")};
    press(window(), Qt::RightButton, centreOf(window(), QStringLiteral("Alfa")));
    QVERIFY(chooser.shown);
    QVERIFY(op_->calls().isEmpty());
    // Unlike the toolbar's BackUp, the menu's Ejecutar runs at once without asking.
    QVERIFY(runLog(*home_, QStringLiteral("Alfa")).contains("ESTADO:CORRECTO. 2 Archivos."));
    QVERIFY(window().findChild<frmMenus*>()->pRespuesta.isEmpty());
}

void tst_MainCommands::popupPropiedadesAndEliminar() {
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    DefinitionFixture::write(QStringLiteral("Beta"), {}, {});
    open();
    {
        EditorWatch editor;
        PopupChooser chooser{QStringLiteral("MNU_Propiedades")};
        press(window(), Qt::RightButton, centreOf(window(), QStringLiteral("Beta")));
        QVERIFY(chooser.shown);
        QVERIFY(editor.opened);
        QCOMPARE(editor.name, QStringLiteral("Beta"));
    }
    QCOMPARE(window().definitionNameField(), QStringLiteral("Beta"));
    QVERIFY(op_->calls().isEmpty());

    op_->queueAnswer(Operator::Yes);
    PopupChooser chooser{QStringLiteral("MNU_Eliminar")};
    press(window(), Qt::RightButton, centreOf(window(), QStringLiteral("Alfa")));
    QVERIFY(chooser.shown);
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls()[0].text,
             QStringLiteral("¿Esta seguro que desea eliminar la definición Alfa?"));
    QCOMPARE(op_->calls()[0].title, QStringLiteral("Aviso al Operador"));
    // The deletion question has No as its default button, so a careless Enter keeps the
    // definition.
    QCOMPARE(op_->calls()[0].buttons, Operator::Buttons::YesNoDefaultNo);
    QCOMPARE(names(window()), QStringList{QStringLiteral("Beta")});
    QVERIFY(window().findChild<frmMenus*>()->pRespuesta.isEmpty());
}

void tst_MainCommands::popupCancelledDoesNothing() {
    runnable(*home_, QStringLiteral("Alfa"));
    open();
    const QStringList before = QDir(home_->datos()).entryList(QDir::Files);
    // Both choosing Cancelar and closing the menu without a choice must leave the answer empty and
    // the files untouched.
    for (const QString& item : {QStringLiteral("MNU_Cancelar"), QString()}) {
        PopupChooser chooser{item};
        press(window(), Qt::RightButton, centreOf(window(), QStringLiteral("Alfa")));
        QVERIFY(chooser.shown);
        QVERIFY(window().findChild<frmMenus*>()->pRespuesta.isEmpty());
    }
    QVERIFY(op_->calls().isEmpty());
    QCOMPARE(QDir(home_->datos()).entryList(QDir::Files), before);
}

// An old definition named with a trailing blank beside one without it: the list shows both as
// "Copia", and every command on the twin's row reaches the twin, never the other one.
void tst_MainCommands::twinWithBlankIsItsOwnDefinition() {
    runnable(*home_, QStringLiteral("Copia"));
    // Both scripts are written to the same "Copia.cmd" path once the trailing blank becomes an
    // underscore, so the second one replaces the first; both copy the same files, so which one
    // runs leaves no trace.
    runnable(*home_, QStringLiteral("Copia "));
    open();
    QCOMPARE(names(window()), QStringList({QStringLiteral("Copia"), QStringLiteral("Copia")}));
    QTreeWidgetItem* twin = nullptr;
    // Only the twin's row carries its true name in UserRole, and that is how the test tells the
    // two rows apart.
    for (int i = 0; i < 2; ++i)
        if (window().list()->topLevelItem(i)->data(0, Qt::UserRole) == QStringLiteral("Copia "))
            twin = window().list()->topLevelItem(i);
    QVERIFY(twin);
    const auto chooseTwin = [&] {
        QTest::mouseClick(window().list()->viewport(), Qt::LeftButton, {},
                          window().list()->visualItemRect(twin).center());
    };
    chooseTwin();
    {
        EditorWatch editor;
        clickToolbar(window(), Editar);
        QVERIFY(editor.opened);
        QCOMPARE(editor.name, QStringLiteral("Copia "));
    }
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), BackUp);
    // The run writes the twin's own log, never the other definition's.
    QVERIFY(runLog(*home_, QStringLiteral("Copia ")).contains("ESTADO:CORRECTO. 2 Archivos."));
    QVERIFY(runLog(*home_, QStringLiteral("Copia")).isEmpty());

    // The refill after the run keeps the twin chosen.
    twin = window().list()->currentItem();
    QVERIFY(twin);
    QCOMPARE(twin->data(0, Qt::UserRole).toString(), QStringLiteral("Copia "));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), Eliminar);
    QVERIFY(!QFile::exists(home_->file(QStringLiteral("Datos/Copia _CAB.txt"))));
    QVERIFY(QFile::exists(home_->file(QStringLiteral("Datos/Copia_CAB.txt"))));
    QCOMPARE(names(window()), QStringList{QStringLiteral("Copia")});
    // The remaining "Copia" matches its shown name, so its row has no UserRole data.
    QVERIFY(!window().list()->topLevelItem(0)->data(0, Qt::UserRole).isValid());
}

QTEST_MAIN(tst_MainCommands)
#include "tst_MainCommands.moc"
