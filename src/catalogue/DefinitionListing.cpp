#include "catalogue/DefinitionListing.h"

#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/LastGoodRun.h"
#include "catalogue/ObtieneDato.h"
#include "catalogue/ReportFile.h"
#include "catalogue/SideFiles.h"
#include "catalogue/WaitingNote.h"
#include "util/Ansi.h"
#include "util/AsyncTask.h"
#include "util/KeyedLine.h"
#include "util/LineRule.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QFile>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using DefinitionListing::Kind;
using DefinitionListing::Row;

// Leaves the bytes it grows by as they are, to be read into: a buffer kept from file to file
// and zeroed up to its size before every read cost more than the reading.
template <class T> struct UninitializedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitializedAllocator<U>; };
    template <class U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using Bytes = std::vector<char, UninitializedAllocator<char>>;

const QString kNombre = QStringLiteral("NOMBRE:");
const QString kDestino = QStringLiteral("DESTINO:");
const QString kUltima = QStringLiteral("ULTIMAEJECUCION:");
const QString kEstado = QStringLiteral("ESTADO:");

// The kind by the values ObtieneDato gives for DRIVE, DROPBOX and USAFTP: Google Drive, then
// Dropbox, then FTP, each overriding the one before.
Kind kindFromValues(const QString& drive, const QString& dropbox, const QString& ftp) {
    Kind kind = Kind::Folder;
    if (Definicion::isYes(drive))
        kind = Kind::GoogleDrive;
    if (Definicion::isYes(dropbox))
        kind = Kind::Dropbox;
    if (Definicion::isYes(ftp))
        kind = Kind::Ftp;
    return kind;
}

// A line file's bytes as its slow readers split them into lines and fields (LineRule), each
// field handed to `take(field, bare)` still in its bytes, to be decoded only when it is
// wanted; `take` returns false to stop. A line without a colon holds no key and is passed
// over: none of the readers here looks at such a field.
template <typename Take> void forEachKeyedField(const Bytes& bytes, Take&& take) {
    LineRule::Text<char> rest(bytes.data(), bytes.size());
    while (!rest.empty()) {
        const LineRule::Text<char> line = LineRule::takeLine(rest);
        if (line.find(':') != LineRule::Text<char>::npos && !LineRule::forEachField(line, take))
            return;
    }
}

// A field as the slow readers take it: decoded, and a bare one without white space at
// either end.
QString fieldText(std::string_view field, bool bare) {
    QString text = Ansi::decode(field.data(), qsizetype(field.size()));
    return bare ? text.trimmed() : text;
}

// Whether the field holds `key` (ASCII capitals with the colon), by the keyed-line rule.
bool holds(std::string_view field, std::string_view key) {
    return KeyedLine::findAscii(field.data(), qsizetype(field.size()), key.data(),
                                qsizetype(key.size())) >= 0;
}

// Reads the name and destination of one header file. The name comes from the first
// "NOMBRE:" line and the reading stops at the first "DESTINO:" line after it; a "DESTINO:"
// met before the name is kept for this file and the reading goes on to the name.
bool readHeader(const Bytes& bytes, Row* row) {
    bool named = false;
    bool destined = false;
    forEachKeyedField(bytes, [&](std::string_view field, bool bare) {
        if (holds(field, "NOMBRE:")) {
            if (named)
                return true;
            const QString stored = KeyedLine::strip(fieldText(field, bare), kNombre);
            row->nombre = stored.trimmed();
            if (row->nombre.size() != stored.size())
                row->exacto = stored;
            named = true;
        } else if (holds(field, "DESTINO:") && !destined) {
            row->destino = KeyedLine::strip(fieldText(field, bare), kDestino).trimmed();
            destined = true;
        }
        return !(named && destined);
    });
    return named;
}

void readRunLog(const Bytes& bytes, Row* row) {
    forEachKeyedField(bytes, [&](std::string_view field, bool bare) {
        if (holds(field, "ULTIMAEJECUCION:"))
            row->ultimaEjecucion = KeyedLine::strip(fieldText(field, bare), kUltima).trimmed();
        else if (holds(field, "ESTADO:"))
            row->estado = KeyedLine::strip(fieldText(field, bare), kEstado).trimmed();
        return true;
    });
}

// The fields of the kind and the schedule as a Definicion, filled by ObtieneDato's rule (the
// first field classified under a key gives its value), for a header file that is the one
// ObtieneDato would open.
class KindAndScheduleReader {
public:
    explicit KindAndScheduleReader(Definicion* values) : values_(values) {}

