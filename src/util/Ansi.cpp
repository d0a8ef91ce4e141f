#include "util/Ansi.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kCodec = "windows-1252";
}

QString Ansi::decode(const QByteArray& bytes) {
    QStringDecoder decoder(kCodec);
    return decoder.decode(bytes);
}

QByteArray Ansi::encode(const QString& text, bool* lossless) {
    QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
    QByteArray out = encoder.encode(text);
    if (lossless)
        *lossless = !encoder.hasError();
    return out;
}

bool Ansi::canEncode(const QString& text) {
    bool ok = false;
    encode(text, &ok);
    return ok;
}
