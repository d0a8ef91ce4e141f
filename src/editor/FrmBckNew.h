#pragma once

#include "editor/model/EditorState.h"

#include <QDialog>

#include <functional>

namespace Ui {
class FrmBckNew;
class TabPropiedades;
class TabPeriodicidad;
class TabOtros;
} // namespace Ui

// The definition editor, "Propiedades de la definición": creates or changes one definition,
// checks it and saves it. Each opening is a new window that starts from its Load state.
class FrmBckNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmBckNew(QWidget* parent = nullptr);
    ~FrmBckNew() override;

    // Raised by loading, so that choosing the FTP destination from a header file does not open
    // the FTP panel; lowered whenever "Servidor FTP" is chosen. Kept from one opening to the
    // next, as the editor of the original exists once.
    static bool MuestraFTP;

    // Fills the editor from the definition's header and selection list files.
    void Asignar_Datos(const QString& nombre);
    // The check before saving; false (with the flag raised) when a message was shown.
    bool Datosvalidos();
    // Writes the header and selection list files and has the script and tasks rebuilt. False
    // when the definition's files were not written (refused, or Abort), so the editor stays
    // open with what the operator typed.
    bool GrabarDefinicion();
    // Resets the editor after a save.
    void LimpiarFormulario();

    // True once a definition was saved through this window: the main window refreshes its list.
    bool guardado() const { return guardado_; }
    bool validacionFallida() const { return validacionFallida_; }

    // The editor's contents as a plain value, and back.
    EditorState state();
    void showState(const EditorState& state);

signals:
    // "Servidor FTP" was chosen, by the operator or by loading; the panel opens when asked to.
    void ftpElegido(bool abrirPanel);
    // "Configuración FTP" was pressed.
    void abrirPanelFtp();

private:
    void setUpForms();
    // The "Directorios" tab and the FTP panel fill their places here.
    void setUpOtherPages();
    void connectRules();
    void loadEvent();
    void applyRule(const std::function<void(EditorState&)>& rule);
    void chooseFtp(EditorState& state);
    QString cloudFolder(EditorState::Kind kind) const;
    void focusTimeField(const QString& field, bool focus);
    void CmdGuardar_Click();

    Ui::FrmBckNew* ui;
    Ui::TabPropiedades* propiedades_;
    Ui::TabPeriodicidad* periodicidad_;
    Ui::TabOtros* otros_;
    bool validacionFallida_ = false;
    bool guardado_ = false;
};
