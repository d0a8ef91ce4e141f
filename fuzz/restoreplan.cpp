// Where a restore puts each entry of a hostile backup: any list of stored paths and link
// targets is placed without a crash, and whatever is placed lies inside its root, which lies
// inside the chosen target folder.

#include "backup/RestorePlan.h"
#include "FuzzSandbox.h"

#include <QDir>
#include <QStringList>

namespace {

bool inside(const QString& path, const QString& folder) {
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

} // namespace

// Each input line is one entry: its kind (first byte), its stored path, and after a tab the
// target of a link.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    const QString target = sandbox.root() + QStringLiteral("/destino");
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const RestorePlan::Origin origin;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        BackupEntry entry;
        static const BackupEntry::Type kinds[] = {
            BackupEntry::Type::File, BackupEntry::Type::Folder, BackupEntry::Type::Link,
            BackupEntry::Type::HardLink, BackupEntry::Type::Other};
        entry.type = kinds[line.at(0).unicode() % 5];
        const QString rest = line.mid(1);
        const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
        entry.path = tab < 0 ? rest : rest.left(tab);
        entry.linkTarget = tab < 0 ? QString() : rest.mid(tab + 1);
        (void)RestorePlan::pathProblem(entry.path);
        for (const bool archive : {false, true}) {
            const RestorePlan::Place place = RestorePlan::place(entry, archive, target, origin);
            if (place.destination.isEmpty())
                continue;
            if (!inside(place.root, target) || !inside(place.destination, place.root))
                std::abort(); // written outside the folder the operator chose
            (void)RestorePlan::chosen(entry, place, {QStringLiteral("a")});
        }
    }
    return 0;
}
