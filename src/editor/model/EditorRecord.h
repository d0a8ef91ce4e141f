#pragma once

#include "catalogue/Definicion.h"
#include "editor/model/EditorState.h"

#include <QStringList>

// What saving makes of the editor's state: the header record with its values exactly as they
// stand in the fields (untrimmed), and the selection entries in list order.
namespace EditorRecord {

Definicion toDefinicion(const EditorState& state);
QStringList selection(const EditorState& state);

// Empty when the state can be stored, else a message that names the field at fault: a name
// unfit for file names, or a value that the definition files would store damaged.
QString problem(const EditorState& state);

// Empty unless another stored definition, of a different name, has the same file stem (spaces
// as "_"): both would share one command script and one set of scheduled tasks.
QString stemClash(const QString& nombre);

} // namespace EditorRecord
