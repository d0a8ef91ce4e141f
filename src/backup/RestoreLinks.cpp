// The links of a restore, made last.
#include "backup/RestoreLinks.h"

#include "backup/RestoreFolders.h"
#include "backup/RestoreSupport.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

void RestoreLinks::make(const QList<RestoreItem>& items, RestoreOutcome* outcome) {
    for (const RestoreItem& item : items) {
        if (!item.write || item.entry.type != BackupEntry::Type::Link)
            continue;
        QString error;
        if (!RestoreFolders::make(QFileInfo(item.place.destination).path(), item.place.root,
                                  &error)) {
            outcome->failures.append(error);
            continue;
        }
        const QByteArray dest = QFile::encodeName(item.place.destination);
        const QByteArray temp = dest + ".tarvex-restaurando";
        ::unlink(temp.constData());
        if (::symlink(QFile::encodeName(item.entry.linkTarget).constData(), temp.constData()) !=
                0 ||
            ::rename(temp.constData(), dest.constData()) != 0) {
            outcome->failures.append(RestoreSupport::failure(
                QStringLiteral("No se puede crear el enlace"), item.place.destination, errno));
            ::unlink(temp.constData());
            continue;
        }
        RestoreSupport::setTimes(dest, item.entry);
        ++outcome->restored;
    }
}
