/*
 * Drives the editor's directory-selection tab through its folder, file and drive lists, its path
 * field and its "Agregar", "Buscar y Agreg." and "Eliminar" buttons, then checks the selection
 * list and the operator messages that result. Each test builds a temporary tree, makes it both the
 * current folder and HOME, clears the shared common dialog's Filename and opens a fresh Host. It
 * then waits until both lists finish reading. Choosers and confirmations go through a
 * ScriptedOperator, whose queued answers and texts the tab receives, and whose recorded calls the
 * tests inspect. Cleanup restores HOME and the current folder before removing the tree.
 */
#include "EditorDriver.h"
#include "catalogue/SelectionList.h"
#include "editor/FrmBckNew.h"
#include "editor/SelectionEntries.h"
#include "editor/pages/DriveList.h"
#include "editor/pages/FileList.h"
#include "editor/pages/FolderList.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "util/ControlArray.h"
#include "util/clsCommonDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// The editor the tab lives in, with the parts the tab works with: the selection list,
// "Eliminar" and the tab page.
class Host : public FrmBckNew {
public:
    // The FrmBckNew base is built before these members, so its children already exist when they
    // are looked up.
    Host()
        : list(find<QTreeWidget>("LstDirectorio2")), eliminar(find<QPushButton>("CmdElimina")),
          page(find<QWidget>("TabDirectoriosPage")) {}

    template <class T> T* find(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }
    // Looked up under the tab page rather than the whole editor. controlsAsDesigned checks that
    // member 0 is the ARCHIVO field.
    QLineEdit* field() const {
        return qobject_cast<QLineEdit*>(ControlArray::member(page, QStringLiteral("txtfields"), 0));
    }
    // Each list is looked up by name on every call.
    FolderList* dir1() const { return find<FolderList>("Dir1"); }
    FileList* file1() const { return find<FileList>("File1"); }
    DriveList* drive1() const { return find<DriveList>("Drive1"); }
    // Column 0 of every row, in list order.
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }

    QTreeWidget* list = nullptr;
    QPushButton* eliminar = nullptr;
    QWidget* page = nullptr;
};

// Buttons in their middle, options on their mark: in the editor an option is wider than its text.
using EditorDriver::click;

// Moves one Down or Up key press at a time, so the combo changes as it would from the keyboard.
// The QVERIFY returns early for an unknown root, whose index of -1 the loop could never reach.
void chooseDrive(DriveList* combo, const QString& root) {
    const int target = combo->findData(root);
    QVERIFY(target >= 0);
    combo->setFocus();
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// Space toggles the current row's box, and would untick an already ticked row, so the compare
// confirms the row ended up checked.
void tick(QTreeWidget* list, int row) {
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(row));
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(list->topLevelItem(row)->checkState(0), Qt::Checked);
}

// Opening for writing creates an empty file, which is closed when f goes out of scope.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class tst_TabDirectorios : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controlsAsDesigned();
    void modeSwitch();
    void browsingFiles();
    void browsingFolders();
    void driveChange();
    void unavailableDrive();
    void agregarFiles_data();
    void agregarFiles();
    void agregarFolderWinsOverTypedText();
    void agregarRootFolder();
    void agregarFolderOfOneClick_data();
    void agregarFolderOfOneClick();
    void buscarYAgregarFile();
    void buscarYAgregarFolder();
    void duplicatesDifferingInCase_data();
    void duplicatesDifferingInCase();
    void entriesTheFileCannotHold_data();
    void entriesTheFileCannotHold();
    void eliminarWithEmptyList();
    void eliminarWithNoneTicked();
    void eliminarThreeOfFive();
    void eliminarHighlightedRow_data();
    void eliminarHighlightedRow();
    void selectionStoresAndReadsBack();

private:
    QString path(const QString& rel) const { return root_ + QLatin1Char('/') + rel; }
    void openHost();

    TestHome home_;
    std::unique_ptr<QTemporaryDir> tree_;
    QString root_;
    // HOME as it was before init, written back in cleanup.
    QByteArray userHome_;
    std::unique_ptr<ScriptedOperator> op_;
    std::unique_ptr<Host> host_;
};

