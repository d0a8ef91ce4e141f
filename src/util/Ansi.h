#pragma once

#include <QByteArray>
#include <QString>

// The stored files use the Windows ANSI code page, fixed here to Windows-1252.
namespace Ansi {
QString decode(const QByteArray& bytes);
// The same for `size` bytes at `data`, for readers that hold a file's bytes themselves.
QString decode(const char* data, qsizetype size);
// Characters Windows-1252 cannot hold become "?"; `lossless` tells whether any did.
QByteArray encode(const QString& text, bool* lossless = nullptr);
bool canEncode(const QString& text);
} // namespace Ansi
