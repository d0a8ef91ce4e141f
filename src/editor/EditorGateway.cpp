#include "editor/EditorGateway.h"

// Placeholder until the editor window lands: the calls link and do nothing.
namespace EditorGateway {

bool abrirNueva(QWidget*) {
    return false;
}

bool ValidaCampo(QLineEdit*) {
    return false;
}

} // namespace EditorGateway
