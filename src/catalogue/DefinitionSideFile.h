#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QStringView>

// One of the small files that a definition keeps in Datos beside its header and selection
// list, as a row of the table SideFiles: the name it is found by, what it holds, what a
// definition without it has, and what "Copiar Estruc." (app/CopiaDefinicion) and deleting a
// definition (app/EliminaDefinicion) do with it. The core files (header, selection list, run
// log, the generated scripts) are named by DefinitionFiles.
//
// A side file exists only while it holds something other than its default, so that a
// definition set back to the default reads like one that never had the file, and every reader
// of the header still reads exactly the fields it knows. Every write lands whole
// (LineFile::saveWhole). A write or a removal that fails returns false with the reason in
// Spanish in `error` ("No se pudo guardar el archivo «...»: ...", "No se pudo borrar el
// archivo «...»: ...").
struct DefinitionSideFile {
    // What the file's name is made of, before its suffix.
    enum class Named {
        ByName,      // the definition's name as typed: the catalogue's own files
        ByStem,      // its stem (spaces as "_"): a file that a script's command line names
        ByLowerName, // its name in lower case: a file not found through the resolver
    };
    // What the file holds.
    enum class Form {
        Line,     // one plain line (Windows-1252, CR LF), a typed setting (SideSetting)
        Lines,    // plain lines
        Record,   // keyed lines, replaced as a whole
        Output,   // what a run printed, as printed
        Commands, // written with the script, for one of its commands
        Lock,     // held by a run while it goes on; nothing is read from it
    };
    // What "Copiar Estruc." does with it.
    enum class Copy {
        Never, // the copy goes without: its own saves and runs write it
        File,  // its bytes, where the source has the file; elsewhere the copy's own file stays
        Value, // the source's value, written afresh (`copyValue`): a source at the default
               // leaves the copy without the file, even where it replaces one that had it
    };
    // Writes the value of `from`'s file as `to`'s.
    using CopyValue = bool (*)(const QString& from, const QString& to, QString* error);

    QLatin1String suffix;
    Named named;
    Form form;
    // For a Line: the line a definition without the file is taken to hold. A value that reads
    // back as this one is kept as no file.
    QLatin1String fallback;
    Copy copy;
    // Whether deleting the definition removes the file; the others outlive it.
    bool removedWithDefinition;
    CopyValue copyValue = nullptr;

    QString name(const QString& nombre) const;
    QString path(const QString& nombre) const; // in Datos
    // Whether a file name is this side file of some definition (letter case ignored).
    bool matches(QStringView fileName) const;

    // The file's bytes; none without a readable file.
    QByteArray bytes(const QString& nombre) const;
    // The file's lines, decoded from Windows-1252; none without a readable file.
    QStringList lines(const QString& nombre) const;
    // The first line of the file without blanks at its ends, or `fallback` without one.
    QString line(const QString& nombre) const;
    // The first line of a file's bytes, likewise.
    QString lineOf(const QByteArray& bytes) const;

    bool save(const QString& nombre, const QByteArray& bytes, QString* error = nullptr) const;
    // Plain lines; no lines removes the file.
    bool writeLines(const QString& nombre, const QStringList& lines,
                    QString* error = nullptr) const;
    // A file that is not there (or is no file) counts as removed.
    bool remove(const QString& nombre, QString* error = nullptr) const;

private:
    QString firstLine(const QStringList& lines) const;
};
