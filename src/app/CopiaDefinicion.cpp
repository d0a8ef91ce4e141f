#include "app/CopiaDefinicion.h"

#include "catalogue/CatalogueValue.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/SideFiles.h"
#include "catalogue/StemOwner.h"
#include "util/KeyedLine.h"
#include "util/LineFile.h"
#include "util/Operator.h"
#include "util/PathResolver.h"
#include "util/RetryStep.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kTitle = QStringLiteral("Aviso al Operador");

void refuse(const QString& text) {
    Operator::current().message(text, kTitle, Operator::Icon::Critical, Operator::Buttons::Ok);
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Why the new name cannot be used, or an empty text.
QString nameRefusal(const QString& cual, const QString& nuevo) {
    const QString problem = CatalogueValue::newNameProblem(nuevo);
    if (!problem.isEmpty())
        return problem;
    if (sameText(nuevo, cual))
        return QStringLiteral("El nuevo nombre debe ser distinto del nombre de la definición "
                              "que se copia.");
    // The source itself is one of the definitions whose stem the copy may not take.
    const QString stem = DefinitionFiles::stemOf(nuevo);
    const std::optional<StemOwner> owner = StemOwner::of(stem, nuevo);
    if (owner)
        return QStringLiteral("El nombre «%1» no se puede usar: la definición «%2» ya usa "
                              "el nombre de archivo «%3» para su script y sus tareas "
                              "programadas.")
            .arg(nuevo, owner->listed, stem);
    return {};
}

bool isFile(const QString& path) {
    return QFileInfo(PathResolver::resolve(path)).isFile();
}

// A line goes out plain, as the copy has always written it, unless reading the plain form
// back would give another value (a comma cuts it, blanks at its ends are dropped): then it is
// quoted so that no value is cut.
void writeHeaderLine(LineFile::Writer* writer, const QString& line) {
    if (LineFile::parseFields(line) == QStringList{line} || line.contains(QLatin1Char('"')))
        writer->plain(line);
    else
        writer->quoted(line);
}

bool copyHeader(const QString& cual, const QString& nuevo, QString* error) {
    QStringList lines;
    if (!LineFile::readFields(DefinitionFiles(cual).header(), &lines, error))
        return false;
    const QString key = QStringLiteral("Nombre:");
    QStringList out;
    for (const QString& line : lines) {
        // The name line starts the file afresh: whatever came before it is dropped.
        if (KeyedLine::has(line, key))
            out = QStringList{key + nuevo};
        else
            out << line;
    }
    LineFile::Writer writer;
    for (const QString& line : out)
        writeHeaderLine(&writer, line);
    return LineFile::saveWhole(DefinitionFiles(nuevo).header(), writer.bytes(), error);
}

bool copyFile(const QString& from, const QString& to, QString* error) {
    QFile source(PathResolver::resolve(from));
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    return LineFile::saveWhole(to, source.readAll(), error);
}

// Runs one copy step under the Abort / Retry / Ignore box; false when the operator aborts.
bool step(const QString& from, const std::function<bool(QString*)>& copy) {
    if (!isFile(from))
        return true;
    return runStep(copy) != StepOutcome::Aborted;
}

// Takes one side file over as its row says; false when the operator aborts.
bool copySideFile(const DefinitionSideFile& file, const QString& cual, const QString& nuevo) {
    switch (file.copy) {
    case DefinitionSideFile::Copy::Never:
        return true;
    case DefinitionSideFile::Copy::File:
        return step(file.path(cual),
                    [&](QString* e) { return copyFile(file.path(cual), file.path(nuevo), e); });
    case DefinitionSideFile::Copy::Value:
        // Even from a source without the file: the copy then goes without it too.
        return runStep([&](QString* e) { return file.copyValue(cual, nuevo, e); }) !=
               StepOutcome::Aborted;
    }
    return true;
}

} // namespace

bool CopiaDefinicion(const QString& Cual) {
    const QString nuevo = Operator::current().askText(
        QStringLiteral("Ingrese el nuevo nombre para ") + Cual,
        QStringLiteral("Copia de Definiciones"), QStringLiteral("copia de ") + Cual);
    if (nuevo.trimmed().isEmpty()) {
        refuse(QStringLiteral("Debe ingresar un nombre para poder copiar la estructura actual."));
        return false;
    }
    const QString refusal = nameRefusal(Cual, nuevo);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    const DefinitionFiles from(Cual);
    const DefinitionFiles to(nuevo);
    if (isFile(to.header()) &&
        Operator::current().message(
            QStringLiteral("Ya existe una definición llamada «%1». Si la reemplaza por una copia "
                           "de «%2», perderá su destino, su selección de archivos y su "
                           "configuración de correo.\n\n¿Desea reemplazarla?")
                .arg(nuevo, Cual),
            kTitle, Operator::Icon::Question, Operator::Buttons::YesNoDefaultNo) != Operator::Yes)
        return false;
    // The header goes last: the list shows a definition by its header, so a copy cut short
    // is either not listed at all or listed whole.
    if (!step(from.selection(),
              [&](QString* e) { return copyFile(from.selection(), to.selection(), e); }))
        return false;
    // Then the side files that go with it, as their rows say (SideFiles).
    for (const DefinitionSideFile* file : SideFiles::all())
        if (!copySideFile(*file, Cual, nuevo))
            return false;
    return step(from.header(), [&](QString* e) { return copyHeader(Cual, nuevo, e); });
}
