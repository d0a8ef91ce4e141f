/*
 * Reads and writes the cloud folders file under the data root's CFG folder. read splits the file
 * into fields with LineFile and picks the Google Drive and Dropbox values by their keys. write
 * builds two quoted lines with LineFile::Writer and hands the bytes to LineFile::saveWhole.
 */
#include "app/CloudFoldersFile.h"

#include "util/Ansi.h"
#include "util/KeyedLine.h"
#include "util/LineFile.h"
#include "util/ProgramFolder.h"
#include "util/Utilidades.h"

QString CloudFoldersFile::path() {
    return AgregaBarra(ProgramFolder::dataRoot()) + QStringLiteral("CFG/CFGNUBE.dat");
}

bool CloudFoldersFile::read(QString* gdrive, QString* dropbox) {
    QStringList fields;
    if (!LineFile::readFields(path(), &fields))
        return false;
    const QString gkey = QStringLiteral("GDRIVE:");
    const QString dkey = QStringLiteral("DROPBOX:");
    // Each field is tested for the Google Drive key first, so a line holding both keys sets only
    // gdrive; a key met again on a later line overwrites the earlier value.
    for (const QString& line : fields) {
        if (KeyedLine::has(line, gkey))
            *gdrive = KeyedLine::strip(line, gkey);
        else if (KeyedLine::has(line, dkey))
            *dropbox = KeyedLine::strip(line, dkey);
    }
    return true;
}

bool CloudFoldersFile::write(const QString& gdrive, const QString& dropbox, QString* error) {
    const QString lines[] = {QStringLiteral("GDRIVE:") + gdrive.trimmed(),
                             QStringLiteral("DROPBOX:") + dropbox.trimmed()};
    LineFile::Writer writer;
    // Both lines are checked before anything is saved, so a refused Dropbox folder leaves the file
    // untouched even though the Google Drive line passed; the error text shows what follows the
    // first colon, the folder as trimmed.
    for (const QString& line : lines) {
        // A quote or a line break would cut the quoted line; the file is Windows-1252.
        if (line.contains(QLatin1Char('"')) || line.contains(QLatin1Char('\n')) ||
            line.contains(QLatin1Char('\r')) || !Ansi::canEncode(line)) {
            *error = QStringLiteral("La ruta «%1» contiene caracteres que no se pueden guardar "
                                    "en el archivo de configuración.")
                         .arg(line.mid(line.indexOf(QLatin1Char(':')) + 1));
            return false;
        }
        writer.quoted(line);
    }
    // The folder may have been removed while the program runs; start-up would create it.
    ProgramFolder::ensureFolder(AgregaBarra(ProgramFolder::dataRoot()) + QStringLiteral("CFG"));
    return LineFile::saveWhole(path(), writer.bytes(), error);
}
