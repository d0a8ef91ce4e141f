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
#include "util/LineFile.h"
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

// Windows-1252 is one character a byte, so a table taken once from the program's own decoder
// gives the same text without setting up a converter for every file.
class AnsiTable {
public:
    AnsiTable() {
        QByteArray all(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = Ansi::decode(all);
        exact_ = decoded.size() == 256;
        for (int i = 0; exact_ && i < 256; ++i)
            table_[i] = decoded[i];
    }
    QString decode(const char* data, qsizetype size) const {
        if (!exact_)
            return Ansi::decode(QByteArray(data, size));
        QString out(size, Qt::Uninitialized);
        QChar* to = out.data();
        for (qsizetype i = 0; i < size; ++i)
            to[i] = table_[static_cast<unsigned char>(data[i])];
        return out;
    }

private:
    QChar table_[256];
    bool exact_ = false;
};

const AnsiTable& ansi() {
    static const AnsiTable table;
    return table;
}

// Whether a key in capitals, ending in its colon, ends at `colon`, without regard to case
// whatever the C locale says of the bytes outside ASCII (which are never a key's letters).
bool asciiKeyEndsAt(const char* data, std::size_t colon, const char* key, std::size_t length) {
    if (colon + 1 < length)
        return false;
    const char* at = data + colon + 1 - length;
    for (std::size_t k = 0; k + 1 < length; ++k) {
        char c = at[k];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != key[k])
            return false;
    }
    return true;
}

// Whether the line holds one of the keys (nullptr-ended). Every key ends in its colon:
// looking back from the line's colons finds them all.
bool holdsKey(const char* line, std::size_t size, const char* const* keys) {
    for (const char* colon = static_cast<const char*>(std::memchr(line, ':', size)); colon;
         colon = static_cast<const char*>(
             std::memchr(colon + 1, ':', size - std::size_t(colon + 1 - line))))
        for (const char* const* key = keys; *key; ++key)
            if (asciiKeyEndsAt(line, std::size_t(colon - line), *key, std::strlen(*key)))
                return true;
    return false;
}

