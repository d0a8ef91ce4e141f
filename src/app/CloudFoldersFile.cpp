#include "app/CloudFoldersFile.h"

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
    for (const QString& line : fields) {
        if (KeyedLine::has(line, gkey))
            *gdrive = KeyedLine::strip(line, gkey);
        else if (KeyedLine::has(line, dkey))
            *dropbox = KeyedLine::strip(line, dkey);
    }
    return true;
}
