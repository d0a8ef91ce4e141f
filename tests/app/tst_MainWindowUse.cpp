// The main window as a new user meets it: the chosen definition stays chosen, the keyboard
// reaches every command, the run log shows without a desktop viewer, and the status strip
// tells what happened.
#include "MainWindowDriver.h"
#include "app/FrmBck.h"
#include "app/FrmVerLog.h"
#include "app/LlenarListVW.h"
#include "app/MainCommands.h"
#include "app/frmMenus.h"
#include "catalogue/DefinitionListing.h"
#include "catalogue/GrabaLog.h"
#include "editor/EditorDriver.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace MainWindowDriver;

namespace {

// Indexes that clickToolbar takes for the commands these tests press; the numbers not listed are
// never pressed here.
enum Position { Nuevo = 1, Eliminar = 3, BackUp = 5, VerLog = 8, Copiar = 9 };

// Definitions whose scripts do nothing, the second one chosen by the tests.
void catalogue(const TestHome& home) {
    // Each definition gets a Destino under the home's destino/ folder and a .cmd holding only
    // "@ECHO OFF", so a run has nothing to copy. Beta, in the middle, differs from both the first
    // and the last row.
    for (const char* name : {"Alfa", "Beta", "Gamma"}) {
        const QString nombre = QLatin1String(name);
        DefinitionFixture::write(
            nombre, {{QStringLiteral("Destino"), home.file(QStringLiteral("destino/"))}}, {});
        home.write(QStringLiteral("Datos/%1.cmd").arg(nombre), "@ECHO OFF\r\n");
    }
}

// Reads column 0 of the first selected item. With nothing selected it gives an empty string, so a
// refill that drops the choice fails the comparison instead of crashing.
QString chosen(FrmBck& window) {
    const QList<QTreeWidgetItem*> items = window.list()->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0);
}

// The window the program opened last on top of the main one, once it shows.
template <class T> T* openedWindow() {
    // Returns the first visible top-level widget of type T, or null. Callers poll it inside
    // QTRY_VERIFY until the window appears.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

// Each slot gets a fresh home, operator and main window from init, and cleanup disposes of them,
// so no test sees another's definitions or answers.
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
    void savedNewDefinitionIsChosen_data();
    void savedNewDefinitionIsChosen();
    void listFollowsRunsMadeElsewhere_data();
    void listFollowsRunsMadeElsewhere();
    void windowGrowsUsefully_data();
    void windowGrowsUsefully();

private:
    TestHome* home_ = nullptr;
    ScriptedOperator* op_ = nullptr;
    FrmBck* window_ = nullptr;
    // Receives every "file" URL the window hands to the desktop, through the handler installed in
    // init.
    UrlRecorder urls_;
    // Valid only between init and cleanup, while window_ points at a live window.
    FrmBck& window() { return *window_; }
};

// The catalogue is written before open, so the list opens with Alfa, Beta and Gamma. The URL
// handler keeps any attempt to show a file from reaching a real desktop viewer.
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

// The handler is removed first, then the objects are deleted in the reverse order of their
// creation.
void tst_MainWindowUse::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    delete window_;
    delete op_;
    delete home_;
}

// Each row names one way the list is filled again while a row is chosen.
void tst_MainWindowUse::choiceSurvivesRefills_data() {
    QTest::addColumn<QString>("refill");
    QTest::newRow("BackUp") << "backup";
    QTest::newRow("pop-up Ejecutar") << "ejecutar";
    QTest::newRow("Copiar Estruc.") << "copiar";
    QTest::newRow("background fill") << "background";
    QTest::newRow("sorted by name") << "sorted";
}

