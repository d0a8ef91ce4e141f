// The lines of a server's folder listing: any bytes are read without a crash, and an entry
// the parser accepts never names the folder itself, its parent, or a path of more than one
// component (a hostile server must not steer a download out of the folder it lists).

#include "FuzzSandbox.h"
#include "ftp/FtpListParser.h"

#include <QStringList>

namespace {

void checkName(const FtpListParser::Entry& entry) {
    if (entry.name.isEmpty() || entry.name == QLatin1String(".") ||
        entry.name == QLatin1String("..") || entry.name.contains(QLatin1Char('/')))
        std::abort();
    (void)FtpListParser::attributes(entry);
    (void)FtpListParser::matchesFilter(entry.name, QStringLiteral("*.RAR"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSandbox::instance();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        FtpListParser::Entry entry;
        if (FtpListParser::parseMlsdLine(line, &entry))
            checkName(entry);
        entry = {};
        if (FtpListParser::parseListLine(line, now, &entry))
            checkName(entry);
        (void)FtpListParser::parseListTime(line, now);
    }
    return 0;
}
