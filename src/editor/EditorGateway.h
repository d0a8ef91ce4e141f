#pragma once

class QLineEdit;
class QString;
class QWidget;

// How the main window opens the definition editor. Both calls return when the editor has
// been closed, true when a definition was saved: the caller then refreshes its list. `saved`,
// when given, receives the name the definition was last saved under, so the caller can choose
// it in the list.
namespace EditorGateway {

// Opens the editor empty, for a new definition, modal above the parent.
bool abrirNueva(QWidget* parent, QString* saved = nullptr);

// ValidaCampo: the main window's name field names a definition. An empty (trimmed) name
// shows "Debe informar el campo"; a definition whose header file is gone shows "Los archivos
// de la definición seleccionada han sido eliminados"; otherwise the editor opens with it
// loaded (Asignar_Datos), modal above the field's window.
bool ValidaCampo(QLineEdit* campo, QString* saved = nullptr);

} // namespace EditorGateway