// Beta is checked as chosen before the refill, so the check afterwards shows that the choice
// survived rather than being a default.
void tst_MainWindowUse::choiceSurvivesRefills() {
    QFETCH(QString, refill);
    select(window(), QStringLiteral("Beta"));
    QCOMPARE(chosen(window()), QStringLiteral("Beta"));
    if (refill == QLatin1String("backup")) {
        // Answers Yes to the question the run asks before it starts.
        op_->queueAnswer(Operator::Yes);
        clickToolbar(window(), BackUp);
    } else if (refill == QLatin1String("ejecutar")) {
        // The chooser is set up before the right click, so the popup picks the MNU_Ejecutar entry
        // as soon as it shows.
        PopupChooser chooser(QStringLiteral("MNU_Ejecutar"));
        press(window(), Qt::RightButton, centreOf(window(), QStringLiteral("Beta")));
    } else if (refill == QLatin1String("copiar")) {
        // The copy's name sorts ahead of every existing one, so the new row shifts the positions
        // of Beta and the others.
        op_->queueText(QStringLiteral("Aaa copia"));
        clickToolbar(window(), Copiar);
    } else if (refill == QLatin1String("background")) {
        LlenarListVWInBackground(window().list());
        // Waits for the fill to finish, so the comparison sees the finished list and not a
        // half-filled one.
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

// An empty question marks a command that opens the editor instead of asking the operator
// something.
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
    // No log was written for Beta in init, so Ver Log answers with this notice.
    QTest::newRow("Ctrl+L")
        << QKeySequence(Qt::CTRL | Qt::Key_L) << "actVerLog"
        << "La definición seleccionda no contiene LOG. Ejecutelo para generarlo.";
}

void tst_MainWindowUse::keysReachTheCommands() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);
    QFETCH(QString, question);
    select(window(), QStringLiteral("Beta"));
    // Focus is put on the list, where a person's keys would land.
    window().list()->setFocus();
    // The tip names the key, so a person can learn it.
    auto* act = window().findChild<QAction*>(action);
    QVERIFY(act);
    // Enter on the row is not one of the action's shortcuts, so only the tooltip check applies to
    // it.
    if (keys != QKeySequence(Qt::Key_Return))
        QVERIFY2(act->shortcuts().contains(keys), qPrintable(act->toolTip()));
    QVERIFY2(act->toolTip().contains(act->shortcut().toString(QKeySequence::NativeText)),
             qPrintable(act->toolTip()));

    bool editorOpened = false;
    QString editorName;
    // The hook records the NOMBRE field and rejects the editor, so no definition is changed.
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
        // The first message must be the command's own question, which shows the key reached that
        // command with Beta chosen.
        QCOMPARE(op_->messages().first().text, question);
    }
}

void tst_MainWindowUse::menuKeysOpenThePopupAtTheRow_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Menu") << QKeySequence(Qt::Key_Menu);
    QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10);
}

// Gamma is the last row. The popup's Propiedades entry opens the editor, and chooser.shown proves
// the path went through the popup.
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
    // Escape on the list must not close or hide the main window.
    QTest::keyClick(window().list(), Qt::Key_Escape);
    QVERIFY(window().isVisible());
    // Enter with the focus on the list never presses "Command1" (which would send mail).
    select(window(), QStringLiteral("Alfa"));
    EditorDriver::whenEditorOpens([](FrmBckNew* e) { e->done(QDialog::Rejected); });
    QTest::keyClick(window().list(), Qt::Key_Return);
    // Waits until the rejected editor is gone. An empty message list shows that no question or
    // warning came up either.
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
    // The list is read again, so Beta's row picks up the log just written.
    window().InicializaPantalla();
    select(window(), QStringLiteral("Beta"));
    clickToolbar(window(), VerLog);
    // No message to the operator: the log is shown in the window's own viewer and not as an error.
    QVERIFY(op_->messages().isEmpty());
    FrmVerLog* viewer = nullptr;
    QTRY_VERIFY((viewer = openedWindow<FrmVerLog>()));
    QVERIFY(viewer->windowTitle().contains(QStringLiteral("Beta")));
    // The log and the transcript are both shown read-only, each in its own pane.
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
    // The strip names the definition of the last run in brackets.
    QVERIFY(window().statusLabel()->text().contains(QStringLiteral("[Beta]")));
    select(window(), QStringLiteral("Alfa"));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), Eliminar);
    // Another definition's run stays told of.
    QVERIFY(window().statusLabel()->text().contains(QStringLiteral("[Beta]")));
    select(window(), QStringLiteral("Beta"));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), Eliminar);
    // Deleting the definition the strip tells of resets the label to "..." and the bar to 0.
    QCOMPARE(window().statusLabel()->text(), QStringLiteral("..."));
    QCOMPARE(window().progressBar()->value(), 0);
}

void tst_MainWindowUse::savedNewDefinitionIsChosen_data() {
    QTest::addColumn<int>("sortColumn");
    // -1 leaves the header unclicked.
    QTest::newRow("list in its own order") << -1;
    QTest::newRow("list sorted by name") << 0;
}

