#pragma once

#include "editor/model/EditorState.h"
#include "util/Operator.h"

// The check before saving (Datosvalidos): an FTP destination needs its server, user and
// password; a definition that sends reports needs an e-mail account; a scheduled one needs
// times the task scheduler can take (HH:MM or HH:MM:SS, an empty one being noon); a
// "Formato RAR" archive name must not be one an automatic name can take (ArchiveNameRule).
// Only the first problem is told.
namespace EditorValidation {

struct Problem {
    QString text; // empty: the contents may be saved
    Operator::Icon icon = Operator::Icon::None;
};

Problem check(const EditorState& state);

// The title of every message of the check.
inline const QString kTitle = QStringLiteral("Aviso al Operador");

} // namespace EditorValidation
