// One worker of a restore, writing files one after the other.
#include "backup/RestoreWriter.h"

#include "backup/RestoreLeftOvers.h"
#include "backup/RestoreSupport.h"

#include <QFile>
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
    land(item, [&](FileLanding& landing) {
        return landing.copyFrom(source, st, buffer_, {shared_.stop, &shared_.tally.bytes()});
    });
}

void RestoreWriter::fromBlocks(const RestoreItem& item,
                               const std::function<qint64(char*, qint64)>& read) {
    land(item, [&](FileLanding& landing) -> FileLanding::Failure {
        for (;;) {
            if (shared_.stopAsked())
                return {FileLanding::Failure::Stopped, ECANCELED};
            const qint64 n = read(buffer_.data(), qint64(buffer_.size()));
            if (n < 0)
                return {FileLanding::Failure::Read, 0};
            if (n == 0)
                return {};
            if (const FileLanding::Failure failure = landing.write(buffer_.data(), n))
                return failure;
            shared_.tally.bytes() += n;
        }
    });
}

void RestoreWriter::fromBytes(const RestoreItem& item, const QByteArray& data) {
    land(item, [&](FileLanding& landing) -> FileLanding::Failure {
        if (shared_.stopAsked())
            return {FileLanding::Failure::Stopped, ECANCELED};
        if (const FileLanding::Failure failure = landing.write(data.constData(), data.size()))
            return failure;
        shared_.tally.bytes() += data.size();
        return {};
    });
}

void RestoreWriter::land(const RestoreItem& item, const Fill& fill) {
    QByteArray name;
    QString error;
    const int dirFd = folderOf(item, &name, &error);
    if (dirFd < 0) {
        fail(error);
        return;
    }
    FileLanding::Options options;
    options.kind = kTemporaryKind;
    options.plainModes = plainModes_;
    options.strictAttributes = false;
    FileLanding landing(dirFd, name, options);
    const QString& dest = item.place.destination;
    if (const FileLanding::Failure begun =
            landing.begin(item.entry.hasMode ? mode_t(item.entry.mode) : 0644)) {
        fail(failure(QStringLiteral("No se puede escribir en la carpeta"), folder_, begun.error));
        return;
    }
    FileLanding::Failure failed = fill(landing);
    if (!failed) {
        struct timespec times[2];
        RestoreSupport::storedTimes(item.entry, times);
        failed = landing.finish(times);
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
        fail(QStringLiteral("No se puede leer %1 de la copia.").arg(item.entry.path));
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
