#include "catalogue/ObtieneDato.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/DefinitionFiles.h"
#include "util/KeyedLine.h"
#include "util/LineFile.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// The order decides lines whose key holds another key: HSTODOSDIAS: holds TODOSDIAS: and
// each HS day key holds its day key, so the HS keys come first.
constexpr HeaderKey kOrder[] = {
    {"NOMBRE:", "NOMBRE", true},
    {"TIPOCOPIA:", "TIPOCOPIA", true},
    {"DESTINO:", "DESTINO", true},
    {"DRIVE:", "DRIVE", false},
    {"DROPBOX:", "DROPBOX", false},
    {"USAFTP:", "USAFTP", false},
    {"USERRED:", "USERRED", true},
    {"PASSRED:", "PASSRED", true},
    {"SERVERRED:", "SERVERRED", true},
    {"ZIPNAME:", "ZIPNAME", true},
    {"ZIPCONTRASENA:", "ZIPPASS", true},
    {"MANUAL:", "MANUAL", false},
    {"AUTO:", "AUTO", false},
    {"HSTODOSDIAS:", "HSTODOSDIAS", true},
    {"TODOSDIAS:", "TODOSDIAS", false},
    {"HSLUNES:", "HSLUNES", true},
    {"HSMARTES:", "HSMARTES", true},
    {"HSMIERCOLES:", "HSMIERCOLES", true},
    {"HSJUEVES:", "HSJUEVES", true},
    {"HSVIERNES:", "HSVIERNES", true},
    {"HSSABADO:", "HSSABADO", true},
    {"HSDOMINGO:", "HSDOMINGO", true},
    {"LUNES:", "LUNES", false},
    {"MARTES:", "MARTES", false},
    {"MIERCOLES:", "MIERCOLES", false},
    {"JUEVES:", "JUEVES", false},
    {"VIERNES:", "VIERNES", false},
    {"SABADO:", "SABADO", false},
    {"DOMINGO:", "DOMINGO", false},
    {"APAGARSISTEMA:", "APAGARSISTEMA", false},
    {"EJECUTAANTES:", "EJECUTAANTES", true},
    {"EJECUTADESPUES:", "EJECUTADESPUES", true},
    {"USUARIOLOCAL:", "USUARIOLOCAL", true},
    {"PASSWORDLOCAL:", "PASSWORDLOCAL", true},
    {"CUENTAEMAIL:", "CUENTAEMAIL", true},
    {"MAILINFORME:", "MAILINFORME", true},
    {"MAILMENSUAL:", "INFORMEMENSUAL", true},
};

} // namespace

namespace {

// Every key ends in its colon, so the keys a line holds are found by looking back from its
// colons, once for all keys; the first held in the test order classifies the line. Every
// line of every header of the list passes here, so only the keys whose last letter stands
// before a colon are compared, by the keyed-line rule on any text (KeyedLine::sameAscii).
template <typename Char> const HeaderKey* classify(const Char* text, qsizetype size) {
    static constexpr int kCount = int(std::size(kOrder));
    static_assert(kCount <= 64);
    struct Table {
        std::array<qsizetype, kCount> lengths{};
        std::array<quint64, 128> endingIn{}; // by the character before the colon
    };
    static const Table table = [] {
        Table out;
        for (int k = 0; k < kCount; ++k) {
            const qsizetype length = qsizetype(std::strlen(kOrder[k].key));
            out.lengths[std::size_t(k)] = length;
            const char last = kOrder[k].key[length - 2];
            out.endingIn[std::size_t(last)] |= quint64(1) << k;
            if (last >= 'A' && last <= 'Z')
                out.endingIn[std::size_t(last - 'A' + 'a')] |= quint64(1) << k;
        }
        return out;
    }();
    using Unit = std::make_unsigned_t<Char>;
    quint64 held = 0;
    for (qsizetype colon = 1; colon < size; ++colon) {
        if (text[colon] != Char(':'))
            continue;
        const Unit before = Unit(text[colon - 1]);
        if (before >= 128)
            continue;
        for (quint64 candidates = table.endingIn[before] & ~held; candidates;
             candidates &= candidates - 1) {
            const int k = std::countr_zero(candidates);
            const qsizetype length = table.lengths[std::size_t(k)];
            if (colon + 1 < length)
                continue;
            // The last letter and the colon are known to match.
            if (KeyedLine::sameAscii(text + colon + 1 - length, kOrder[k].key, length - 2))
                held |= quint64(1) << k;
        }
    }
    return held ? &kOrder[std::countr_zero(held)] : nullptr;
}

} // namespace

const HeaderKey* classifyHeaderLine(const QString& line) {
    return classify(reinterpret_cast<const char16_t*>(line.constData()), line.size());
}

const HeaderKey* classifyHeaderBytes(const char* data, qsizetype size) {
    return classify(data, size);
}

const HeaderKey* headerKey(const char* logical) {
    for (const HeaderKey& key : kOrder)
        if (qstrcmp(key.logical, logical) == 0)
            return &key;
    return nullptr;
}

QString headerValue(const QString& line, const HeaderKey& key) {
    const QString value = KeyedLine::strip(line, QLatin1String(key.key));
    return key.trimmed ? value.trimmed() : value;
}

QString ObtieneDato(const QString& nombre, const QString& dato) {
    QStringList fields;
    QString error;
    // The whole file is read and closed before the lookup, so the caller may replace it
    // right after.
    if (!LineFile::readFields(DefinitionFiles(nombre).header(), &fields, &error))
        throw CatalogueError(error);
    for (const QString& line : fields) {
        const HeaderKey* key = classifyHeaderLine(line);
        if (key && QLatin1String(key->logical).compare(dato, Qt::CaseInsensitive) == 0)
            return headerValue(line, *key);
    }
    return {};
}
