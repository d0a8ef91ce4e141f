/*
 * Wires the tab's drive list, folder list and file list together and turns what the operator picks
 * into entryWanted() signals. A drive change asks the folder list to try the drive. Success comes
 * back through changed(), which moves the file list and the drive list. A refusal puts the drive
 * list back on the folder still shown. In folder mode the field shows the highlighted or current
 * folder, and the file list is hidden.
 */
#include "editor/pages/TabDirectorios.h"

#include "ui_TabDirectorios.h"
#include "util/Operator.h"
#include "util/SeleccionaDirectorio.h"
#include "util/Utilidades.h"
#include "util/clsCommonDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

TabDirectorios::TabDirectorios(QWidget* page)
    : QObject(page), ui(new Ui::TabDirectorios), page_(page) {
    ui->setupUi(page);

    connect(ui->OptArchivos, &QRadioButton::clicked, this, [this] { setFolderMode(false); });
    connect(ui->OptDirectorios, &QRadioButton::clicked, this, [this] { setFolderMode(true); });
    connect(ui->Drive1, &DriveList::changed, this, &TabDirectorios::onDriveChanged);
    connect(ui->Dir1, &FolderList::refused, this, &TabDirectorios::onDriveRefused);
    connect(ui->Dir1, &FolderList::changed, this, &TabDirectorios::onFolderChanged);
    connect(ui->Dir1, &FolderList::highlighted, this, &TabDirectorios::onFolderHighlighted);
    connect(ui->File1, &FileList::fileClicked, this, &TabDirectorios::onFileClicked);
    connect(ui->CmdAgregar, &QPushButton::clicked, this, &TabDirectorios::add);
    connect(ui->CmdBuscarAbrir, &QPushButton::clicked, this, &TabDirectorios::browseAndAdd);

    // Sets the folder list height and the file list visibility for file mode before any radio
    // button is clicked.
    setFolderMode(false);
    // The folder list opens on the user's home folder: the program's current folder is
    // wherever it was started from (a build folder, "/" from a menu), rarely what is saved.
    ui->Dir1->setPath(QDir::homePath());
}

TabDirectorios::~TabDirectorios() {
    delete ui;
}

void TabDirectorios::clear() {
    selected()->clear();
}

bool TabDirectorios::folderMode() const {
    return ui->OptDirectorios->isChecked();
}

void TabDirectorios::setFolderMode(bool folders) {
    const int height = folders ? kFolderListHeightFolders : kFolderListHeightFiles;
    ui->Dir1->setFixedHeight(height);
    ui->File1->setVisible(!folders);
}

QLineEdit* TabDirectorios::selected() const {
    return ui->txtfields_0; // ARCHIVO
}

// In folder mode the field takes the folder still shown. It moves to the new drive only if the
// read succeeds and changed() follows.
void TabDirectorios::onDriveChanged() {
    if (folderMode())
        selected()->setText(ui->Dir1->path());
    ui->Dir1->tryPath(ui->Drive1->drive());
}

void TabDirectorios::onDriveRefused() {
    Operator::current().message(
        QStringLiteral("La unidad seleccionada no existe o no esta disponible."),
        QStringLiteral("Aviso al Operador"), Operator::Icon::Critical, Operator::Buttons::Ok);
    // The folder list has not moved, so the drive list goes back to the drive of the folder still
    // shown.
    ui->Drive1->showDriveOf(ui->Dir1->path());
}

void TabDirectorios::onFolderChanged() {
    ui->File1->setPath(ui->Dir1->path());
    ui->Drive1->showDriveOf(ui->Dir1->path());
    if (folderMode())
        selected()->setText(ui->Dir1->path());
}

// In folder mode one click chooses the folder "Agregar" adds; a double-click still opens it.
void TabDirectorios::onFolderHighlighted() {
    if (folderMode())
        selected()->setText(ui->Dir1->chosenPath());
}

void TabDirectorios::onFileClicked() {
    selected()->setText(AgregaBarra(ui->File1->path()) + ui->File1->fileName());
}

void TabDirectorios::add() {
    if (!folderMode()) {
        const QString entry = selected()->text();
        // A blank field adds nothing. Any other text goes out as it stands, even if it was typed
        // by hand.
        if (entry.trimmed().isEmpty())
            return;
        emit entryWanted(entry, false);
        return;
    }
    wantFolder(ui->Dir1->chosenPath());
}

void TabDirectorios::browseAndAdd() {
    if (!folderMode()) {
        clsCommonDialog& dialog = clsCommonDialog::instance();
        dialog.Filter = QStringLiteral("Todos los Archivos (*.*)|*.*");
        dialog.FileTitle = QStringLiteral("Seleccione el archivos");
        dialog.ShowOpen();
        // A cancelled dialog or an empty file name adds nothing.
        if (dialog.Cancelled || dialog.Filename.trimmed().isEmpty())
            return;
        selected()->setText(dialog.Filename);
        emit entryWanted(dialog.Filename, false);
        return;
    }
    wantFolder(SeleccionaDirectorio(page_));
}

void TabDirectorios::wantFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    // Every folder entry goes out as the folder joined through AgregaBarra with "*.*", with the
    // folder flag set.
    emit entryWanted(AgregaBarra(folder) + QStringLiteral("*.*"), true);
}
