#pragma once

#include "catalogue/DefinitionFiles.h"

// The catalogue files of a definition one path at a time, for the editor's form, which reads
// them by name; DefinitionFiles names every file of a definition.
namespace CataloguePaths {
inline QString header(const QString& nombre) {
    return DefinitionFiles(nombre).header();
}
inline QString selection(const QString& nombre) {
    return DefinitionFiles(nombre).selection();
}
} // namespace CataloguePaths
