#pragma once

#include <QString>
#include <QVariant>

// Where FtpTrust keeps what it learnt about servers: sections of the settings store, sealed by
// a digest of every entry of those sections, with a copy of the last good store beside it
// ("<store>.ultima-buena", owner-only, written whole or not at all).
//
// A store that exists but cannot be read, does not parse, or whose entries no longer match
// their digest (or lost them: a last good copy holds a digest the store does not) is damaged:
// every key pinned in it may be gone, and the next server would be trusted on first use. Then
// problem() says why, no session may open, and nothing is written over it until a person puts
// it right (the last good copy is named in the reason). A store written before the digest
// existed, with no last good copy, is taken as it is.
namespace TrustStore {

// The Spanish reason the store cannot be trusted; empty when it can (or does not exist yet).
QString problem();

// The value of `key` in `section`; an invalid QVariant when there is none.
QVariant read(const QString& section, const QString& key);

// Sets `key` in `section` and seals the store again; false (writing nothing) when the store is
// damaged, or when the new store cannot be read back whole.
bool write(const QString& section, const QString& key, const QVariant& value);

} // namespace TrustStore
