#pragma once

#include <QLatin1String>
#include <QString>

// The files of one definition in Datos, named from the definition's name as typed. The
// catalogue's own files carry the name, spaces included; the generated files carry the stem,
// the name with every space as "_", because they become words of command lines and task
// names. Files are found without regard to case (PathResolver), so a path here is the name a
// file is looked for by, and the one it is created under when it is missing.
//
// The small files beside the header and the selection list are named by the table SideFiles;
// the few that other folders reach by path are passed on here from their rows.
class DefinitionFiles {
public:
    explicit DefinitionFiles(const QString& nombre);

    const QString& nombre() const { return nombre_; }
    const QString& stem() const { return stem_; }

    // The stem of a name: every space replaced by "_".
    static QString stemOf(const QString& nombre);
    // The name whose header a file name is ("Copia de X_CAB.txt" gives "Copia de X", letter
    // case ignored), or a null text for any other file.
    static QString nameOfHeader(const QString& fileName);
    // The stem whose script a file name is ("Copia_de_X.cmd" gives "Copia_de_X", letter case
    // ignored), or a null text.
    static QString stemOfScript(const QString& fileName);

    // Paths in Datos.
    QString header() const;     // NAME_CAB.txt
    QString selection() const;  // NAME_DET.txt
    QString runLog() const;     // NAME_Log.txt
    QString script() const;     // STEM.cmd
    QString taskScript() const; // TAREAP_STEM.cmd: rebuilds the scheduled tasks
    QString sourceList() const; // FUENTES_STEM.lst: for RAR @list
    // Side files (SideFiles).
    QString transcript() const;    // what the last run printed
    QString reportOutcome() const; // how the last e-mail report went
    QString runLock() const;       // held while the definition runs
    QString ftpCommands() const;   // for ftp.exe -s:

    // The names alone, as the list finds them in its folder listing and as the operator is
    // told of them.
    QString headerName() const;
    QString runLogName() const;
    QString transcriptName() const;
    QString scriptName() const;

    // The two auxiliary files as the script's lines name them: the script runs in Datos. The
    // RAR line has always spelt the list's extension in capitals; the files are found without
    // regard to case.
    QString ftpCommandsInScript() const;
    QString sourceListInScript() const; // FUENTES_STEM.LST

private:
    static constexpr QLatin1String kHeader{"_CAB.txt"};
    static constexpr QLatin1String kSelection{"_DET.txt"};
    static constexpr QLatin1String kRunLog{"_Log.txt"};
    static constexpr QLatin1String kScript{".cmd"};
    static constexpr QLatin1String kTaskScript{"TAREAP_"};
    static constexpr QLatin1String kSourceList{"FUENTES_"};
    static constexpr QLatin1String kSourceListExtension{".lst"};

    static QString inDatos(const QString& fileName);
    static QString chopped(const QString& fileName, QLatin1String suffix);

    QString nombre_;
    QString stem_;
};
