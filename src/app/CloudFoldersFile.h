#pragma once

#include <QString>

// The cloud folders file, CFG/CFGNUBE.dat: quoted lines "GDRIVE:<folder>" and
// "DROPBOX:<folder>".
namespace CloudFoldersFile {

QString path();

// Reads the two folders. A missing or unreadable file leaves both untouched and returns
// false. A line holding "GDRIVE:" (any case) sets the Google Drive folder to the line with
// every occurrence of the key removed; otherwise a line holding "DROPBOX:" sets the Dropbox
// folder; other lines are ignored. Values are not trimmed; a later line overrides.
bool read(QString* gdrive, QString* dropbox);

// Replaces the file with its two lines, Google Drive first, each folder trimmed. The file is
// written whole and owner-only: on failure the old file stays and `error` says why (a folder
// that a quoted line cannot hold is refused the same way).
bool write(const QString& gdrive, const QString& dropbox, QString* error);

} // namespace CloudFoldersFile
