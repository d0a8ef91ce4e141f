/*
 * Implements the libcurl callbacks for the three kinds of data transfer. Upload reads the local
 * file, adding CRs in ASCII mode. Download writes what arrives into a QSaveFile. Listing cuts the
 * incoming bytes into lines and parses each one into the caller's entry list. The failure flags
 * and counters they keep are read once the transfer is over.
 */
#include "ftp/FtpStreams.h"

#include <QFile>
#include <QSaveFile>

#include <curl/curl.h>

namespace {

// In ASCII mode lines travel as CR LF (RFC 959): a lone LF gains its CR, a Windows text
// file passes unchanged. libcurl's own conversion would double the CR of a CR LF.
size_t toNetworkAscii(FtpStreams::Upload* ctx, char* buffer, size_t room) {
    // Reading at most half the room keeps the output within the buffer even when every byte is an
    // LF and gains a CR. With 16384 bytes of room, 8192 are read, giving at most 16384 out.
    // lastWasCr carries across calls, so a CR LF split between two chunks does not get a second
    // CR.
    QByteArray chunk(qsizetype(room / 2), Qt::Uninitialized);
    const qint64 n = ctx->file->read(chunk.data(), chunk.size());
    if (n < 0)
        return size_t(-1);
    size_t out = 0;
    for (qint64 i = 0; i < n; ++i) {
        const char c = chunk.at(i);
        if (c == '\n' && !ctx->lastWasCr)
            buffer[out++] = '\r';
        buffer[out++] = c;
        ctx->lastWasCr = c == '\r';
    }
    ctx->sent += n;
    return out;
}

} // namespace

// sent counts file bytes for progress; wire counts the converted bytes actually handed to libcurl.
// A return of 0 at the end of the file ends the upload. Progress is reported only when file bytes
// moved.
size_t FtpStreams::Upload::read(char* buffer, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<Upload*>(user);
    const qint64 before = ctx->sent;
    size_t n;
    if (ctx->ascii) {
        n = toNetworkAscii(ctx, buffer, size * count);
    } else {
        const qint64 got = ctx->file->read(buffer, qint64(size * count));
        n = got < 0 ? size_t(-1) : size_t(got);
        if (got > 0)
            ctx->sent += got;
    }
    if (n == size_t(-1)) {
        ctx->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    ctx->wire += qint64(n);
    if (ctx->sent > before && ctx->progress)
        ctx->progress(ctx->sent, ctx->total);
    return n;
}

// Returning a count other than the one given makes libcurl stop with a write error. writeFailed
// tells the caller that the local file, not the connection, failed.
size_t FtpStreams::Download::write(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<Download*>(user);
    const qint64 n = qint64(size * count);
    if (ctx->file->write(data, n) != n) {
        ctx->writeFailed = true;
        return 0;
    }
    ctx->received += n;
    if (ctx->progress)
        ctx->progress(ctx->received, ctx->total);
    return size_t(n);
}

// Lines are cut at LF only. A trailing CR is left for the parser, which chops it. An incomplete
// line waits in pending for the next chunk or for finish(). The whole chunk is always accepted, so
// unreadable lines never abort the listing.
size_t FtpStreams::Listing::write(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<Listing*>(user);
    const size_t n = size * count;
    ctx->pending.append(data, qsizetype(n));
    qsizetype eol;
    while ((eol = ctx->pending.indexOf('\n')) >= 0) {
        ctx->takeLine(ctx->pending.left(eol));
        ctx->pending.remove(0, eol + 1);
    }
    return n;
}

// Must be called after the transfer, or a last line without a line break is lost. A remainder of
// blanks only is ignored.
void FtpStreams::Listing::finish() {
    if (!pending.trimmed().isEmpty())
        takeLine(pending);
}

// decode chooses the text encoding, and entries must point to a list. Lines that do not parse are
// dropped without notice.
void FtpStreams::Listing::takeLine(const QByteArray& line) {
    FtpListParser::Entry entry;
    const QString text = decode(line);
    if (mlsd ? FtpListParser::parseMlsdLine(text, &entry)
             : FtpListParser::parseListLine(text, nowUtc, &entry))
        entries->append(entry);
}
