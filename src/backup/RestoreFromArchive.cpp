// Restoring the files of an archive: one reader, and a writer it hands small files to.
#include "backup/RestoreFromArchive.h"

#include "backup/BackupArchive.h"
#include "util/AsyncTask.h"
#include "util/BoundedQueue.h"

#include <algorithm>
#include <deque>

namespace {

// Small files of an archive, read whole by the archive's reader and handed to the writer.
class HandedFiles {
public:
    struct File {
        int item = -1;
        QByteArray data;
    };
    // Files up to this size are handed over; a larger one is written by the reader itself.
    static constexpr qint64 largest = qint64(1) << 20;

    // Whether the writer has enough waiting: then the reader writes the next file itself.
    bool writerBusy() const { return files_.waiting() >= kEnoughWaiting; }
    // Blocks while the files waiting hold more than their share of memory.
    void add(File&& file) { files_.push(std::move(file)); }
    void close() { files_.close(); }
    bool take(File* file) { return files_.pop(file); }

private:
    static constexpr qint64 kWaitingBytes = qint64(16) << 20;
    static constexpr std::size_t kEnoughWaiting = 4;
    BoundedQueue<File> files_{kWaitingBytes, [](const File& file) { return file.data.size(); }};
};

// Reads the current entry of the archive to its end, which the header's size is only
// expected to be: one byte more of room shows the end without growing the data. False on a
// failure.
bool readWhole(BackupArchive& archive, qint64 size, QByteArray* data) {
    *data = QByteArray(qsizetype(std::max<qint64>(size, 0)) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == data->size())
            data->resize(data->size() * 2);
        const qint64 n = archive.read(data->data() + got, data->size() - got);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    data->truncate(qsizetype(got));
    return true;
}

} // namespace

bool RestoreFromArchive::run(const QString& path, const QList<RestoreItem>& items,
                             QHash<QString, int> files, RestoreWriter::Shared& shared) {
    BackupArchive archive;
    if (!archive.open(path)) {
        shared.tally.outcome().failures.append(archive.errorString());
        return false;
    }
    const bool handOver = AsyncTask::cores() > 1;
    // With a hand-over, worker 0 (the calling thread) writes what it is handed and worker 1
    // reads; without, worker 0 reads.
    std::deque<RestoreWriter> writers;
    writers.emplace_back(shared, true);
    if (handOver)
        writers.emplace_back(shared, false);
    HandedFiles handed;
    const auto readArchive = [&](RestoreWriter& reader) {
        BackupEntry e;
        while (!shared.stopAsked() && !files.isEmpty() && archive.next(&e)) {
            const int i = files.value(e.path, -1);
            if (i < 0 || e.type != BackupEntry::Type::File)
                continue;
            files.remove(e.path);
            if (e.encrypted) {
                reader.fail(QStringLiteral("No se restaura %1: la entrada está cifrada.")
                                .arg(items[i].entry.path));
                continue;
            }
            // A sparse entry is written at its offsets, which only the reader has.
            if (!handOver || e.sparse || e.size > HandedFiles::largest || handed.writerBusy()) {
                reader.fromBlocks(items[i], [&](const char** data, qint64* size, qint64* offset) {
                    return archive.block(data, size, offset);
                });
                continue;
            }
            HandedFiles::File file{i, {}};
            if (!readWhole(archive, e.size, &file.data)) {
                reader.fail(
                    QStringLiteral("No se puede leer %1 de la copia.").arg(items[i].entry.path));
                continue;
            }
            handed.add(std::move(file));
        }
        if (shared.stopAsked())
            reader.stop();
        handed.close();
    };
    AsyncTask::parallel(handOver ? 2 : 1, [&](int worker) {
        RestoreWriter& writer = writers[std::size_t(worker)];
        if (worker == 1 || !handOver) {
            readArchive(writer);
            return;
        }
        HandedFiles::File file;
        while (handed.take(&file))
            writer.fromBytes(items[file.item], file.data);
    });
    for (const RestoreWriter& writer : writers)
        writer.addTo(&shared.tally.outcome());
    return true;
}