    // A quoted field (the editor writes one a line) is classified and its value taken in its
    // bytes; a bare one is decoded and trimmed first, as the field rule takes it. Once a line
    // has decided, the rest of the file is not looked at.
    void read(const Bytes& bytes) {
        LineRule::Text<char> rest(bytes.data(), bytes.size());
        while (!rest.empty() && !decided_) {
            const LineRule::Text<char> line = LineRule::takeLine(rest);
            if (line.find(':') == LineRule::Text<char>::npos)
                continue;
            LineRule::forEachField(line, [this](std::string_view field, bool bare) {
                if (!bare) {
                    take(field);
                } else if (const HeaderKey* key =
                               classifyHeaderBytes(field.data(), qsizetype(field.size()))) {
                    const QString text = fieldText(field, true);
                    assign(key, [&] { return headerValue(text, *key); });
                }
                return true;
            });
        }
    }

private:
    struct Field {
        const char* logical;
        QString Definicion::*member;
    };
    static constexpr Field kFields[] = {{"MANUAL", &Definicion::Manual},
                                        {"AUTO", &Definicion::Auto},
                                        {"TODOSDIAS", &Definicion::TodosDias},
                                        {"HSTODOSDIAS", &Definicion::HsTodosDias},
                                        {"LUNES", &Definicion::Lunes},
                                        {"HSLUNES", &Definicion::HsLunes},
                                        {"MARTES", &Definicion::Martes},
                                        {"HSMARTES", &Definicion::HsMartes},
                                        {"MIERCOLES", &Definicion::Miercoles},
                                        {"HSMIERCOLES", &Definicion::HsMiercoles},
                                        {"JUEVES", &Definicion::Jueves},
                                        {"HSJUEVES", &Definicion::HsJueves},
                                        {"VIERNES", &Definicion::Viernes},
                                        {"HSVIERNES", &Definicion::HsViernes},
                                        {"SABADO", &Definicion::Sabado},
                                        {"HSSABADO", &Definicion::HsSabado},
                                        {"DOMINGO", &Definicion::Domingo},
                                        {"HSDOMINGO", &Definicion::HsDomingo},
                                        {"USUARIOLOCAL", &Definicion::UsuarioLocal},
                                        {"DRIVE", &Definicion::Drive},
                                        {"DROPBOX", &Definicion::Dropbox},
                                        {"USAFTP", &Definicion::UsaFtp}};
    static constexpr quint32 kAll = (quint32(1) << std::size(kFields)) - 1;
    static constexpr quint32 bitOf(std::string_view logical) {
        for (std::size_t f = 0; f < std::size(kFields); ++f)
            if (logical == kFields[f].logical)
                return quint32(1) << f;
        return 0;
    }

    // The value of a quoted field: the field without every occurrence of its key, by the
    // keyed-line rule, taken in its bytes.
    void take(std::string_view field) {
        const HeaderKey* key = classifyHeaderBytes(field.data(), qsizetype(field.size()));
        if (!key)
            return;
        assign(key, [&] {
            const qsizetype keyLength = qsizetype(std::strlen(key->key));
            std::string value;
            value.reserve(field.size());
            KeyedLine::stripWith(
                qsizetype(field.size()), keyLength,
                [&](qsizetype from) {
                    return KeyedLine::findAscii(field.data(), qsizetype(field.size()), key->key,
                                                keyLength, from);
                },
                [&](qsizetype from, qsizetype count) {
                    value.append(field.data() + from, std::size_t(count));
                });
            QString text = Ansi::decode(value.data(), qsizetype(value.size()));
            return key->trimmed ? text.trimmed() : text;
        });
    }

    template <typename Value> void assign(const HeaderKey* key, const Value& value) {
        static const auto keys = [] {
            std::array<const HeaderKey*, std::size(kFields)> out{};
            for (std::size_t f = 0; f < std::size(kFields); ++f)
                out[f] = headerKey(kFields[f].logical);
            return out;
        }();
        for (int f = 0; f < int(std::size(kFields)); ++f) {
            if (keys[std::size_t(f)] != key)
                continue;
            if (!((seen_ >> f) & 1)) {
                seen_ |= quint32(1) << f;
                values_->*kFields[f].member = value();
                decided_ = seen_ == kAll || allKnown();
            }
            return;
        }
    }

