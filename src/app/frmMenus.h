#pragma once

#include <QMainWindow>
#include <QString>

class QMenu;
namespace Ui {
class frmMenus;
}

// Holder of the definition list's pop-up menu. The form is created but never shown; its menu
// is shown on its own, and the item chosen is left in pRespuesta for the caller to read.
class frmMenus : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMenus(QWidget* parent = nullptr);
    ~frmMenus() override;

    // "Ejecutar", "Propiedades", "Eliminar", or empty ("Cancelar", or no choice yet).
    QString pRespuesta;

    QMenu* MNU_Emergente_I() const;

private:
    Ui::frmMenus* ui;
};
