#include "editor/pages/TabDirectorios.h"

#include "catalogue/SelectionList.h"
#include "editor/SelectionEntries.h"
#include "ui_TabDirectorios.h"
#include "util/ActualizarListaNew.h"
#include "util/ControlArray.h"
#include "util/FormUtilidades.h"
#include "util/Operator.h"
#include "util/SeleccionaDirectorio.h"
#include "util/Utilidades.h"
#include "util/clsCommonDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kFields = QStringLiteral("txtfields");
const QString kAll = QStringLiteral("*.*");

} // namespace

TabDirectorios::TabDirectorios(QWidget* page, QWidget* editor)
    : QObject(page), ui(new Ui::TabDirectorios), editor_(editor),
      list_(editor->findChild<QTreeWidget*>(QStringLiteral("LstDirectorio2"))),
      eliminar_(editor->findChild<QPushButton*>(QStringLiteral("CmdElimina"))) {
    ui->setupUi(page);
    ControlArray::adopt(page, kFields);

    connect(ui->OptArchivos, &QRadioButton::clicked, this, [this] { setFolderMode(false); });
    connect(ui->OptDirectorios, &QRadioButton::clicked, this, [this] { setFolderMode(true); });
    connect(ui->Drive1, &DriveList::changed, this, &TabDirectorios::onDriveChanged);
    connect(ui->Dir1, &FolderList::refused, this, &TabDirectorios::onDriveRefused);
    connect(ui->Dir1, &FolderList::changed, this, &TabDirectorios::onFolderChanged);
    connect(ui->File1, &FileList::fileClicked, this, &TabDirectorios::onFileClicked);
    connect(ui->CmdAgregar, &QPushButton::clicked, this, &TabDirectorios::agregar);
    connect(ui->CmdBuscarAbrir, &QPushButton::clicked, this, &TabDirectorios::buscarYAgregar);
    if (eliminar_)
        connect(eliminar_, &QPushButton::clicked, this, &TabDirectorios::eliminar);

    setFolderMode(false);
    // The folder list opens on the program's current folder, as a folder list box does.
    ui->Dir1->setPath(QDir::currentPath());
}

TabDirectorios::~TabDirectorios() {
    delete ui;
}

bool TabDirectorios::folderMode() const {
    return ui->OptDirectorios->isChecked();
}

void TabDirectorios::setFolderMode(bool folders) {
    const int height = folders ? kFolderListHeightFolders : kFolderListHeightFiles;
    ui->Dir1->setFixedHeight(height);
    ui->File1->setVisible(!folders);
}

QLineEdit* TabDirectorios::seleccionado() const {
    return CampoTexto(editor_, QStringLiteral("Archivo"), kFields);
}

void TabDirectorios::onDriveChanged() {
    if (folderMode())
        seleccionado()->setText(ui->Dir1->path());
    ui->Dir1->tryPath(ui->Drive1->drive());
}

void TabDirectorios::onDriveRefused() {
    Operator::current().message(
        QStringLiteral("La unidad seleccionada no existe o no esta disponible."),
        QStringLiteral("Aviso al Operador"), Operator::Icon::Critical, Operator::Buttons::Ok);
    ui->Drive1->showDriveOf(ui->Dir1->path());
}

void TabDirectorios::onFolderChanged() {
    ui->File1->setPath(ui->Dir1->path());
    ui->Drive1->showDriveOf(ui->Dir1->path());
    if (folderMode())
        seleccionado()->setText(ui->Dir1->path());
}

void TabDirectorios::onFileClicked() {
    seleccionado()->setText(AgregaBarra(ui->File1->path()) + ui->File1->fileName());
}

void TabDirectorios::agregar() {
    if (!folderMode()) {
        const QString entry = seleccionado()->text();
        if (entry.trimmed().isEmpty())
            return;
        add(entry, false);
        return;
    }
    const QString folder = ui->Dir1->path();
    if (folder.isEmpty())
        return;
    add(AgregaBarra(folder) + kAll, true);
}

void TabDirectorios::buscarYAgregar() {
    if (!folderMode()) {
        clsCommonDialog& dialog = clsCommonDialog::instance();
        dialog.Filter = QStringLiteral("Todos los Archivos (*.*)|*.*");
        dialog.FileTitle = QStringLiteral("Seleccione el archivos");
        dialog.ShowOpen();
        if (dialog.Cancelled || dialog.Filename.trimmed().isEmpty())
            return;
        seleccionado()->setText(dialog.Filename);
        add(dialog.Filename, false);
        return;
    }
    const QString folder = SeleccionaDirectorio(editor_);
    if (folder.isEmpty())
        return;
    add(AgregaBarra(folder) + kAll, true);
}

void TabDirectorios::add(const QString& entry, bool folder) {
    if (!list_)
        return;
    // An entry the selection list file could not hold is refused now, not at saving time,
    // while the operator still sees where it came from.
    const QString problem = SelectionList::problem({entry});
    if (!problem.isEmpty()) {
        Operator::current().message(problem, QStringLiteral("Aviso al operador"),
                                    Operator::Icon::Critical, Operator::Buttons::Ok);
        return;
    }
    if (ActualizarListaNew(entry, list_) >= 0) {
        Operator::current().message(
            folder ? QStringLiteral("El Directorio especificado, ya existe!!!")
                   : QStringLiteral("El Archivo especificado, ya existe!!!"),
            QStringLiteral("Aviso al operador"), Operator::Icon::Critical, Operator::Buttons::Ok);
        return;
    }
    SelectionEntries::append(list_, entry, folder);
}

void TabDirectorios::eliminar() {
    if (!list_ || list_->topLevelItemCount() == 0)
        return;
    const auto firstTicked = [this]() -> QTreeWidgetItem* {
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            if (list_->topLevelItem(i)->checkState(0) == Qt::Checked)
                return list_->topLevelItem(i);
        return nullptr;
    };
    if (!firstTicked()) {
        Operator::current().message(QStringLiteral("No ha seleccionado ningun item de la lista!!"),
                                    QStringLiteral("Aviso al Operador!!"), Operator::Icon::Critical,
                                    Operator::Buttons::Ok);
        return;
    }
    if (Operator::current().message(QStringLiteral("¿Realmente desea eliminar la selección?"),
                                    QStringLiteral("Aviso al operador!!"), Operator::Icon::Question,
                                    Operator::Buttons::YesNo) != Operator::Yes)
        return;
    while (QTreeWidgetItem* item = firstTicked())
        delete item;
}
