// The case-blind names of an XCOPY's destination folder.

#include "cmd/XcopyDestinationNames.h"

#include "cmd/CommandSupport.h"
#include "util/FileLanding.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Removes what a killed copy left, a folder with everything in it.
void removeLeftOver(int dirFd, const QByteArray& name) {
    if (::unlinkat(dirFd, name.constData(), 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    const CommandSupport::Fd folder(
        ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return;
    std::vector<CommandSupport::FolderEntry> entries;
    CommandSupport::listFolder(folder.get(), &entries);
    for (const CommandSupport::FolderEntry& entry : entries)
        removeLeftOver(folder.get(), entry.name);
    ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
}

} // namespace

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
        if (name.startsWith(".tarvex-") && FileLanding::isLeftOver(dirFd_, name)) {
            removeLeftOver(dirFd_, name);
            continue;
        }
        exact_.insert(name);
        folded_.insert(QFile::decodeName(name).toCaseFolded(), name);
    }
}
