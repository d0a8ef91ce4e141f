// The case-blind names of an XCOPY's destination folder.

#include "cmd/XcopyDestinationNames.h"

#include "cmd/CommandSupport.h"
#include "cmd/XcopyFileCopy.h"

#include <QFile>

QByteArray XcopyDestinationNames::targetFor(const QByteArray& sourceName) {
    if (!existed_)
        return sourceName;
    load();
    if (exact_.contains(sourceName))
        return sourceName;
    const QString folded = QFile::decodeName(sourceName).toCaseFolded();
    const auto it = folded_.find(folded);
    if (it == folded_.end())
        return sourceName;
    // Each existing entry stands for one source name only, so two source files that differ
    // only in case still land as two files.
    const QByteArray actual = it.value();
    folded_.erase(it);
    return actual;
}

void XcopyDestinationNames::load() {
    if (loaded_)
        return;
    loaded_ = true;
    std::vector<CommandSupport::FolderEntry> entries;
    CommandSupport::listFolder(dirFd_, &entries);
    for (const CommandSupport::FolderEntry& entry : entries) {
        const QByteArray& name = entry.name;
        // A copy killed before it ended left its unfinished files and folders here under
        // hidden temporary names; the next copy that writes here takes them away.
        if (name.startsWith(".tarvex-") && XcopyFileCopy::isLeftOver(dirFd_, name)) {
            XcopyFileCopy::removeLeftOver(dirFd_, name);
            continue;
        }
        exact_.insert(name);
        folded_.insert(QFile::decodeName(name).toCaseFolded(), name);
    }
}
