// The links of a planned restore judged together.
#include "backup/RestoreLinkJudge.h"

#include "backup/RestorePlan.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More links than this on one walk make a loop, as the system counts them (ELOOP).
constexpr int kMostLinks = 40;

QString outside(const QString& target) {
    return QStringLiteral("enlace que apunta fuera del destino (%1)").arg(target);
}

void refuse(RestoreItem& item, const QString& why) {
    item.place = {QString(), QString(), why};
    item.write = false;
    item.ask = false;
    item.skipped.clear();
}

// A link of the restore that will stand at its destination: made by it, or there already.
bool stands(const RestoreItem& item) {
    return item.entry.type == BackupEntry::Type::Link && !item.place.destination.isEmpty() &&
           (item.write || item.ask || item.found == RestoreItem::Found::Same);
}

QString diskLink(const QString& path) {
    const QByteArray raw = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(raw.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    char buf[4096];
    const ssize_t n = ::readlink(raw.constData(), buf, sizeof buf);
    // An unreadable link is taken as leading anywhere.
    return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QStringLiteral("/");
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &second) == 0 && S_ISREG(first.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

class Walk {
public:
    Walk(const QString& root, const QHash<QString, QString>& links) : root_(root), links_(links) {}

    // Whether `target`, read from the folder `from` (within the root), stays within it.
    bool staysIn(const QString& from, const QString& target) {
        QStringList held; // the folders from the root down to where the walk stands
        QStringList ahead;
        if (!take(target, &held, &ahead))
            return false;
        if (!target.startsWith(QLatin1Char('/')))
            ahead = QDir(root_).relativeFilePath(from).split(QLatin1Char('/')) + ahead;
        int followed = 0;
        while (!ahead.isEmpty()) {
            const QString part = ahead.takeFirst();
            if (part.isEmpty() || part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..")) {
                if (held.isEmpty())
                    return false;
                held.removeLast();
                continue;
            }
            held.append(part);
            const QString path = at(held);
            const QString link = links_.contains(path) ? links_.value(path) : diskLink(path);
            if (link.isEmpty())
                continue;
            // A link leads on from the folder that holds it.
            held.removeLast();
            // A loop leads nowhere: the system refuses to follow it, and every step of it so
            // far stayed within.
            if (++followed > kMostLinks)
                return true;
            if (!take(link, &held, &ahead))
                return false;
        }
        return true;
    }

private:
    QString at(const QStringList& held) const {
        const QString below = held.join(QLatin1Char('/'));
        return root_ == QLatin1String("/") ? QLatin1Char('/') + below
                                           : root_ + QLatin1Char('/') + below;
    }

    // Puts a link's `target` ahead of the walk: a relative one goes on from where the walk
    // stands, an absolute one only when it names a place within the root.
    bool take(const QString& target, QStringList* held, QStringList* ahead) const {
        if (target.isEmpty())
            return false;
        QString rest = target;
        if (target.startsWith(QLatin1Char('/'))) {
            const QString clean = QDir::cleanPath(target);
            const QString inside = root_ == QLatin1String("/") ? root_ : root_ + QLatin1Char('/');
            if (clean != root_ && !clean.startsWith(inside))
                return false;
            held->clear();
            rest = clean.mid(root_.size());
        }
        *ahead = rest.split(QLatin1Char('/')) + *ahead;
        return true;
    }

    const QString& root_;
    const QHash<QString, QString>& links_;
};

// The link of `links` (destination -> stored path) that `item`'s path passes through, or
// empty.
QString passesThrough(const RestoreItem& item, const QHash<QString, QString>& links) {
    const QString& root = item.place.root;
    QString path = item.place.destination;
    for (;;) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return {};
        path.truncate(slash);
        if (path.size() <= root.size())
            return {};
        if (links.contains(path))
            return links.value(path);
    }
}

// One round: refuses what the links standing now make unsafe; whether anything changed.
bool round(QList<RestoreItem>& items) {
    QHash<QString, QHash<QString, QString>> targets; // root -> destination -> target
    QHash<QString, QString> stored;                  // destination -> stored path
    for (const RestoreItem& item : items)
        if (stands(item)) {
            targets[item.place.root].insert(item.place.destination, item.entry.linkTarget);
            stored.insert(item.place.destination, item.entry.path);
        }
    // Most backups hold no link: nothing to judge.
    if (stored.isEmpty())
        return false;
    bool changed = false;
    for (RestoreItem& item : items) {
        if (item.place.destination.isEmpty())
            continue;
        const QString through = passesThrough(item, stored);
        if (!through.isEmpty()) {
            refuse(item, QStringLiteral("ruta a través del enlace %1").arg(through));
            changed = true;
            continue;
        }
        if (!stands(item))
            continue;
        const QHash<QString, QString> links = targets.value(item.place.root);
        Walk walk(item.place.root, links);
        const QString& dest = item.place.destination;
        if (!walk.staysIn(dest.left(dest.lastIndexOf(QLatin1Char('/'))), item.entry.linkTarget)) {
            refuse(item, outside(item.entry.linkTarget));
            changed = true;
        }
    }
    return changed;
}

// Gives each hard link the item of its file, or refuses it.
void pairHardLinks(QList<RestoreItem>& items) {
    if (std::none_of(items.cbegin(), items.cend(), [](const RestoreItem& item) {
            return item.entry.type == BackupEntry::Type::HardLink;
        }))
        return;
    QHash<QString, int> files; // stored path -> item
    for (int i = 0; i < items.size(); ++i)
        if (items[i].entry.type == BackupEntry::Type::File &&
            !items[i].place.destination.isEmpty() && !files.contains(items[i].entry.path))
            files.insert(items[i].entry.path, i);
    for (RestoreItem& item : items) {
        if (item.entry.type != BackupEntry::Type::HardLink || item.place.destination.isEmpty())
            continue;
        const QString& target = item.entry.linkTarget;
        const QString stored = QDir::cleanPath(target);
        if (!RestorePlan::pathProblem(target).isEmpty()) {
            refuse(item,
                   QStringLiteral("enlace duro que apunta fuera del destino (%1)").arg(target));
            continue;
        }
        const int file = files.value(stored, -1);
        if (file < 0 || items[file].place.root != item.place.root) {
            refuse(item, QStringLiteral("enlace duro a %1, que no se restaura").arg(target));
            continue;
        }
        item.file = file;
        // Restored before: the link there already leads to the same file.
        if (item.found != RestoreItem::Found::Nothing &&
            sameFile(item.place.destination, items[file].place.destination)) {
            item.found = RestoreItem::Found::Same;
            item.write = false;
            item.ask = false;
            item.skipped = QStringLiteral("ya está restaurado");
        }
    }
}

} // namespace

void RestoreLinkJudge::judge(QList<RestoreItem>& items) {
    while (round(items)) {
    }
    pairHardLinks(items);
}