// A new definition saved through "Nuevo" is the chosen row afterwards, in its place in the
// order, and F5 runs it rather than the row chosen before.
void tst_MainWindowUse::savedNewDefinitionIsChosen() {
    QFETCH(int, sortColumn);
    // Clicks 5 px into column 0's header section, at half the header's height, to sort by name
    // before anything is chosen.
    if (sortColumn >= 0)
        QTest::mouseClick(window().list()->header()->viewport(), Qt::LeftButton, {},
                          QPoint(window().list()->header()->sectionViewportPosition(sortColumn) + 5,
                                 window().list()->header()->height() / 2));
    select(window(), QStringLiteral("Gamma"));
    QCOMPARE(chosen(window()), QStringLiteral("Gamma"));
    // Answers Yes to any message with that text that comes up while the new definition is saved.
    op_->settle(QStringLiteral("La definición no tiene"), Operator::Yes);
    const QString destino = home_->file(QStringLiteral("destino/"));
    EditorDriver::whenEditorOpens([destino](FrmBckNew* e) {
        using namespace EditorDriver;
        type(field(e, "NOMBRE"), QStringLiteral("Beta nueva"));
        type(field(e, "DIRECTORIO_DESTINO"), destino);
        click(button(e, "CmdGuardar"));
    });
    clickToolbar(window(), Nuevo);
    // Waits until the editor has closed after CmdGuardar.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(entry(window(), QStringLiteral("Beta nueva")));
    QCOMPARE(chosen(window()), QStringLiteral("Beta nueva"));
    if (sortColumn >= 0)
        QCOMPARE(names(window()),
                 (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"),
                              QStringLiteral("Beta nueva"), QStringLiteral("Gamma")}));
    op_->clear();
    // Answers No, so F5 asks its question but runs nothing.
    op_->queueAnswer(Operator::No);
    // The editor had the focus, so the main window is activated again before the key is sent.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    window().list()->setFocus();
    QTest::keySequence(window().list(), QKeySequence(Qt::Key_F5));
    // Exactly one message, naming the new definition and not Gamma.
    QCOMPARE(op_->messages().size(), 1);
    QCOMPARE(op_->messages().first().text, QStringLiteral("¿Desea ejecutar Beta nueva?"));
}

void tst_MainWindowUse::listFollowsRunsMadeElsewhere_data() {
    QTest::addColumn<QString>("run");
    // Each row names one way Beta's run log changes outside the window.
    QTest::newRow("tarvex-cmd --ejecutar") << "ejecutar";
    QTest::newRow("run log replaced") << "replaced";
    QTest::newRow("log rewritten in place after a replacement") << "inPlace";
}

// A run made outside the window (cron, a catch-up, tarvex-cmd) shows in the open window's row
// without a click, and the row chosen and the order chosen stay.
void tst_MainWindowUse::listFollowsRunsMadeElsewhere() {
    QFETCH(QString, run);
    // Reads column 3 of Beta's row. If the row is gone it gives "(sin fila)", so a lost row shows
    // in the failure.
    const auto estado = [this] {
        QTreeWidgetItem* row = entry(window(), QStringLiteral("Beta"));
        return row ? row->text(3) : QStringLiteral("(sin fila)");
    };
    QHeaderView* header = window().list()->header();
    // Sorts by name first, so the final check of the order tests that the sort survives the
    // update.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    select(window(), QStringLiteral("Beta"));
    // No run has been made yet, so the state column starts empty.
    QCOMPARE(estado(), QString());
    const QString log = home_->file(QStringLiteral("Datos/Beta_Log.txt"));
    if (run == QLatin1String("ejecutar")) {
        QProcess cmd;
        // Runs the command-line tool from the test's own folder and allows it 60 s to finish.
        cmd.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd"),
                  {QStringLiteral("--ejecutar"), QStringLiteral("Beta")});
        QVERIFY(cmd.waitForFinished(60000));
        QString written;
        // The expected state is read from the listing the tool wrote, not fixed in the test.
        for (const DefinitionListing::Row& row : DefinitionListing::read())
            if (row.nombre == QLatin1String("Beta"))
                written = row.estado;
        QVERIFY(!written.isEmpty());
        QTRY_COMPARE(estado(), written);
    } else {
        // Writes Beta's log through the program's own routine, as a run made elsewhere would.
        GrabaLog(QStringLiteral("Beta"), QStringLiteral("CORRECTO. 7 Archivos."), QString());
        QTRY_COMPARE(estado(), QStringLiteral("CORRECTO. 7 Archivos."));
    }
    if (run == QLatin1String("inPlace")) {
        // Written into the very file now watched, with no rename the folder would see.
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(file.size()));
        // Appends a new ESTADO line to the end of the existing log. The row must show this last
        // state.
        QVERIFY(file.write("ESTADO:Error al Procesar\r\n") > 0);
        file.close();
        QTRY_COMPARE(estado(), QStringLiteral("Error al Procesar"));
    }
    QCOMPARE(chosen(window()), QStringLiteral("Beta"));
    // The refresh keeps the name order set by the header click.
    QCOMPARE(names(window()), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"),
                                           QStringLiteral("Gamma")}));
}