// The canonical path is used so root_ matches the paths the lists report even when the temporary
// folder sits behind a link.
void tst_TabDirectorios::init() {
    tree_ = std::make_unique<QTemporaryDir>();
    root_ = QDir(tree_->path()).canonicalPath();
    QDir dir(root_);
    for (const char* folder : {"docs/sub", "Fotos", "usb/carpeta"})
        QVERIFY(dir.mkpath(QString::fromLatin1(folder)));
    // ".oculto" is created to show that the file list includes dot files: browsingFiles counts
    // three files in docs.
    for (const char* file : {"docs/a.txt", "docs/B.txt", "docs/.oculto", "usb/leer.txt"})
        touch(path(QString::fromLatin1(file)));
    // The folder list opens on the current folder (controlsAsDesigned checks this), and the page
    // uses HOME, so both must point at the tree before the host is built.
    QVERIFY(QDir::setCurrent(root_));
    // The page opens on the user's home folder.
    userHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(root_));
    // The common dialog is a shared instance, so its Filename is cleared to keep one test's choice
    // out of the next.
    clsCommonDialog::instance().Filename.clear();
    op_ = std::make_unique<ScriptedOperator>();
    openHost();
}

// The host goes first while the tree still exists. The current folder then moves to the temp path,
// so the process no longer sits inside the tree being removed.
void tst_TabDirectorios::cleanup() {
    host_.reset();
    op_.reset();
    QDir::setCurrent(QDir::tempPath());
    qputenv("HOME", userHome_);
    tree_.reset();
}

// The lists read in the background, so the test waits until neither reports reading.
void tst_TabDirectorios::openHost() {
    host_ = std::make_unique<Host>();
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    QTRY_VERIFY(!host_->dir1()->isReading() && !host_->file1()->isReading());
}

void tst_TabDirectorios::controlsAsDesigned() {
    Host& h = *host_;
    QLineEdit* field = h.field();
    QVERIFY(field);
    QCOMPARE(field->objectName(), QStringLiteral("txtfields"));
    QCOMPARE(field->property("DataField").toString(), QStringLiteral("ARCHIVO"));
    QVERIFY(field->text().isEmpty());
    QCOMPARE(h.find<QPushButton>("CmdAgregar")->text().remove(QLatin1Char('&')),
             QStringLiteral("Agregar"));
    QCOMPARE(h.find<QPushButton>("CmdBuscarAbrir")->text().remove(QLatin1Char('&')),
             QStringLiteral("Buscar y Agreg."));
    QCOMPARE(h.find<QRadioButton>("OptArchivos")->text(), QStringLiteral("Archivos"));
    QCOMPARE(h.find<QRadioButton>("OptDirectorios")->text(), QStringLiteral("Directorios"));
    QVERIFY(h.find<QRadioButton>("OptArchivos")->isChecked());
    // The folder list opens on the current folder, its subfolders in name order, case-blind.
    QCOMPARE(h.dir1()->path(), root_);
    const QModelIndex current = h.dir1()->currentIndex();
    QCOMPARE(current.data().toString(), QFileInfo(root_).fileName());
    QCOMPARE(h.dir1()->model()->index(current.row() + 1, 0).data().toString(),
             QStringLiteral("docs"));
    QCOMPARE(h.dir1()->model()->index(current.row() + 2, 0).data().toString(),
             QStringLiteral("Fotos"));
    QCOMPARE(h.dir1()->model()->index(0, 0).data().toString(), QStringLiteral("/"));
    QCOMPARE(h.file1()->path(), root_);
}

void tst_TabDirectorios::modeSwitch() {
    Host& h = *host_;
    // Folder mode gives the folder list the taller height and hides the file list, and file mode
    // restores the shorter one.
    QCOMPARE(h.dir1()->height(), 3405 / 15);
    QVERIFY(h.file1()->isVisible());
    click(h.find<QRadioButton>("OptDirectorios"));
    QCOMPARE(h.dir1()->height(), 5400 / 15);
    QVERIFY(!h.file1()->isVisible());
    // The file list gives its place to the folder list: nothing below moves.
    click(h.find<QRadioButton>("OptArchivos"));
    QCOMPARE(h.dir1()->height(), 3405 / 15);
    QVERIFY(h.file1()->isVisible());
    // QRect::bottom() is top + height - 1, so the +1 makes this mean that the file list ends
    // exactly where the taller folder list would end.
    QTRY_COMPARE(h.dir1()->y() + 5400 / 15, h.file1()->geometry().bottom() + 1);
}