// The line starting at `*at` (its `size` without the line end) as the line files split
// them: at CR LF, a lone CR or a lone LF. `*at` moves past the line end.
const char* nextLine(const char** at, const char* end, std::size_t* size) {
    const char* line = *at;
    const char* lineEnd = line;
    while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
        ++lineEnd;
    *size = std::size_t(lineEnd - line);
    if (lineEnd < end && *lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n')
        ++lineEnd;
    if (lineEnd < end)
        ++lineEnd;
    *at = lineEnd;
    return line;
}

// A line that is one quoted field and nothing else: blanks, a quote, no comma anywhere.
// Then `field` is what is between the quotes (up to the line's end without a closing one),
// the one field the shared field rule finds on the line.
bool quotedAlone(const char** field, std::size_t* length) {
    const char* line = *field;
    const std::size_t size = *length;
    if (std::memchr(line, ',', size))
        return false;
    std::size_t i = 0;
    while (i < size && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i == size || line[i] != '"')
        return false;
    const char* start = line + i + 1;
    const char* close =
        static_cast<const char*>(std::memchr(start, '"', size - std::size_t(start - line)));
    *field = start;
    *length = std::size_t((close ? close : line + size) - start);
    return true;
}

// The fields of a line file, taken one line at a time by the shared field rule, so a reader
// that has what it wants stops without decoding the rest. A line without a colon holds no
// key and is passed over: none of the readers here looks at such a field.
class FieldCursor {
public:
    FieldCursor(const char* data, std::size_t size) : at_(data), end_(data + size) {}

    // The next field, or false at the end. `filter`, when given, passes over every line
    // that holds none of its keys (ASCII, without regard to case).
    bool next(QString* field, const char* const* filter = nullptr) {
        while (pending_.isEmpty()) {
            if (at_ >= end_)
                return false;
            std::size_t size = 0;
            const char* line = nextLine(&at_, end_, &size);
            if (!std::memchr(line, ':', size) || (filter && !holdsKey(line, size, filter)))
                continue;
            // The editor writes one quoted field a line: that needs no list.
            const char* alone = line;
            std::size_t length = size;
            if (quotedAlone(&alone, &length)) {
                *field = ansi().decode(alone, qsizetype(length));
                return true;
            }
            pending_ = LineFile::parseFields(ansi().decode(line, qsizetype(size)));
            taken_ = 0;
        }
        *field = pending_[taken_++];
        if (taken_ == pending_.size())
            pending_.clear();
        return true;
    }

private:
    const char* at_;
    const char* end_;
    QStringList pending_;
    qsizetype taken_ = 0;
};

// Reads the name and destination of one header file. The name comes from the first
// "NOMBRE:" line and the reading stops at the first "DESTINO:" line after it; a "DESTINO:"
// met before the name is kept for this file and the reading goes on to the name.
bool readHeader(const Bytes& bytes, Row* row) {
    // A line holding neither key is neither a name nor a destination.
    static const char* const keys[] = {"NOMBRE:", "DESTINO:", nullptr};
    FieldCursor cursor(bytes.data(), bytes.size());
    bool named = false;
    bool destined = false;
    QString line;
    while (cursor.next(&line, keys)) {
        if (KeyedLine::has(line, kNombre)) {
            if (named)
                continue;
            const QString stored = KeyedLine::strip(line, kNombre);
            row->nombre = stored.trimmed();
            if (row->nombre.size() != stored.size())
                row->exacto = stored;
            named = true;
        } else if (KeyedLine::has(line, kDestino) && !destined) {
            row->destino = KeyedLine::strip(line, kDestino).trimmed();
            destined = true;
        }
        if (named && destined)
            break;
    }
    return named;
}

void readRunLog(const Bytes& bytes, Row* row) {
    static const char* const keys[] = {"ULTIMAEJECUCION:", "ESTADO:", nullptr};
    FieldCursor cursor(bytes.data(), bytes.size());
    QString line;
    while (cursor.next(&line, keys)) {
        if (KeyedLine::has(line, kUltima))
            row->ultimaEjecucion = KeyedLine::strip(line, kUltima).trimmed();
        else if (KeyedLine::has(line, kEstado))
            row->estado = KeyedLine::strip(line, kEstado).trimmed();
    }
}

// The fields of the kind and the schedule as a Definicion, filled by ObtieneDato's rule (the
// first field classified under a key gives its value), for a header file that is the one
// ObtieneDato would open.
class KindAndScheduleReader {
public:
    explicit KindAndScheduleReader(Definicion* values) : values_(values) {}

    // A line in the editor's form (one quoted field) is classified in its bytes. Any other
    // goes through the shared field rule, when it can hold one of the keys: every key of the
    // schedule holds a day, MANUAL, AUTO or TODOSDIAS.
    void read(const Bytes& bytes) {
        static const char* const keys[] = {
            "DRIVE:",     "DROPBOX:", "USAFTP:",  "MANUAL:",       "AUTO:",
            "TODOSDIAS:", "LUNES:",   "MARTES:",  "MIERCOLES:",    "JUEVES:",
            "VIERNES:",   "SABADO:",  "DOMINGO:", "USUARIOLOCAL:", nullptr};
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        while (at < end && !decided_) {
            std::size_t size = 0;
            const char* line = nextLine(&at, end, &size);
            if (!std::memchr(line, ':', size))
                continue;
            const char* field = line;
            std::size_t length = size;
            if (quotedAlone(&field, &length)) {
                take(field, length);
                continue;
            }
            if (!holdsKey(line, size, keys))
                continue;
            for (const QString& f : LineFile::parseFields(ansi().decode(line, qsizetype(size))))
                if (const HeaderKey* key = classifyHeaderLine(f))
                    assign(key, [&] { return headerValue(f, *key); });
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

    // The field without every occurrence of the key (ASCII capitals, letter case ignored),
    // as the keyed-line rule takes it.
    void take(const char* field, std::size_t length) {
        const HeaderKey* key = classifyHeaderBytes(field, qsizetype(length));
        if (!key)
            return;
        assign(key, [&] {
            // A key holds one colon, its last byte, so its occurrences are found from the
            // colons and never overlap.
            const std::size_t keyLength = std::strlen(key->key);
            std::string value;
            value.reserve(length);
            std::size_t kept = 0;
            for (const char* colon = static_cast<const char*>(std::memchr(field, ':', length));
                 colon; colon = static_cast<const char*>(
                            std::memchr(colon + 1, ':', length - std::size_t(colon + 1 - field)))) {
                const std::size_t end = std::size_t(colon - field) + 1;
                if (end >= kept + keyLength &&
                    asciiKeyEndsAt(field, end - 1, key->key, keyLength)) {
                    value.append(field + kept, end - keyLength - kept);
                    kept = end;
                }
            }
            value.append(field + kept, length - kept);
            QString text = ansi().decode(value.data(), qsizetype(value.size()));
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
        ReportFile::read(ansi().decode(bytes.data(), qsizetype(bytes.size())));
    row->reportFailed = outcome.failed;
    row->reportMessage = outcome.message;
}

// A hash of the name as compared without regard to case, one code point at a time: names
// that compare equal so hash alike, and no folded copy is made.
std::size_t foldedHash(QStringView name) {
    std::size_t hash = 1469598103934665603ull;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
            c = QChar::toCaseFolded(c);
        }
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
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
        std::size_t hash = 0; // foldedHash of the decoded name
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
            entry.hash = foldedHash(name);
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

    // The entry the path resolver would pick: the exact name first, else one differing in
    // case; -1 for none.
    int find(const QString& name) const {
        const std::size_t hash = foldedHash(name);
        int folded = -1;
        for (std::size_t slot = hash & mask_; slots_[slot] >= 0; slot = (slot + 1) & mask_) {
            const int i = slots_[slot];
            if (entries_[std::size_t(i)].hash != hash)
                continue;
            const QStringView entry = nameOf(i);
            if (entry == name)
                return i;
            // Of names alike but for case, the same one whatever the folder's order.
            if (entry.compare(name, Qt::CaseInsensitive) == 0 &&
                (folded < 0 || std::strcmp(rawOf(i), rawOf(folded)) < 0))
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
