#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

namespace Ui {
class TabDirectorios;
}

// The tab "Directorios" of the definition editor: browsing the disks, "Seleccionado :",
// "Agregar" and "Buscar y Agreg.", in file or folder mode. The entries it chooses go out
// through entryWanted(); the editor keeps the selection list and judges each entry.
class TabDirectorios : public QObject {
    Q_OBJECT
public:
    // Builds the tab's controls into the empty tab page.
    explicit TabDirectorios(QWidget* page);
    ~TabDirectorios() override;

    // Empties "Seleccionado :".
    void clear();

    // The folder list's heights, in pixels, with and without the file list below it.
    static constexpr int kFolderListHeightFiles = 3405 / 15;
    static constexpr int kFolderListHeightFolders = 5400 / 15;

signals:
    // An entry chosen for the selection list: a file path as it stands, or (`folder`) a folder
    // path ending in "*.*".
    void entryWanted(const QString& text, bool folder);

private:
    bool folderMode() const;
    void setFolderMode(bool folders);
    QLineEdit* selected() const;

    void onDriveChanged();
    void onDriveRefused();
    void onFolderChanged();
    void onFolderHighlighted();
    void onFileClicked();
    void add();
    void browseAndAdd();
    void wantFolder(const QString& folder);

    Ui::TabDirectorios* ui;
    QWidget* page_;
};