void tst_TabDirectorios::browsingFiles() {
    Host& h = *host_;
    h.field()->setText(QStringLiteral("escrito"));
    EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("docs"));
    QCOMPARE(h.dir1()->path(), path(QStringLiteral("docs")));
    // In file mode the folder change leaves the field alone.
    QCOMPARE(h.field()->text(), QStringLiteral("escrito"));
    // docs holds three files (.oculto, a.txt and B.txt) in case-blind order. Its subfolder sub is
    // not listed.
    QTRY_COMPARE(h.file1()->model()->rowCount(), 3);
    QCOMPARE(h.file1()->model()->index(0, 0).data().toString(), QStringLiteral(".oculto"));
    QCOMPARE(h.file1()->model()->index(1, 0).data().toString(), QStringLiteral("a.txt"));
    EditorDriver::clickRow(h.file1(), QStringLiteral("B.txt"));
    QCOMPARE(h.field()->text(), path(QStringLiteral("docs/B.txt")));
    // A second click on the same file puts it back after the operator typed over it.
    h.field()->setText(QStringLiteral("otro"));
    EditorDriver::clickRow(h.file1(), QStringLiteral("B.txt"));
    QCOMPARE(h.field()->text(), path(QStringLiteral("docs/B.txt")));
    // Up the path again through the folder shown open.
    EditorDriver::doubleClickRow(h.dir1(), QFileInfo(root_).fileName());
    QCOMPARE(h.dir1()->path(), root_);
    QTRY_COMPARE(h.file1()->model()->rowCount(), 0);
}

// In folder mode, each double-click writes the opened folder's full path into the field, and the
// file list follows the folder list.
void tst_TabDirectorios::browsingFolders() {
    Host& h = *host_;
    click(h.find<QRadioButton>("OptDirectorios"));
    EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("docs"));
    QCOMPARE(h.field()->text(), path(QStringLiteral("docs")));
    QTRY_VERIFY(!h.dir1()->isReading());
    EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("sub"));
    QCOMPARE(h.field()->text(), path(QStringLiteral("docs/sub")));
    QCOMPARE(h.file1()->path(), path(QStringLiteral("docs/sub")));
}

void tst_TabDirectorios::driveChange() {
    Host& h = *host_;
    // The second drive is shown as its path followed by its label in brackets. Choosing it moves
    // both lists there, and usb holds one file, leer.txt.
    h.drive1()->setDrives({{QStringLiteral("/"), {}, {}, true},
                           {path(QStringLiteral("usb")), QStringLiteral("USB"), {}, true}});
    QCOMPARE(h.drive1()->currentData().toString(), QStringLiteral("/"));
    QCOMPARE(h.drive1()->itemText(1), path(QStringLiteral("usb")) + QStringLiteral(" [USB]"));
    chooseDrive(h.drive1(), path(QStringLiteral("usb")));
    QTRY_COMPARE(h.dir1()->path(), path(QStringLiteral("usb")));
    QTRY_COMPARE(h.file1()->model()->rowCount(), 1);
    QVERIFY(h.field()->text().isEmpty());
    QVERIFY(op_->calls().isEmpty());

    // In folder mode the field follows the folder list to the drive.
    click(h.find<QRadioButton>("OptDirectorios"));
    chooseDrive(h.drive1(), QStringLiteral("/"));
    QTRY_COMPARE(h.dir1()->path(), QStringLiteral("/"));
    QCOMPARE(h.field()->text(), QStringLiteral("/"));
}

