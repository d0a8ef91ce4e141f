#pragma once

#include <QString>

#include <optional>

// Which definition a file stem belongs to. The script, its auxiliary files and the scheduled
// tasks carry the stem (spaces as "_"), not the name, so two names may share them, and a
// script or a report request ("@/STEM") names its definition by stem alone.
//
// The rule: every header file in Datos (DefinitionFiles::nameOfHeader gives its NAME; hidden
// files too) is a definition, and it claims two stems: that of NAME, because its files open
// under NAME, and that of the name on its "NOMBRE:" line, because the list shows it under that
// name and copy, delete and the editor act on it under that name. When the two names disagree
// the definition answers to both; a header that cannot be read still claims the stem of NAME.
// Stems are compared without regard to case, as file names are. Header files are taken in the
// list's order (their names, letter case ignored), and the first that claims a stem owns it.
struct StemOwner {
    QString nombre; // NAME: the name its files open under
    QString listed; // the name on its "NOMBRE:" line, as the list shows it; else NAME

    // The definition that owns `stem`, passing over the header files of `except` (by either of
    // their names, letter case ignored): a definition never stands in its own way.
    static std::optional<StemOwner> of(const QString& stem, const QString& except = QString());

    // The definition a stem handed on by a script means (the scheduled script, the report
    // request "@/STEM"): the definition of that very name when its header file exists,
    // else the owner of the stem, else `stem` itself.
    static QString definitionOf(const QString& stem);
};
