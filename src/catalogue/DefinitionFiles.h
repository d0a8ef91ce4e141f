#pragma once

#include <QLatin1String>
#include <QString>

// Every file of one definition in Datos, named from the definition's name as typed. The
// catalogue's own files carry the name, spaces included; the generated files carry the stem,
// the name with every space as "_", because they become words of command lines and task
// names. Files are found without regard to case (PathResolver), so a path here is the name a
// file is looked for by, and the one it is created under when it is missing.
//
// The transcript keeps the name, not the stem: it is the operator's record, shown beside the
// run log.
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
    // Whether a file name is that of some definition's report outcome (letter case ignored).
    static bool isReportOutcome(QStringView fileName);

    // Paths in Datos.
    QString header() const;        // NAME_CAB.txt
    QString selection() const;     // NAME_DET.txt
    QString runLog() const;        // NAME_Log.txt
    QString transcript() const;    // NAME_Salida.txt: what the last run printed
    QString reportOutcome() const; // NAME_Informe.txt: how the last e-mail report went
    QString retention() const;     // NAME_Conservar.txt: how many backups are kept
    QString taskFailure() const;   // NAME_Tareas.txt: why its tasks could not be registered
    QString lastGoodRun() const;   // NAME_UltimaCopia.txt: what the last good run found
    QString verifyContent() const; // NAME_Verificar.txt: compare the bytes of every copy
    QString catchUp() const;       // NAME_Recuperar.txt: whether missed runs are caught up
    QString waiting() const;       // NAME_Espera.txt: why a missed run still waits
    QString noticeStamp() const;   // NAME_Aviso.txt: the day a week without success was told
    QString runLock() const;       // name_ejecutando.lock: held while the definition runs
    QString script() const;        // STEM.cmd
    QString taskScript() const;    // TAREAP_STEM.cmd: rebuilds the scheduled tasks
    QString ftpCommands() const;   // STEM_comandos.txt: for ftp.exe -s:
    QString sourceList() const;    // FUENTES_STEM.lst: for RAR @list

    // The names alone, as the list finds them in its folder listing and as the operator is
    // told of them.
    QString headerName() const;
    QString runLogName() const;
    QString transcriptName() const;
    QString reportOutcomeName() const;
    QString lastGoodRunName() const;
    QString waitingName() const;
    QString scriptName() const;

    // The two auxiliary files as the script's lines name them: the script runs in Datos. The
    // RAR line has always spelt the list's extension in capitals; the files are found without
    // regard to case.
    QString ftpCommandsInScript() const; // STEM_comandos.txt
    QString sourceListInScript() const;  // FUENTES_STEM.LST

private:
    static constexpr QLatin1String kHeader{"_CAB.txt"};
    static constexpr QLatin1String kSelection{"_DET.txt"};
    static constexpr QLatin1String kRunLog{"_Log.txt"};
    static constexpr QLatin1String kTranscript{"_Salida.txt"};
    static constexpr QLatin1String kReportOutcome{"_Informe.txt"};
    static constexpr QLatin1String kRetention{"_Conservar.txt"};
    static constexpr QLatin1String kTaskFailure{"_Tareas.txt"};
    static constexpr QLatin1String kLastGoodRun{"_UltimaCopia.txt"};
    static constexpr QLatin1String kVerifyContent{"_Verificar.txt"};
    static constexpr QLatin1String kCatchUp{"_Recuperar.txt"};
    static constexpr QLatin1String kRunLock{"_ejecutando.lock"};
    static constexpr QLatin1String kWaiting{"_Espera.txt"};
    static constexpr QLatin1String kNoticeStamp{"_Aviso.txt"};
    static constexpr QLatin1String kScript{".cmd"};
    static constexpr QLatin1String kTaskScript{"TAREAP_"};
    static constexpr QLatin1String kFtpCommands{"_comandos.txt"};
    static constexpr QLatin1String kSourceList{"FUENTES_"};
    static constexpr QLatin1String kSourceListExtension{".lst"};

    static QString inDatos(const QString& fileName);
    static QString chopped(const QString& fileName, QLatin1String suffix);

    QString nombre_;
    QString stem_;
};
