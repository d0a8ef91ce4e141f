// Counts the files and bytes of a definition's selection, for the progress of a run.
#include "run/SelectionSize.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/SelectionList.h"
#include "util/PathResolver.h"

#include <QDirIterator>
#include <QFileInfo>

SelectionSize SelectionSize::of(const QString& nombre, const std::atomic<bool>* stop) {
    SelectionSize size;
    QList<SelectionList::Entry> entries;
    try {
        entries = SelectionList::read(nombre);
    } catch (const CatalogueError&) {
        // The size only feeds the progress window: a selection that cannot be read is measured
        // as nothing, and the run itself says what is wrong with it.
        return size;
    }
    for (const SelectionList::Entry& entry : entries) {
        QString path = PathResolver::native(entry.path);
        if (entry.isFile) {
            const QFileInfo file(PathResolver::resolve(path));
            if (file.isFile()) {
                ++size.files;
                size.bytes += file.size();
            }
            continue;
        }
        // A folder entry reads "FOLDER/*.*": everything below the folder is copied.
        path = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
        QDirIterator it(PathResolver::resolve(path), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && !(stop && stop->load(std::memory_order_relaxed))) {
            it.next();
            ++size.files;
            size.bytes += it.fileInfo().size();
        }
    }
    return size;
}
