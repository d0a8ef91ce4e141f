/*
 * Builds the pop-up menu's form from its designer file and connects each item so that triggering
 * it stores a fixed text in pRespuesta, with Cancelar storing an empty one.
 */
#include "app/frmMenus.h"

#include "ui_frmMenus.h"

frmMenus::frmMenus(QWidget* parent) : QMainWindow(parent), ui(new Ui::frmMenus) {
    ui->setupUi(this);
    // Each connection captures its own text, and the last item triggered overwrites any earlier
    // answer.
    const auto answer = [this](QAction* item, const QString& text) {
        connect(item, &QAction::triggered, this, [this, text] { pRespuesta = text; });
    };
    answer(ui->MNU_Ejecutar, QStringLiteral("Ejecutar"));
    answer(ui->MNU_Propiedades, QStringLiteral("Propiedades"));
    answer(ui->MNU_Eliminar, QStringLiteral("Eliminar"));
    answer(ui->MNU_Cancelar, QString());
}

frmMenus::~frmMenus() {
    delete ui;
}

QMenu* frmMenus::MNU_Emergente_I() const {
    return ui->MNU_Emergente_I;
}
