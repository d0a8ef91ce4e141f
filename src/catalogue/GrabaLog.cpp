#include "catalogue/GrabaLog.h"

#include "catalogue/DefinitionFiles.h"
#include "catalogue/GeneralDate.h"
#include "util/Clock.h"
#include "util/LineFile.h"

void GrabaLog(const QString& nombre, const QString& dato, const QString& proximo) {
    LineFile::Writer writer;
    // Each of the two dated lines reads the clock when it is written.
    writer.plain(GeneralDate::format(Clock::current().now()) + QStringLiteral(" | ") + dato);
    writer.plain(QStringLiteral("ULTIMAEJECUCION:") + GeneralDate::format(Clock::current().now()));
    writer.plain(QStringLiteral("ESTADO:") + dato);
    writer.plain(QStringLiteral("PROXIMO:") + proximo);
    LineFile::saveWhole(DefinitionFiles(nombre).runLog(), writer.bytes());
}
