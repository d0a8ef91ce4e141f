#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace Ui {
class TabDirectorios;
}

// The tab "Directorios" of the definition editor: browsing the disks, "Seleccionado :",
// "Agregar" and "Buscar y Agreg.", in file or folder mode, and the button "Eliminar" under the
// editor's selection list (LstDirectorio2), which the tab fills.
class TabDirectorios : public QObject {
    Q_OBJECT
public:
    // Builds the tab's controls into the empty tab page and finds LstDirectorio2 and
    // CmdElimina in the editor.
    TabDirectorios(QWidget* page, QWidget* editor);
    ~TabDirectorios() override;

    // The folder list's heights, in pixels, with and without the file list below it.
    static constexpr int kFolderListHeightFiles = 3405 / 15;
    static constexpr int kFolderListHeightFolders = 5400 / 15;

private:
    bool folderMode() const;
    void setFolderMode(bool folders);
    QLineEdit* seleccionado() const;

    void onDriveChanged();
    void onDriveRefused();
    void onFolderChanged();
    void onFileClicked();
    void agregar();
    void buscarYAgregar();
    void eliminar();
    void add(const QString& entry, bool folder);

    Ui::TabDirectorios* ui;
    QWidget* editor_;
    QTreeWidget* list_;
    QPushButton* eliminar_;
};