void tst_MainWindowUse::windowGrowsUsefully_data() {
    // Each row asks for a size. The expected size is at least 878x434 in each direction.
    QTest::addColumn<QSize>("asked");
    QTest::newRow("the size it opens at") << QSize(878, 434);
    QTest::newRow("larger") << QSize(1300, 800);
    QTest::newRow("taller only") << QSize(878, 700);
    QTest::newRow("smaller is refused") << QSize(600, 300);
    QTest::newRow("narrower but taller") << QSize(500, 600);
}

// A larger window gives its room to the list, the status strip stays at the bottom and the
// two buttons at the top right; at the size it opens at every control is where it was drawn,
// and it cannot be made smaller, so no command is ever hidden.
void tst_MainWindowUse::windowGrowsUsefully() {
    // Worked example: asking for 500x600 gives 878x600, so wider is 0 and taller is 166. Asking
    // for 1300x800 gives wider 422 and taller 366, which puts the label at y 766 and the bar at y
    // 782.
    QFETCH(QSize, asked);
    const QSize designed(878, 434);
    QCOMPARE(window().minimumSize(), designed);
    window().resize(asked);
    const QSize size = asked.expandedTo(designed);
    QTRY_COMPARE(window().size(), size);
    const int wider = size.width() - designed.width();
    const int taller = size.height() - designed.height();
    auto* label = window().statusLabel();
    auto* bar = window().progressBar();
    auto* restaurar = window().findChild<QPushButton*>(QStringLiteral("cmdRestaurar"));
    auto* command1 = window().findChild<QPushButton*>(QStringLiteral("Command1"));
    QTRY_COMPARE(window().list()->geometry(), QRect(0, 48, 881 + wider, 353 + taller));
    QCOMPARE(label->geometry(), QRect(0, 400 + taller, 878 + wider, 16));
    QCOMPARE(bar->geometry(), QRect(0, 416 + taller, 878 + wider, 17));
    // The bar's bottom is 432+taller (416+17-1), which is two pixels above the window height of
    // 434+taller.
    QCOMPARE(bar->geometry().bottom(), window().height() - 2);
    QCOMPARE(restaurar->geometry(), QRect(634 + wider, 4, 110, 30));
    QCOMPARE(command1->geometry(), QRect(750 + wider, 4, 110, 30));
    // The toolbar keeps its drawn size whatever the window's size.
    QCOMPARE(window().toolbar()->geometry(), QRect(0, 0, 745, 38));
    // Every command can be reached: no toolbar button is cut off or covered by a button.
    for (QAction* action : window().toolbar()->actions()) {
        // Separators have no button to check.
        if (action->isSeparator())
            continue;
        const QWidget* button = window().toolbar()->widgetForAction(action);
        QVERIFY2(button && button->isVisible(), qPrintable(action->text()));
        // The button's rectangle is mapped into window coordinates, so it can be compared with the
        // window's rect and with Restaurar's geometry.
        const QRect onWindow(button->mapTo(&window(), QPoint(0, 0)), button->size());
        QVERIFY2(window().rect().contains(onWindow), qPrintable(action->text()));
        QVERIFY2(!onWindow.intersects(restaurar->geometry()), qPrintable(action->text()));
    }
}

QTEST_MAIN(tst_MainWindowUse)
#include "tst_MainWindowUse.moc"
