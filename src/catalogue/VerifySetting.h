#pragma once

#include <QString>

// Whether a definition's runs compare the bytes of every copy with its original ("Verificar el
// contenido de la copia"), beyond the size and time every run compares: a small file of its
// own beside the header (DefinitionFiles::verifyContent(), one plain line "SI"), so that every
// reader of the header still reads exactly the fields it knows. No file: not asked.
namespace VerifySetting {
bool read(const QString& nombre);
// False removes the file. False, with the reason in `error`, when it cannot be written.
bool write(const QString& nombre, bool verify, QString* error = nullptr);
} // namespace VerifySetting
