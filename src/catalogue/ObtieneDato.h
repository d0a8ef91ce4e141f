#pragma once

#include <QString>

// Reads one field of a definition's header file afresh. `dato` is a logical name
// ("NOMBRE", "Destino", "ZIPPASS", "INFORMEMENSUAL"...), compared without regard to case.
// Returns the value of the first line whose key matches, or an empty text. Throws
// CatalogueError when the header file cannot be opened. The file is closed on return.
QString ObtieneDato(const QString& nombre, const QString& dato);

// The key a line is classified by (the first of the fixed test order that the line holds,
// without regard to case), or nullptr when it holds none. Shared with the list and editor
// scans, which read header lines themselves.
struct HeaderKey {
    const char* key;     // as looked for, with its colon: "HSLUNES:"
    const char* logical; // as asked for: "HSLUNES", "ZIPPASS"
    bool trimmed;
};
const HeaderKey* classifyHeaderLine(const QString& line);
// The same for a field still in its Windows-1252 bytes.
const HeaderKey* classifyHeaderBytes(const char* data, qsizetype size);
// The key of a logical name, as spelt in HeaderKey::logical; nullptr for none.
const HeaderKey* headerKey(const char* logical);
// The value of a line classified by `key`: the line without every occurrence of the key,
// trimmed for the keys that are.
QString headerValue(const QString& line, const HeaderKey& key);
