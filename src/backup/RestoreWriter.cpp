// One worker of a restore, writing files one after the other.
#include "backup/RestoreWriter.h"

#include "backup/RestoreLeftOvers.h"
#include "backup/RestoreSupport.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using RestoreSupport::failure;

namespace {

// The restore's temporaries tell what they are to whoever finds one a killed restore left.
constexpr const char* kTemporaryKind = RestoreLeftOvers::kKind;

} // namespace

RestoreWriter::RestoreWriter(Shared& shared, bool reports) : shared_(shared), reports_(reports) {}

RestoreWriter::~RestoreWriter() {
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

void RestoreWriter::fromFile(const RestoreItem& item, int source, const struct stat& st) {
    land(item, [&](FileLanding& landing, const QByteArray&) {
        return landing.copyFrom(source, st, buffer_, {shared_.stop, &shared_.tally.bytes()});
    });
}

void RestoreWriter::fromBlocks(const RestoreItem& item, const Blocks& next) {
    if (item.entry.sparse) {
        land(
            item,
            [&](FileLanding&, const QByteArray& temporary) {
                return fillSparse(item, temporary, next);
            },
            true);
        return;
    }
    land(item, [&](FileLanding& landing, const QByteArray&) -> FileLanding::Failure {
        qint64 end = 0;
        for (;;) {
            if (shared_.stopAsked())
                return {FileLanding::Failure::Stopped, ECANCELED};
            const char* data = nullptr;
            qint64 size = 0;
            qint64 offset = 0;
            const int got = next(&data, &size, &offset);
            if (got < 0)
                return {FileLanding::Failure::Read, 0};
            if (got == 0)
                return whole(item, end);
            // Data that goes back over what is written is refused, as libarchive's own
            // reading refuses it; a gap in an entry not called sparse gets its zeros.
            if (offset < end)
                return {FileLanding::Failure::Read, 0};
            while (end < offset) {
                const qint64 gap = std::min<qint64>(offset - end, qint64(buffer_.size()));
                std::fill_n(buffer_.begin(), gap, '\0');
                if (const FileLanding::Failure failure = landing.write(buffer_.data(), gap))
                    return failure;
                end += gap;
            }
            if (const FileLanding::Failure failure = landing.write(data, size))
                return failure;
            end += size;
            shared_.tally.bytes() += size;
        }
    });
}

void RestoreWriter::fromBytes(const RestoreItem& item, const QByteArray& data) {
    land(item, [&](FileLanding& landing, const QByteArray&) -> FileLanding::Failure {
        if (shared_.stopAsked())
            return {FileLanding::Failure::Stopped, ECANCELED};
        if (const FileLanding::Failure failure = landing.write(data.constData(), data.size()))
            return failure;
        shared_.tally.bytes() += data.size();
        return whole(item, data.size());
    });
}

FileLanding::Failure RestoreWriter::fillSparse(const RestoreItem& item, const QByteArray& temporary,
                                               const Blocks& next) {
    // The landing's own descriptor only appends; a second one on the same file seeks.
    const int fd = ::openat(folderFd_, temporary.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {FileLanding::Failure::Write, errno};
    const auto closing = [fd](FileLanding::Failure failure) {
        ::close(fd);
        return failure;
    };
    qint64 end = 0;
    for (;;) {
        if (shared_.stopAsked())
            return closing({FileLanding::Failure::Stopped, ECANCELED});
        const char* data = nullptr;
        qint64 size = 0;
        qint64 offset = 0;
        const int got = next(&data, &size, &offset);
        if (got < 0)
            return closing({FileLanding::Failure::Read, 0});
        if (got == 0) {
            // Where the data ends counts only up to the stored size: a reader that says more
            // than the header cannot make a short entry whole.
            end = std::max(end, std::min(offset, item.entry.size));
            break;
        }
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::pwrite(fd, data + done, std::size_t(size - done), offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return closing({FileLanding::Failure::Write, errno});
            done += n;
        }
        end = std::max(end, offset + size);
        shared_.tally.bytes() += size;
    }
    if (::ftruncate(fd, end) != 0)
        return closing({FileLanding::Failure::Write, errno});
    if (::close(fd) != 0)
        return {FileLanding::Failure::Write, errno};
    return whole(item, end);
}

FileLanding::Failure RestoreWriter::whole(const RestoreItem& item, qint64 end) {
    if (end >= item.entry.size)
        return {};
    readProblem_ = QStringLiteral("No se restaura %1: incompleta en la copia (%2 de %3 bytes).")
                       .arg(item.entry.path)
                       .arg(end)
                       .arg(item.entry.size);
    return {FileLanding::Failure::Read, 0};
}

void RestoreWriter::land(const RestoreItem& item, const Fill& fill, bool seekable) {
    QByteArray name;
    QString error;
    const int dirFd = folderOf(item, &name, &error);
    if (dirFd < 0) {
        fail(error);
        return;
    }
    FileLanding::Options options;
    options.kind = kTemporaryKind;
    options.strictAttributes = false;
    // A landing under a name of the writer's own makes the file under that name at once, and
    // writable: its mode, which may forbid opening it again, comes at the end.
    const QByteArray temporary =
        seekable ? FileLanding::temporaryName(kTemporaryKind) : QByteArray();
    options.own = seekable;
    options.plainModes = plainModes_ && !seekable;
    FileLanding landing(dirFd, seekable ? temporary : name, options);
    const QString& dest = item.place.destination;
    if (const FileLanding::Failure begun =
            landing.begin(item.entry.hasMode ? mode_t(item.entry.mode) : 0644)) {
        fail(failure(QStringLiteral("No se puede escribir en la carpeta"), folder_, begun.error));
        return;
    }
    readProblem_.clear();
    FileLanding::Failure failed = fill(landing, temporary);
    if (!failed) {
        struct timespec times[2];
        RestoreSupport::storedTimes(item.entry, times);
        failed = landing.finish(times);
    }
    if (!failed && seekable &&
        ::renameat(dirFd, temporary.constData(), dirFd, name.constData()) != 0) {
        failed = {FileLanding::Failure::Name, errno};
        ::unlinkat(dirFd, temporary.constData(), 0);
    }
    switch (failed.step) {
    case FileLanding::Failure::None:
        ++restored_;
        shared_.tally.landed(item, reports_);
        return;
    case FileLanding::Failure::Stopped:
        stopped_ = true;
        return;
    case FileLanding::Failure::Read:
        fail(readProblem_.isEmpty()
                 ? QStringLiteral("No se puede leer %1 de la copia.").arg(item.entry.path)
                 : readProblem_);
        return;
    case FileLanding::Failure::Create:
    case FileLanding::Failure::Write:
        fail(failure(QStringLiteral("No se puede escribir"), dest, failed.error));
        return;
    case FileLanding::Failure::Name:
        fail(failure(QStringLiteral("No se puede reemplazar"), dest, failed.error));
        return;
    }
}

int RestoreWriter::folderOf(const RestoreItem& item, QByteArray* name, QString* error) {
    const QString& dest = item.place.destination;
    const qsizetype slash = dest.lastIndexOf(QLatin1Char('/'));
    *name = QFile::encodeName(dest.mid(slash + 1));
    // As QFileInfo::path() has it.
    const QStringView folder = slash < 0    ? QStringView(u".")
                               : slash == 0 ? QStringView(u"/")
                                            : QStringView(dest).left(slash);
    if (folderFd_ >= 0 && folder == folder_ && item.place.root == root_)
        return folderFd_;
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
    folder_ = folder.toString();
    root_ = item.place.root;
    if (!shared_.folders.ready(folder_, root_, error))
        return -1;
    const QByteArray path = QFile::encodeName(folder_);
    folderFd_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written in but not listed is still written in, by its path alone.
    if (folderFd_ < 0 && errno == EACCES)
        folderFd_ = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        *error = failure(QStringLiteral("No se puede escribir en la carpeta"), folder_, errno);
        return -1;
    }
    plainModes_ = FileLanding::createKeepsPlainModes(folderFd_);
    return folderFd_;
}

void RestoreWriter::addTo(RestoreOutcome* outcome) const {
    outcome->restored += restored_;
    outcome->failures += failures_;
    outcome->stopped = outcome->stopped || stopped_;
}