void tst_TabDirectorios::unavailableDrive() {
    Host& h = *host_;
    // "sin medio" is never created, so choosing it gives one critical message. The field already
    // holds the folder list's folder instead of "escrito", the lists stay in docs, and the combo
    // returns to "/".
    const QString gone = path(QStringLiteral("sin medio"));
    h.drive1()->setDrives({{QStringLiteral("/"), {}, {}, true}, {gone, {}, {}, true}});
    click(h.find<QRadioButton>("OptDirectorios"));
    EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("docs"));
    QTRY_COMPARE(h.file1()->path(), path(QStringLiteral("docs")));
    h.field()->setText(QStringLiteral("escrito"));

    chooseDrive(h.drive1(), gone);
    QTRY_COMPARE(op_->calls().size(), 1);
    const ScriptedOperator::Call& m = op_->calls().first();
    QCOMPARE(m.text, QStringLiteral("La unidad seleccionada no existe o no esta disponible."));
    QCOMPARE(m.title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(m.icon, Operator::Icon::Critical);
    // The field took the folder list's folder before the move was tried; the lists stay.
    QCOMPARE(h.field()->text(), path(QStringLiteral("docs")));
    QCOMPARE(h.dir1()->path(), path(QStringLiteral("docs")));
    QCOMPARE(h.file1()->path(), path(QStringLiteral("docs")));
    QCOMPARE(h.drive1()->currentData().toString(), QStringLiteral("/"));
}

// Empty or blank text adds nothing and shows no message. Any other text is added exactly as typed,
// blanks and wildcards included, with no check that it exists, as an unticked row.
void tst_TabDirectorios::agregarFiles_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringList();
    QTest::newRow("missing file, as it stands")
        << QStringLiteral(" /no/existe/Informe Final.xls ")
        << QStringList{QStringLiteral(" /no/existe/Informe Final.xls ")};
    QTest::newRow("typed wildcard")
        << QStringLiteral("/datos/*.*") << QStringList{QStringLiteral("/datos/*.*")};
}

void tst_TabDirectorios::agregarFiles() {
    QFETCH(QString, typed);
    QFETCH(QStringList, entries);
    Host& h = *host_;
    QTest::keyClicks(h.field(), typed);
    click(h.find<QPushButton>("CmdAgregar"));
    QCOMPARE(h.entries(), entries);
    QVERIFY(op_->calls().isEmpty());
    if (!entries.isEmpty())
        QCOMPARE(h.list->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

void tst_TabDirectorios::agregarFolderWinsOverTypedText() {
    Host& h = *host_;
    click(h.find<QRadioButton>("OptDirectorios"));
    EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("docs"));
    h.field()->clear();
    QTest::keyClicks(h.field(), QStringLiteral("/otra/cosa"));
    click(h.find<QPushButton>("CmdAgregar"));
    QCOMPARE(h.entries(), QStringList{path(QStringLiteral("docs/*.*"))});
    QVERIFY(SelectionEntries::isFolderText(h.entries().first()));
}

void tst_TabDirectorios::agregarRootFolder() {
    Host& h = *host_;
    click(h.find<QRadioButton>("OptDirectorios"));
    EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("/"));
    QCOMPARE(h.dir1()->path(), QStringLiteral("/"));
    click(h.find<QPushButton>("CmdAgregar"));
    QCOMPARE(h.entries(), QStringList{QStringLiteral("/*.*")});
}

// An empty clicked name means the row of the tree's root folder, and an empty chosen path means
// root_ itself.
void tst_TabDirectorios::agregarFolderOfOneClick_data() {
    QTest::addColumn<QString>("opened"); // a folder opened first with a double-click, or none
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("subfolder of the home folder") << QString() << "docs"
                                                  << "docs";
    QTest::newRow("another subfolder") << QString() << "Fotos"
                                       << "Fotos";
    QTest::newRow("subfolder of an opened folder") << "docs"
                                                   << "sub"
                                                   << "docs/sub";
    // Once usb is open, the root folder's row above it can still be clicked and chosen.
    QTest::newRow("parent shown open") << "usb"
                                       << ""
                                       << "";
}