    // Once the kind is known, and when the definition runs: a manual definition at no time, a
    // daily one at its daily time for its user whatever its days say, and a weekly one on its
    // days. The rest of the file need not be looked at.
    bool allKnown() const {
        constexpr quint32 kKind = bitOf("DRIVE") | bitOf("DROPBOX") | bitOf("USAFTP");
        if ((seen_ & kKind) != kKind)
            return false;
        constexpr quint32 kManualAuto = bitOf("MANUAL") | bitOf("AUTO");
        constexpr quint32 kTodosDias = bitOf("TODOSDIAS");
        constexpr quint32 kDaily = bitOf("HSTODOSDIAS") | bitOf("USUARIOLOCAL");
        constexpr quint32 kDays = kAll & ~(kKind | kManualAuto | kTodosDias | kDaily);
        if ((seen_ & kManualAuto) != kManualAuto)
            return false;
        if (values_->isManualOnly())
            return true;
        if (!(seen_ & kTodosDias))
            return false;
        if (Definicion::isYes(values_->TodosDias.trimmed()))
            return (seen_ & kDaily) == kDaily;
        return (seen_ & kDays) == kDays;
    }

    Definicion* values_;
    quint32 seen_ = 0;
    bool decided_ = false;
};

// The result and message of the last e-mail report.
void readReportOutcome(const Bytes& bytes, Row* row) {
    const ReportFile::Outcome outcome =
        ReportFile::read(Ansi::decode(bytes.data(), qsizetype(bytes.size())));
    row->reportFailed = outcome.failed;
    row->reportMessage = outcome.message;
}

// The plain files of the data folder, listed once and opened relative to the folder's own
// handle: asking the file system by full path per definition would walk the path again for
// every file, and finding a name without regard to case would read the folder again.
class DataFolder {
public:
    explicit DataFolder(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            list();
    }
    ~DataFolder() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // The header files, in the list's order.
    const std::vector<int>& headers() const { return headers_; }

    // The row of one header file, if it gives one.
    std::optional<Row> row(int header) const {
        // Each reading thread keeps its buffers from one definition to the next: a fresh
        // buffer per file cost as much as reading the file.
        thread_local Bytes bytes;
        thread_local Bytes otherBytes;
        thread_local Bytes logBytes;
        QDateTime changed;
        if (!readFile(header, &bytes, &changed))
            return std::nullopt;
        Row row;
        if (!readHeader(bytes, &row))
            return std::nullopt;
        // A name with blanks at either end is this file's own only when the file carries the
        // blanks too; else the trimmed name is the one meant, as it always was.
        if (!row.exacto.isEmpty() && find(DefinitionFiles(row.exacto).headerName()) != header)
            row.exacto.clear();
        // The kind and the schedule come from the header of the name read, which is usually
        // this very file; then its bytes already read serve, else that other header is read.
        const DefinitionFiles files(row.storedName());
        const int other = find(files.headerName());
        const Bytes* source = &bytes;
        if (other != header) {
            changed = QDateTime();
            source = other >= 0 && readFile(other, &otherBytes, &changed) ? &otherBytes : nullptr;
        }
        // Only a schedule asks when things happened.
        bool scheduled = false;
        if (source) {
            // The fields read go into a definition of the thread's, kept from row to row: a
            // whole definition per row cost as much as reading its header.
            thread_local Definicion values;
            values = Definicion();
            KindAndScheduleReader(&values).read(*source);
            row.kind = kindFromValues(values.Drive, values.Dropbox, values.UsaFtp);
            scheduled = !values.isManualOnly();
            row.schedule = TaskSchedule::from(values);
        }
        if (scheduled) {
            row.savedAt = changed;
            const int note = find(SideFiles::waiting.name(row.storedName()));
            Bytes noteBytes;
            if (note >= 0 && readFile(note, &noteBytes))
                row.waiting =
                    WaitingNote::parse(QByteArray(noteBytes.data(), qsizetype(noteBytes.size())));
        }
        const int log = find(files.runLogName());
        if (log >= 0 && readFile(log, &logBytes, scheduled ? &row.lastRun : nullptr))
            readRunLog(logBytes, &row);
        if (hasReports_) {
            const int report = find(SideFiles::reportOutcome.name(row.storedName()));
            Bytes reportBytes;
            if (report >= 0 && readFile(report, &reportBytes))
                readReportOutcome(reportBytes, &row);
        }
        if (row.estado.startsWith(QLatin1String("CORRECTO"), Qt::CaseInsensitive)) {
            const int record = find(SideFiles::lastGoodRun.name(row.storedName()));
            Bytes recordBytes;
            if (record >= 0 && readFile(record, &recordBytes))
                row.skipped = LastGoodRun::parse(
                                  QByteArray(recordBytes.data(), qsizetype(recordBytes.size())))
                                  .skipped;
        }
        return row;
    }

private:
    // Where an entry's names lie in raws_ and names_: thousands of small strings of their own
    // cost more to make than the rest of the listing.
    struct Entry {
        qsizetype raw = 0;    // its name as the folder gives it, ended by a NUL
        qsizetype name = 0;   // decoded
        qsizetype size = 0;   // of the decoded name
        std::size_t hash = 0; // PathResolver::foldedHash of the decoded name
    };

