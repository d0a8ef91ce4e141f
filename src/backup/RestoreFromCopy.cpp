// Restoring the files of a plain copy, a folder's run at a time on a few workers.
#include "backup/RestoreFromCopy.h"

#include "backup/RestoreSupport.h"
#include "util/AsyncTask.h"
#include "util/FolderRuns.h"
#include "util/SystemError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder's files are shared in runs of at most this many.
constexpr std::size_t kLongestRun = 256;
// Past a few writers, the disk, not the cores, is what they wait for.
constexpr int kMostWriters = 4;

} // namespace

void RestoreFromCopy::run(const QString& location, const QList<RestoreItem>& items,
                          const QHash<QString, int>& files, RestoreWriter::Shared& shared) {
    std::vector<int> order;
    order.reserve(std::size_t(files.size()));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        order.push_back(it.value());
    std::sort(order.begin(), order.end());
    const auto folderOf = [&](std::size_t k) {
        const QString& dest = items[order[k]].place.destination;
        return QStringView(dest).left(dest.lastIndexOf(QLatin1Char('/')));
    };
    const FolderRuns runs(order.size(), kLongestRun,
                          [&](std::size_t k) { return folderOf(k) == folderOf(k - 1); });
    const int wanted = std::clamp(AsyncTask::cores(), 1, kMostWriters);
    std::deque<RestoreWriter> writers;
    for (int worker = 0; worker < runs.workers(wanted); ++worker)
        writers.emplace_back(shared, worker == 0);
    runs.share(wanted, [&](int worker, std::size_t first, std::size_t end) {
        RestoreWriter& writer = writers[std::size_t(worker)];
        for (std::size_t k = first; k < end; ++k) {
            if (writer.stopped() || shared.stopAsked()) {
                writer.stop();
                return false;
            }
            const RestoreItem& item = items[order[k]];
            // Read straight from the file: a buffered reader would only copy the bytes once
            // more.
            const int source =
                ::open(QFile::encodeName(location + QLatin1Char('/') + item.entry.path).constData(),
                       O_RDONLY | O_CLOEXEC);
            struct stat st;
            if (source < 0 || ::fstat(source, &st) != 0) {
                writer.fail(QStringLiteral("No se puede leer %1 de la copia: %2.")
                                .arg(item.entry.path, SystemError::describe(errno)));
                if (source >= 0)
                    ::close(source);
                continue;
            }
            writer.fromFile(item, source, st);
            ::close(source);
        }
        return true;
    });
    for (const RestoreWriter& writer : writers)
        writer.addTo(&shared.tally.outcome());
}