// One click on a folder chooses it: "Seleccionado :" shows it and "Agregar" adds it, while the
// list stays in the folder it was in.
void tst_TabDirectorios::agregarFolderOfOneClick() {
    QFETCH(QString, opened);
    QFETCH(QString, clicked);
    QFETCH(QString, chosen);
    Host& h = *host_;
    click(h.find<QRadioButton>("OptDirectorios"));
    if (!opened.isEmpty()) {
        EditorDriver::doubleClickRow(h.dir1(), opened);
        QTRY_VERIFY(!h.dir1()->isReading());
    }
    const QString current = h.dir1()->path();
    const QString target = chosen.isEmpty() ? root_ : path(chosen);
    EditorDriver::clickRow(h.dir1(), clicked.isEmpty() ? QFileInfo(root_).fileName() : clicked);
    QCOMPARE(h.field()->text(), target);
    QCOMPARE(h.dir1()->path(), current);
    click(h.find<QPushButton>("CmdAgregar"));
    QCOMPARE(h.entries(), QStringList{target + QStringLiteral("/*.*")});
    QVERIFY(op_->calls().isEmpty());
}

// With nothing queued, the chooser returns empty: one chooseFile call with that filter in open
// mode, FileTitle set, nothing added and the field kept. A queued path is then both added and
// written into the field.
void tst_TabDirectorios::buscarYAgregarFile() {
    Host& h = *host_;
    h.field()->setText(QStringLiteral("antes"));
    click(h.find<QPushButton>("CmdBuscarAbrir"));
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls().first().kind, QStringLiteral("chooseFile"));
    QCOMPARE(op_->calls().first().file.filters,
             QStringList{QStringLiteral("Todos los Archivos (*.*) (*)")});
    QVERIFY(!op_->calls().first().file.save);
    QCOMPARE(clsCommonDialog::instance().FileTitle, QStringLiteral("Seleccione el archivos"));
    QVERIFY(h.entries().isEmpty());
    QCOMPARE(h.field()->text(), QStringLiteral("antes"));

    op_->queueText(path(QStringLiteral("docs/a.txt")));
    click(h.find<QPushButton>("CmdBuscarAbrir"));
    QCOMPARE(h.entries(), QStringList{path(QStringLiteral("docs/a.txt"))});
    QCOMPARE(h.field()->text(), path(QStringLiteral("docs/a.txt")));
}

void tst_TabDirectorios::buscarYAgregarFolder() {
    Host& h = *host_;
    click(h.find<QRadioButton>("OptDirectorios"));
    h.field()->setText(QStringLiteral("antes"));
    click(h.find<QPushButton>("CmdBuscarAbrir"));
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls().first().kind, QStringLiteral("chooseFolder"));
    QVERIFY(h.entries().isEmpty());

    op_->queueText(path(QStringLiteral("Fotos/")));
    click(h.find<QPushButton>("CmdBuscarAbrir"));
    op_->queueText(QStringLiteral("/"));
    click(h.find<QPushButton>("CmdBuscarAbrir"));
    QCOMPARE(h.entries(), (QStringList{path(QStringLiteral("Fotos/*.*")), QStringLiteral("/*.*")}));
    QCOMPARE(h.field()->text(), QStringLiteral("antes"));
}

// The listed text rewrites the part after root_ in upper case, so the duplicate check must ignore
// case for both files and folders.
void tst_TabDirectorios::duplicatesDifferingInCase_data() {
    QTest::addColumn<bool>("folders");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("message");
    QTest::newRow("file") << false << QStringLiteral("DOCS/A.TXT")
                          << QStringLiteral("El Archivo especificado, ya existe!!!");
    QTest::newRow("folder") << true << QStringLiteral("DOCS/*.*")
                            << QStringLiteral("El Directorio especificado, ya existe!!!");
}

