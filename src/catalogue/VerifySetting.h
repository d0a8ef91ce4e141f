#pragma once

#include <QString>

// Whether a definition's runs compare the bytes of every copy with its original ("Verificar el
// contenido de la copia"), beyond the size and time every run compares: its side file
// SideFiles::verifyContent, one plain line "SI". No file: not asked.
namespace VerifySetting {
bool read(const QString& nombre);
// False removes the file. False, with the reason in `error`, when it cannot be written or
// removed.
bool write(const QString& nombre, bool verify, QString* error = nullptr);
// The copy compares the bytes when its source does.
bool copy(const QString& from, const QString& to, QString* error = nullptr);
} // namespace VerifySetting
