#include "util/Ansi.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char* kCodec = "windows-1252";

// Windows-1252 is one character a byte, so a table taken once from the decoder gives the
// same text without setting up a converter for every piece decoded: every line file read,
// and every field of the definition list, is decoded here.
class DecodeTable {
public:
    DecodeTable() {
        QByteArray all(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = QStringDecoder(kCodec).decode(all);
        exact_ = decoded.size() == 256;
        for (int i = 0; exact_ && i < 256; ++i)
            table_[i] = decoded[i];
    }

    QString decode(const char* data, qsizetype size) const {
        if (!exact_) {
            QStringDecoder decoder(kCodec);
            return decoder.decode(QByteArrayView(data, size));
        }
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

} // namespace

QString Ansi::decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

QString Ansi::decode(const char* data, qsizetype size) {
    static const DecodeTable table;
    return table.decode(data, size);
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
