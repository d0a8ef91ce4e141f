/*
 * Finds which definition owns a file stem by walking the header files of Datos in one fixed,
 * sorted order. headerNames gives each header's NAME, listedName reads the name on its "NOMBRE:"
 * line, and `of` tests both names against the stem, so the first header that claims it wins.
 * `definitionOf` first tries a header of exactly that name and scans only when none exists.
 */
#include "catalogue/StemOwner.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/ObtieneDato.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasStem(const QString& nombre, const QString& stem) {
    return sameText(DefinitionFiles::stemOf(nombre), stem);
}

// The names of the header files, in the list's order: letter case ignored, the exact name
// settling names that differ only in case.
QStringList headerNames() {
    const QDir datos(PathResolver::resolve(ProgramFolder::datos()));
    QStringList names;
    for (const QString& file : datos.entryList(QDir::Files | QDir::Hidden)) {
        const QString nombre = DefinitionFiles::nameOfHeader(file);
        if (!nombre.isNull())
            names << nombre;
    }
    // Letter case is ignored first, so "abc" sorts before "Abd". The exact compare breaks ties
    // between names that differ only in case, so the order never depends on the listing: "ABC"
    // sorts before "abc" because uppercase letters have lower codes.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QString listedName(const QString& nombre) {
    try {
        // An empty "NOMBRE:" line, or a header that throws CatalogueError, falls back on NAME, so
        // that header still claims the stem of NAME.
        const QString listed = ObtieneDato(nombre, QStringLiteral("NOMBRE"));
        return listed.isEmpty() ? nombre : listed;
    } catch (const CatalogueError&) {
        return nombre;
    }
}

} // namespace

std::optional<StemOwner> StemOwner::of(const QString& stem, const QString& except) {
    for (const QString& nombre : headerNames()) {
        const QString listed = listedName(nombre);
        // `except` is matched against both names, so a definition renamed on its "NOMBRE:" line is
        // passed over under either name.
        if (!except.isEmpty() && (sameText(nombre, except) || sameText(listed, except)))
            continue;
        if (hasStem(nombre, stem) || hasStem(listed, stem))
            return StemOwner{nombre, listed};
    }
    return std::nullopt;
}

QString StemOwner::definitionOf(const QString& stem) {
    // An empty stem comes back unchanged without any scan. A header of exactly that name wins over
    // any other header that claims the same stem.
    if (stem.isEmpty() || QFileInfo(PathResolver::resolve(DefinitionFiles(stem).header())).isFile())
        return stem;
    const std::optional<StemOwner> owner = of(stem);
    return owner ? owner->nombre : stem;
}
