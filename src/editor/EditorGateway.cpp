#include "editor/EditorGateway.h"

#include "catalogue/DefinitionFiles.h"
#include "editor/FrmBckNew.h"
#include "util/ExisteArchivo.h"
#include "util/Operator.h"

#include <QLineEdit>

namespace {

void aviso(const QString& text) {
    Operator::current().message(text, QStringLiteral("Aviso al operador..."),
                                Operator::Icon::Information, Operator::Buttons::Ok);
}

} // namespace

namespace EditorGateway {

bool abrirNueva(QWidget* parent, QString* saved) {
    FrmBckNew editor(parent);
    editor.exec();
    if (saved)
        *saved = editor.savedName();
    return editor.guardado();
}

bool ValidaCampo(QLineEdit* campo, QString* saved) {
    // The name as typed when a definition has exactly that name (an old one with blanks at
    // either end, chosen in the list); else without the blanks, as it is usually meant.
    QString nombre = campo->text();
    if (nombre.trimmed().size() != nombre.size() &&
        !ExisteArchivo(DefinitionFiles(nombre).header()))
        nombre = nombre.trimmed();
    if (nombre.isEmpty()) {
        aviso(QStringLiteral("Debe informar el campo"));
        return false;
    }
    if (!ExisteArchivo(DefinitionFiles(nombre).header())) {
        aviso(QStringLiteral("Los archivos de la definición seleccionada han sido eliminados"));
        return false;
    }
    FrmBckNew editor(campo->window());
    editor.Asignar_Datos(nombre);
    editor.exec();
    if (saved)
        *saved = editor.savedName();
    return editor.guardado();
}

} // namespace EditorGateway
