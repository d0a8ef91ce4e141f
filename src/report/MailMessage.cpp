/*
 * Builds the plain-text report message: CRLF-ended header lines, a blank line, then the body.
 * parseRecipients serves both recipientAddresses and build. recipientAddresses gives the SMTP
 * envelope and reports rejected entries; build writes the To header and drops rejected entries
 * silently. Because they share the parser, the envelope and the header keep the same addresses.
 * Header text that is not printable ASCII becomes UTF-8 base64 encoded words, after control
 * characters have been turned into spaces.
 */
#include "report/MailMessage.h"

#include <QLocale>
#include <QUuid>

namespace {

// Printable ASCII only, 0x20 to 0x7e; a tab or a line break fails. An empty text passes.
bool isPlainAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Any 7-bit character passes, control characters included; this only chooses the transfer
// encoding.
bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// Line breaks or other control characters in a header value would start a header of their
// own; they become spaces.
QString oneLine(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return out;
}

bool usableAddress(const QString& address) {
    if (address.isEmpty() || !address.contains(QLatin1Char('@')))
        return false;
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char('"') || c == QLatin1Char(','))
            return false;
    return true;
}

struct Recipient {
    QString name;
    QString address;
};

QList<Recipient> parseRecipients(const QString& to, QStringList* rejected) {
    QList<Recipient> out;
    QString list = oneLine(to);
    list.replace(QLatin1Char(';'), QLatin1Char(','));
    for (const QString& raw : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        Recipient r;
        const qsizetype open = entry.indexOf(QLatin1Char('<'));
        const qsizetype close = entry.lastIndexOf(QLatin1Char('>'));
        // The first '<' and the last '>' frame the address; without such a pair, the whole entry
        // is the address.
        if (open >= 0 && close > open) {
            r.name = entry.left(open).trimmed();
            if (r.name.size() >= 2 && r.name.startsWith(QLatin1Char('"')) &&
                r.name.endsWith(QLatin1Char('"')))
                r.name = r.name.mid(1, r.name.size() - 2);
            r.address = entry.mid(open + 1, close - open - 1).trimmed();
        } else {
            r.address = entry;
        }
        if (usableAddress(r.address))
            out << r;
        else if (rejected)
            *rejected << entry;
    }
    return out;
}

// A display name as a quoted string when it needs quoting and is ASCII, as encoded words
// otherwise.
QByteArray displayName(const QString& name) {
    if (!isPlainAscii(name))
        return MailMessage::encodeHeaderText(name);
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (QChar c : name)
        if (specials.contains(c)) {
            // Backslashes are escaped before quotes, so the backslash added in front of each quote
            // is not doubled. For example, Doe, J becomes "Doe, J".
            QString quoted = name;
            quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            return '"' + quoted.toLatin1() + '"';
        }
    return name.toLatin1();
}

// Takes the text after the last '@' when it forms a usable ASCII domain; otherwise, including for
// an empty address, it gives "localhost".
QByteArray domainOf(const QString& address) {
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at < 0 ? QString() : address.mid(at + 1);
    return usableAddress(QStringLiteral("x@") + domain) && isPlainAscii(domain) && !domain.isEmpty()
               ? domain.toLatin1()
               : QByteArray("localhost");
}

} // namespace

QByteArray MailMessage::encodeHeaderText(const QString& text) {
    const QString value = oneLine(text);
    if (isPlainAscii(value))
        return value.toLatin1();
    // Encoded words are at most 75 characters; 45 bytes of UTF-8 make 60 of base64. A
    // character is never split between two words.
    constexpr qsizetype kChunk = 45;
    QByteArray out;
    QByteArray chunk;
    // Each encoded word after the first goes on a continuation line (CRLF and a space), so they
    // all stay in the same header.
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is taken as one character of 4 UTF-8 bytes. A high surrogate at the
        // very end stays a single unit.
        qsizetype len = 1;
        if (value[i].isHighSurrogate() && i + 1 < value.size())
            len = 2;
        const QByteArray bytes = value.mid(i, len).toUtf8();
        // For example, with 44 bytes in the chunk, a 2-byte "é" would make 46, which is more than
        // 45, so the chunk is flushed first and "é" starts the next word.
        if (chunk.size() + bytes.size() > kChunk)
            flush();
        chunk += bytes;
        i += len - 1;
    }
    flush();
    return out;
}

QByteArray MailMessage::formatDate(const QDateTime& date) {
    // The C locale gives English day and month names whatever the system's language.
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc() / 60;
    const int abs = offset < 0 ? -offset : offset;
    // The offset is in minutes; for example, -180 gives "-0300" and 330 gives "+0530".
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(abs / 60, 2, 10, QLatin1Char('0'))
                             .arg(abs % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QLatin1Char(' ') + zone)
        .toLatin1();
}

QStringList MailMessage::recipientAddresses(const QString& to, QStringList* rejected) {
    QStringList out;
    for (const Recipient& r : parseRecipients(to, rejected))
        out << r.address;
    return out;
}

QByteArray MailMessage::build(const Content& content) {
    QByteArrayList to;
    for (const Recipient& r : parseRecipients(content.to, nullptr))
        to << (r.name.isEmpty() ? r.address.toUtf8()
                                : displayName(r.name) + " <" + r.address.toUtf8() + '>');
    // The sender address is flattened to one line and trimmed, then written as raw UTF-8 inside
    // the angle brackets.
    const QByteArray from = oneLine(content.fromAddress).trimmed().toUtf8();

    QByteArray m;
    auto header = [&m](const char* name, const QByteArray& value) {
        m += name;
        m += ": ";
        m += value;
        m += "\r\n";
    };
    header("Date", formatDate(content.date));
    // No space before "<": the sender line reads exactly so in the reports people receive.
    header("From", encodeHeaderText(content.fromName) + '<' + from + '>');
    header("To", to.join(", "));
    header("Subject", encodeHeaderText(content.subject));
    // A random UUID at the sender's domain, or at "localhost" when that domain is unusable.
    header("Message-ID", '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                             domainOf(content.fromAddress) + '>');
    header("MIME-Version", "1.0");
    header("Content-Type", "text/plain; charset=UTF-8");
    header("Content-Transfer-Encoding", isAscii(content.body) ? "7bit" : "8bit");
    // Normal priority, in each of the three forms mail programs read.
    header("X-Priority", "3");
    header("Priority", "normal");
    header("Importance", "normal");
    m += "\r\n";
    QString body = content.body;
    // Every line end becomes CRLF: CRLF first turns into LF, then a lone CR turns into LF, then
    // each LF becomes CRLF. For example, "a\rb\r\nc" becomes "a\r\nb\r\nc".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m += body.toUtf8().replace("\n", "\r\n");
    // The message always ends with CRLF; an empty body still leaves one after the blank line.
    if (!m.endsWith("\r\n"))
        m += "\r\n";
    return m;
}