    const char* rawOf(int i) const { return raws_.constData() + entries_[std::size_t(i)].raw; }
    QStringView nameOf(int i) const {
        const Entry& entry = entries_[std::size_t(i)];
        return QStringView(names_).mid(entry.name, entry.size);
    }

    void list() {
        const int copy = ::dup(fd_);
        DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
        if (!dir) {
            if (copy >= 0)
                ::close(copy);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            // Hidden files are left out, as a folder listing without them shows.
            if (entry->d_name[0] == '.')
                continue;
            if (entry->d_type != DT_REG) {
                if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                    continue;
                struct stat st;
                if (::fstatat(fd_, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                    continue;
            }
            entries_.push_back({raws_.size()});
            raws_.append(entry->d_name, qsizetype(std::strlen(entry->d_name)) + 1);
        }
        ::closedir(dir);

        // Decoded all at once, each name as the file system's decoding would take it alone:
        // the NULs between them are whole characters in UTF-8.
        names_ = QFile::decodeName(raws_);
        qsizetype at = 0;
        for (Entry& entry : entries_) {
            qsizetype end = names_.indexOf(QChar(0), at);
            if (end < 0)
                end = names_.size();
            entry.name = at;
            entry.size = end - at;
            at = end + 1;
        }
        // Lower case for the order, likewise; a name whose lower case changes its length
        // (rare letters) gets a key of its own.
        const QString lowered = names_.toLower();
        const bool aligned = lowered.size() == names_.size();

        std::size_t size = 16;
        while (size < 2 * entries_.size())
            size *= 2;
        slots_.assign(size, -1);
        mask_ = size - 1;
        std::vector<QString> ownKeys;
        if (!aligned)
            ownKeys.reserve(entries_.size()); // the views stay where they were taken
        std::vector<QStringView> sortKeys(entries_.size());
        for (int i = 0; i < int(entries_.size()); ++i) {
            Entry& entry = entries_[std::size_t(i)];
            const QStringView name = nameOf(i);
            entry.hash = PathResolver::foldedHash(name);
            std::size_t slot = entry.hash & mask_;
            while (slots_[slot] >= 0)
                slot = (slot + 1) & mask_;
            slots_[slot] = i;
            if (SideFiles::reportOutcome.matches(name))
                hasReports_ = true;
            if (name.endsWith(QLatin1String("CAB.txt"), Qt::CaseInsensitive)) {
                headers_.push_back(i);
                sortKeys[std::size_t(i)] =
                    aligned ? QStringView(lowered).mid(entry.name, entry.size)
                            : QStringView(ownKeys.emplace_back(name.toString().toLower()));
            }
        }
        // The names compared in lower case, the raw name settling names that differ only
        // in case, so the order never depends on the order of the folder itself.
        std::sort(headers_.begin(), headers_.end(), [&](int a, int b) {
            const int byKey = sortKeys[std::size_t(a)].compare(sortKeys[std::size_t(b)]);
            if (byKey != 0)
                return byKey < 0;
            return std::strcmp(rawOf(a), rawOf(b)) < 0;
        });
    }

    // The entry the path resolver would pick, by its rule (PathResolver::sameName); -1 for
    // none.
    int find(const QString& name) const {
        const std::size_t hash = PathResolver::foldedHash(name);
        int folded = -1;
        for (std::size_t slot = hash & mask_; slots_[slot] >= 0; slot = (slot + 1) & mask_) {
            const int i = slots_[slot];
            if (entries_[std::size_t(i)].hash != hash)
                continue;
            const QStringView entry = nameOf(i);
            if (entry == name)
                return i;
            if (PathResolver::sameName(entry, name) &&
                (folded < 0 || PathResolver::comesFirst(rawOf(i), rawOf(folded))))
                folded = i;
        }
        return folded;
    }

    // The file's bytes, and when it was last changed if `changed` is given (left alone if
    // that cannot be told).
    bool readFile(int entry, Bytes* bytes, QDateTime* changed = nullptr) const {
        const int fd = ::openat(fd_, rawOf(entry), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        // The size known at the open tells when the file has been read whole; a short read
        // alone does not (a network or FUSE folder may give less than asked mid-file). Without
        // a size, only a read that gives nothing ends the file.
        std::size_t whole = 0;
        if (::fstat(fd, &st) == 0) {
            whole = std::size_t(st.st_size);
            if (changed)
                // In UTC: a local time would ask the system for the time zone at every file.
                *changed = QDateTime::fromMSecsSinceEpoch(
                    qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
        }
        bytes->resize(std::max({bytes->capacity(), std::size_t(4096), whole + 1}));
        std::size_t used = 0;
        bool ok = true;
        for (;;) {
            if (used == bytes->size())
                bytes->resize(bytes->size() * 2);
            const std::size_t room = bytes->size() - used;
            const ssize_t n = ::read(fd, bytes->data() + used, room);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            used += std::size_t(n);
            if (whole > 0 && used >= whole && std::size_t(n) < room)
                break;
        }
        ::close(fd);
        bytes->resize(used);
        return ok;
    }

    int fd_ = -1;
    std::vector<Entry> entries_;
    QByteArray raws_;
    QString names_;
    std::vector<int> headers_;
    // The entries by the hash of their name, in open slots (-1 when free) more than twice
    // their number: a list of thousands of definitions looks up several names for each, and
    // a hash table of names cost a node and a folded copy each.
    std::vector<int> slots_;
    std::size_t mask_ = 0;
    // Most catalogues have no report outcome at all: then nobody looks for one.
    bool hasReports_ = false;
};

// Header files are read in runs of this many: large enough that a thread seldom comes back
// for more, small enough that the first rows are soon on their way.
constexpr int kRun = 64;

} // namespace

QString DefinitionListing::folder() {
    return PathResolver::resolve(ProgramFolder::datos());
}

QList<Row> DefinitionListing::read() {
    QList<Row> rows;
    readInBatches(folder(), [&rows](QList<Row>&& batch) { rows.append(std::move(batch)); });
    return rows;
}

void DefinitionListing::readInBatches(const QString& datosFolder,
                                      const std::function<void(QList<Row>&&)>& deliver,
                                      const std::atomic<bool>* stop, int workers) {
    const DataFolder folder(datosFolder);
    const std::vector<int>& headers = folder.headers();
    const int count = int(headers.size());
    if (workers <= 0)
        workers = count >= kParallelFrom ? AsyncTask::cores() : 1;
    const int runs = (count + kRun - 1) / kRun;
    workers = std::min(workers, std::max(runs, 1));

    // Each run is claimed by one thread and marked done once its rows are in place; the
    // calling thread reads too and hands on the runs that are done, in order.
    // Each run's rows are made by the thread that reads it.
    std::vector<QList<Row>> rows(static_cast<std::size_t>(runs));
    const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[std::size_t(runs)]());
    std::atomic<int> nextRun{0};
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const auto readRuns = [&](bool once) {
        while (!stopped()) {
            const int run = nextRun.fetch_add(1);
            if (run >= runs)
                return;
            const int end = std::min(count, (run + 1) * kRun);
            QList<Row>& made = rows[std::size_t(run)];
            made.reserve(end - run * kRun);
            for (int i = run * kRun; i < end; ++i)
                if (std::optional<Row> row = folder.row(headers[std::size_t(i)]))
                    made.append(std::move(*row));
            done[std::size_t(run)].store(true, std::memory_order_release);
            if (once)
                return;
        }
    };
    int handedOn = 0;
    const auto handOn = [&] {
        QList<Row> batch;
        for (; handedOn < runs && done[std::size_t(handedOn)].load(std::memory_order_acquire);
             ++handedOn)
            batch.append(std::move(rows[std::size_t(handedOn)]));
        if (!batch.isEmpty())
            deliver(std::move(batch));
    };

    AsyncTask::parallel(workers, [&](int worker) {
        if (worker > 0) {
            readRuns(false);
            return;
        }
        while (nextRun.load() < runs && !stopped()) {
            readRuns(true);
            handOn();
        }
    });
    if (!stopped())
        handOn();
}
