#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Writes a definition's header and selection list as the editor does (quoted lines,
// Windows-1252, CR LF) into TARVEX_HOME/Datos. Flags default to "NO", texts to empty;
// `fields` overrides them by key without its colon ("TipoCopia", "HSTODOSDIAS").
namespace DefinitionFixture {
void write(const QString& name, const QMap<QString, QString>& fields, const QStringList& selection);
}
