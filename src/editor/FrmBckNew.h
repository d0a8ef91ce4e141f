#pragma once

#include "editor/model/EditorState.h"

#include <QDialog>

class QKeyEvent;

#include <functional>

class PanelFTP;
class TabDirectorios;

namespace Ui {
class FrmBckNew;
class TabPropiedades;
class TabPeriodicidad;
class TabOtros;
} // namespace Ui

// The definition editor, "Propiedades de la definición": creates or changes one definition,
// checks it and saves it. Each opening is a new window that starts from its Load state.
//
// The only object that touches the editor's widgets: every rule reads the whole edit back
// (readForms), changes it as an EditorState and shows it (setForms). Its pages, the tab
// "Directorios" and the FTP panel, hold their own controls and speak to it through signals.
class FrmBckNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmBckNew(QWidget* parent = nullptr);
    ~FrmBckNew() override;

    // Fills the editor from the definition's header and selection list files.
    void Asignar_Datos(const QString& nombre);
    // The check before saving; false when a message was shown.
    bool Datosvalidos();
    // Writes the header and selection list files and has the script and tasks rebuilt. False
    // when the definition's files were not written (refused, or Abort), so the editor stays
    // open with what the operator typed.
    bool GrabarDefinicion();
    // Resets the editor after a save.
    void LimpiarFormulario();

    // True once a definition was saved through this window: the main window refreshes its list.
    bool guardado() const { return guardado_; }
    // The name of the definition last saved through this window, for the main window to choose
    // it in the list; empty while none was.
    const QString& savedName() const { return savedName_; }

    // The editor's whole edit read back from its controls and pages, and shown in them.
    EditorState readForms();
    void setForms(const EditorState& state);

    // Cancelar, Escape and the close box: an edit with changes is only thrown away once the
    // operator says so; an untouched one closes at once.
    void reject() override;

protected:
    // Enter in a field does not save: only "Guardar" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What counts as the operator's edit: the window's caption and the entry about to be
    // added are not part of the definition.
    EditorState editOnly();
    // True when the definition would save with nothing to copy or nowhere to copy it to and
    // the operator did not want it so.
    bool emptyBackupRefused();
    void setUpForms();
    // The "Directorios" tab and the FTP panel fill their places here.
    void setUpOtherPages();
    void connectRules();
    void connectPages();
    void loadEvent();
    void applyRule(const std::function<void(EditorState&)>& rule);
    void focusTimeField(const QString& field, bool focus);
    void addEntry(const QString& text, bool folder);
    void removeCheckedEntries();
    void CmdGuardar_Click();

    Ui::FrmBckNew* ui;
    Ui::TabPropiedades* propiedades_;
    Ui::TabPeriodicidad* periodicidad_;
    Ui::TabOtros* otros_;
    TabDirectorios* directorios_ = nullptr;
    PanelFTP* panel_ = nullptr;
    bool guardado_ = false;
    QString savedName_;
    EditorState pristine_; // the edit as opened
};
