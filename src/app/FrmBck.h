#pragma once

#include "run/RunProgress.h"

#include <QDialog>
#include <QString>

class QTreeWidget;
class QAction;
class CatalogueWatcher;
class QLabel;
class QLineEdit;
class FrmProgreso;
class MainCommands;
class QProgressBar;
class QToolBar;
namespace Ui {
class FrmBck;
}

// The main window: toolbar, definition list and the progress strip of a run.
class FrmBck : public QDialog, public RunProgress {
    Q_OBJECT
public:
    explicit FrmBck(QWidget* parent = nullptr);
    ~FrmBck() override;

    // The one main window of the program, for the parts that read its public values.
    static FrmBck* instance();

    // Local folders of the cloud clients, exactly as read or set (no separator added).
    QString RutaGDrive;
    QString RutaDropBox;

    // Resets the window: the four columns, an empty list, empty fields, then the list filled.
    // The order chosen by a header click survives the reset.
    void InicializaPantalla();
    // Fills the definition list again from the files in Datos.
    void LlenarListVW();
    // Gives each toolbar button its picture.
    void setToolbarPictures();
    // Centres the window on its screen.
    void centre();

    // The action at one of the toolbar's twelve positions, numbered from 1 in display order;
    // the separators at 4, 7 and 10 included.
    QAction* toolbarAction(int position) const;
    // Ends the program at once, without a question.
    void Salir();

    QTreeWidget* list() const;
    QLabel* statusLabel() const;
    QProgressBar* progressBar() const;
    QToolBar* toolbar() const;
    // A run's progress, in the status strip.
    void showRunText(const QString& text) override;
    void setRunValue(int value) override;
    void showCommandProgress(const CommandProgress& progress) override;
    bool stopWanted() override;
    // The window of the run under way, which takes the commands' reports and the stop; null
    // between runs.
    void setRunWindow(FrmProgreso* window) { runWindow_ = window; }
    // The status strip no longer tells of a run of a definition that is gone.
    void forgetRunOf(const QString& nombre);
    // The hidden definition-name field (the member of txtfields whose DataField is NOMBRE).
    QLineEdit* definitionNameEdit() const;
    QString definitionNameField() const;
    void setDefinitionNameField(const QString& name);
    // Makes `nombre` the chosen definition: its row is selected now if it is listed, and
    // whenever it comes back in a refill. An empty name changes nothing.
    void chooseDefinition(const QString& nombre);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Keyboard shortcuts for the commands, named in their tips, and a Tab order that reaches
    // every command.
    void giveCommandsKeys();
    // The definition the operator chose is chosen again when its row comes back in a refill.
    void keepChosenDefinition();
    // The list and the status strip take the room of a larger window.
    void growWithTheWindow();
    // The catalogue changed on disk (a run made elsewhere): the list is filled again, keeping
    // the chosen row, the order and the scrolling, once the window is idle.
    void followCatalogue();

    Ui::FrmBck* ui;
    MainCommands* commands_;
    QString chosen_; // the name of the definition last chosen in the list
    FrmProgreso* runWindow_ = nullptr;
    CatalogueWatcher* watcher_ = nullptr;
};