void tst_TabDirectorios::duplicatesDifferingInCase() {
    QFETCH(bool, folders);
    QFETCH(QString, listed);
    QFETCH(QString, message);
    Host& h = *host_;
    // Added once through one command...
    if (folders) {
        click(h.find<QRadioButton>("OptDirectorios"));
        op_->queueText(path(QStringLiteral("docs")));
    } else {
        op_->queueText(path(QStringLiteral("docs/a.txt")));
    }
    click(h.find<QPushButton>("CmdBuscarAbrir"));
    QCOMPARE(h.entries().size(), 1);
    // ...then refused through the other, spelt in another case.
    const QString again = root_ + QLatin1Char('/') + listed;
    // The first entry is rewritten in place to the upper-case spelling before the second add
    // through the other command.
    h.list->topLevelItem(0)->setText(0, again);
    if (folders) {
        EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("docs"));
    } else {
        h.field()->clear();
        QTest::keyClicks(h.field(), path(QStringLiteral("docs/a.txt")));
    }
    op_->clear();
    click(h.find<QPushButton>("CmdAgregar"));
    // The refused add leaves the list with only the rewritten entry and shows one critical
    // message.
    QCOMPARE(h.entries(), QStringList{again});
    QCOMPARE(op_->messages().size(), 1);
    QCOMPARE(op_->messages().first().text, message);
    QCOMPARE(op_->messages().first().title, QStringLiteral("Aviso al operador"));
    QCOMPARE(op_->messages().first().icon, Operator::Icon::Critical);
}

// typed chooses between the field with Agregar and a path returned to "Buscar y Agreg.". said is a
// fragment the refusal must contain.
void tst_TabDirectorios::entriesTheFileCannotHold_data() {
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::newRow("quote typed") << false << true << QStringLiteral("informe \"final\".txt")
                                 << QStringLiteral("comillas");
    QTest::newRow("line break chosen")
        << false << false << QStringLiteral("a\nb.txt") << QStringLiteral("salto de línea");
    QTest::newRow("ARC@ typed") << false << true << QStringLiteral("copia ARC@.txt")
                                << QStringLiteral("ARC@");
    QTest::newRow("dir@ folder chosen")
        << true << false << QStringLiteral("viejo dir@") << QStringLiteral("DIR@");
    QTest::newRow("outside Windows-1252")
        << false << false << QStringLiteral("\u65e5\u672c.txt") << QStringLiteral("carácter");
}

void tst_TabDirectorios::entriesTheFileCannotHold() {
    QFETCH(bool, folders);
    QFETCH(bool, typed);
    QFETCH(QString, name);
    QFETCH(QString, said);
    Host& h = *host_;
    const QString full = path(name);
    // Folder rows create the folder on disk before folder mode is chosen.
    if (folders) {
        QVERIFY(QDir().mkpath(full));
        click(h.find<QRadioButton>("OptDirectorios"));
    }
    if (typed) {
        QTest::keyClicks(h.field(), full);
        click(h.find<QPushButton>("CmdAgregar"));
    } else {
        op_->queueText(full);
        click(h.find<QPushButton>("CmdBuscarAbrir"));
    }
    // Each such entry is refused with one critical message and nothing is added.
    QVERIFY(h.entries().isEmpty());
    QCOMPARE(op_->messages().size(), 1);
    QVERIFY2(op_->messages().first().text.contains(said), qPrintable(op_->messages().first().text));
    QCOMPARE(op_->messages().first().title, QStringLiteral("Aviso al operador"));
    QCOMPARE(op_->messages().first().icon, Operator::Icon::Critical);
}

// With an empty list, Eliminar does nothing and asks nothing.
void tst_TabDirectorios::eliminarWithEmptyList() {
    click(host_->eliminar);
    QVERIFY(op_->calls().isEmpty());
}

// One row, neither ticked nor clicked: a critical message, and the row stays.
void tst_TabDirectorios::eliminarWithNoneTicked() {
    Host& h = *host_;
    SelectionEntries::append(h.list, path(QStringLiteral("docs/a.txt")), false);
    click(h.eliminar);
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls().first().text,
             QStringLiteral("No ha seleccionado ningun item de la lista!!"));
    QCOMPARE(op_->calls().first().title, QStringLiteral("Aviso al Operador!!"));
    QCOMPARE(op_->calls().first().icon, Operator::Icon::Critical);
    QCOMPARE(h.entries().size(), 1);
}

