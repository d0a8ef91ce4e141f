#include "editor/EditorGateway.h"

// Placeholder until the editor window lands: the calls link and do nothing.
namespace EditorGateway {

void abrirNueva(QWidget*) {}

void ValidaCampo(QLineEdit*) {}

} // namespace EditorGateway
