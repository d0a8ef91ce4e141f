// Whether an entry of a restore is written.
#include "backup/RestoreDecision.h"

#include "backup/RestoreSupport.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// lstat so a link lying at the destination is judged as itself, not by what it leads to.
RestoreItem::Found foundAt(const RestoreItem& item) {
    const QByteArray destination = QFile::encodeName(item.place.destination);
    struct stat st {};
    if (::lstat(destination.constData(), &st) != 0)
        return RestoreItem::Found::Nothing;
    const BackupEntry& e = item.entry;
    switch (e.type) {
    case BackupEntry::Type::Folder:
        // An existing folder counts as the same whatever it holds.
        return S_ISDIR(st.st_mode) ? RestoreItem::Found::Same : RestoreItem::Found::Other;
    case BackupEntry::Type::Link: {
        char buf[4096];
        const ssize_t n = ::readlink(destination.constData(), buf, sizeof buf);
        // A link counts as the same only when its target text equals the stored one exactly.
        return n >= 0 && QFile::decodeName(QByteArray(buf, int(n))) == e.linkTarget
                   ? RestoreItem::Found::Same
                   : RestoreItem::Found::Other;
    }
    // Files, hard links and Other entries all fall through to the regular-file comparison below.
    default:
        break;
    }
    if (!S_ISREG(st.st_mode))
        return RestoreItem::Found::Other;
    // An archive that keeps whole seconds only compares in whole seconds.
    const long nsec = e.mtimeNsec == 0 ? 0 : st.st_mtim.tv_nsec;
    const auto there = std::make_pair(std::int64_t(st.st_mtim.tv_sec), nsec);
    const auto stored = std::make_pair(e.mtimeSec, e.mtimeNsec);
    if (there == stored && st.st_size == e.size)
        return RestoreItem::Found::Same;
    // The pairs compare seconds first, then nanoseconds. Equal times with different sizes are not
    // greater, so they give Older, and KeepNewer then rewrites the file.
    return there > stored ? RestoreItem::Found::Newer : RestoreItem::Found::Older;
}

} // namespace

void RestoreDecision::decide(RestoreItem& item, const RestoreOptions& options) {
    item.found = foundAt(item);
    item.write = false;
    item.ask = false;
    switch (item.found) {
    case RestoreItem::Found::Nothing:
        item.write = true;
        return;
    case RestoreItem::Found::Same:
        item.skipped = QStringLiteral("ya está restaurado");
        return;
    case RestoreItem::Found::Other:
        item.skipped = QStringLiteral("existe y no es del mismo tipo");
        return;
    default:
        break;
    }
    // onlyMissing overrides every choice in options.existing.
    if (options.onlyMissing) {
        item.skipped = QStringLiteral("ya existe");
        return;
    }
    switch (options.existing) {
    case RestoreOptions::Existing::Keep:
        item.skipped = QStringLiteral("ya existe (no se reemplaza)");
        return;
    case RestoreOptions::Existing::KeepNewer:
        item.write = item.found == RestoreItem::Found::Older;
        if (!item.write)
            item.skipped = QStringLiteral("el archivo existente es más reciente");
        return;
    case RestoreOptions::Existing::Replace:
        item.write = true;
        return;
    // Ask leaves write false with the keep reason, so the item counts as skipped unless write is
    // set later.
    case RestoreOptions::Existing::Ask:
        item.ask = true;
        item.skipped = QStringLiteral("ya existe (no se reemplaza)");
        return;
    }
}