void tst_TabDirectorios::eliminarThreeOfFive() {
    Host& h = *host_;
    QStringList five;
    for (const char* e : {"/uno.txt", "/dos/*.*", "/tres.txt", "/cuatro/*.*", "/cinco.txt"}) {
        five << QString::fromLatin1(e);
        // An entry counts as a folder when it ends in "*.*". Ticking rows 1, 2 and 4 leaves rows 0
        // and 3 after a Yes.
        SelectionEntries::append(h.list, five.last(), five.last().endsWith(QStringLiteral("*.*")));
    }
    for (int row : {1, 2, 4})
        tick(h.list, row);

    // No keeps all five entries, Yes removes the ticked ones, and both presses ask the same Yes/No
    // question.
    op_->queueAnswer(Operator::No);
    click(h.eliminar);
    QCOMPARE(h.entries(), five);
    op_->queueAnswer(Operator::Yes);
    click(h.eliminar);
    QCOMPARE(h.entries(), (QStringList{QStringLiteral("/uno.txt"), QStringLiteral("/cuatro/*.*")}));

    QCOMPARE(op_->calls().size(), 2);
    for (const ScriptedOperator::Call& q : op_->calls()) {
        QCOMPARE(q.text, QStringLiteral("¿Realmente desea eliminar la selección?"));
        QCOMPARE(q.title, QStringLiteral("Aviso al operador!!"));
        QCOMPARE(q.icon, Operator::Icon::Question);
        QCOMPARE(q.buttons, Operator::Buttons::YesNo);
    }
}

void tst_TabDirectorios::eliminarHighlightedRow_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("Yes removes the highlighted row")
        << int(Operator::Yes)
        << QStringList{QStringLiteral("/uno.txt"), QStringLiteral("/tres.txt")};
    QTest::newRow("No keeps it") << int(Operator::No)
                                 << QStringList{QStringLiteral("/uno.txt"),
                                                QStringLiteral("/dos/*.*"),
                                                QStringLiteral("/tres.txt")};
}

// With no box ticked, "Eliminar" takes the row the operator clicked on.
void tst_TabDirectorios::eliminarHighlightedRow() {
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    Host& h = *host_;
    for (const char* e : {"/uno.txt", "/dos/*.*", "/tres.txt"})
        SelectionEntries::append(h.list, QString::fromLatin1(e), QByteArray(e).endsWith("*.*"));
    // A click highlights the row without ticking it, so Eliminar falls back to the highlighted row
    // and asks once.
    EditorDriver::clickRow(h.list, QStringLiteral("/dos/*.*"));
    QCOMPARE(h.list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    op_->queueAnswer(answer);
    click(h.eliminar);
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls().first().text, QStringLiteral("¿Realmente desea eliminar la selección?"));
    QCOMPARE(h.entries(), left);
}

void tst_TabDirectorios::selectionStoresAndReadsBack() {
    Host& h = *host_;
    QTest::keyClicks(h.field(), path(QStringLiteral("docs/a.txt")));
    click(h.find<QPushButton>("CmdAgregar"));
    h.field()->clear();
    QTest::keyClicks(h.field(), QStringLiteral("/escrito/a mano/*.*"));
    click(h.find<QPushButton>("CmdAgregar"));
    click(h.find<QRadioButton>("OptDirectorios"));
    EditorDriver::doubleClickRow(h.dir1(), QStringLiteral("Fotos"));
    click(h.find<QPushButton>("CmdAgregar"));

    // write is given only the row texts. The first flag read back is true for the file and false
    // for both "*.*" paths.
    QVERIFY(SelectionList::write(QStringLiteral("Mi copia"), h.entries()));
    const QList<SelectionList::Entry> read = SelectionList::read(QStringLiteral("Mi copia"));
    // A typed path ending in "*.*" was listed as a file and comes back as a folder.
    const QList<SelectionList::Entry> expected{{true, path(QStringLiteral("docs/a.txt"))},
                                               {false, QStringLiteral("/escrito/a mano/*.*")},
                                               {false, path(QStringLiteral("Fotos/*.*"))}};
    QCOMPARE(read, expected);
}

// QTEST_MAIN provides main with a full application object. The moc include follows because the
// Q_OBJECT class is declared in this source.
QTEST_MAIN(tst_TabDirectorios)
#include "tst_TabDirectorios.moc"
