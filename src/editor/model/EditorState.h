#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One entry of the selection list as the editor holds it.
struct SelectionEntry {
    QString text;
    bool folder = false; // shows the folder picture
    bool checked = false;
    bool operator==(const SelectionEntry&) const = default;
};

// The FTP panel's fields as the panel edits them. They reach the editor's network and
// destination fields only through "Aceptar".
struct FtpFields {
    QString server;   // SERVERFTP
    QString user;     // USERFTP
    QString password; // PASSFTP
    QString folder;   // DirFTP, the remote folder
    bool operator==(const FtpFields&) const = default;
};

// Everything the definition editor shows, as a plain value without widgets, and the rules that
// tie its controls together: its fields and options, the selection list, the FTP panel's fields
// and whether the panel is open. The widget signals and the loading of a definition both run
// the same rules here, so a header read line by line ends where the operator's clicks would.
//
// Text fields are addressed by DataField, without regard to case, as the control array is.
class EditorState {
public:
    enum class Kind { Directorio, Ftp, GoogleDrive, Dropbox };

    struct CopyType {
        QString key;
        QString text;
        bool rar;
    };
    // The items of the copy type list, in their order.
    static const QList<CopyType>& copyTypes();
    // The editor's text fields (the FTP panel's are in `ftp`).
    static const QStringList& ownFields();
    // The DataFields of the weekday boxes, Monday first; each box shares it with its time.
    static const QStringList& dayFields();

    // The editor as designed, then after its Load event.
    static EditorState designed();
    void load();

    QString text(const QString& field) const;
    void setText(const QString& field, const QString& value);
    bool fieldEnabled(const QString& field) const;
    void setFieldEnabled(const QString& field, bool enabled);
    QStringList fields() const;
    bool hasField(const QString& field) const { return fields_.contains(keyOf(field)); }

    bool dia(const QString& field) const;
    void setDiaValue(const QString& field, bool checked);

    // Schedule rules.
    void chooseSchedule(int index);         // OptTipoAuto(index) chosen
    void todosLosDiasChanged(bool checked); // the box has just changed
    void setTodosLosDias(bool checked);     // sets the box; its rule runs on a change
    void diaChanged(const QString& field, bool checked);
    void setDia(const QString& field, bool checked);

    // Destination rules. The folder is the cloud client's current one for its kind.
    void chooseDirectorio();
    void chooseCloud(Kind kind, const QString& folder);
    void chooseFtp();
    void takeBrowsedFolder(const QString& path);
    // The folder the cloud client of Google Drive or Dropbox uses right now.
    static QString cloudFolder(Kind kind);

    // The FTP panel. It opens on the network and destination fields; "Aceptar" takes its fields
    // back into them and leaves the destination disabled; "Cancelar" returns to "Directorio".
    // While it is open the rest of the editor is disabled.
    void openFtpPanel();
    void acceptFtpPanel(const FtpFields& values);
    void cancelFtpPanel();

    // The selection list. An entry the selection list file could not hold, or one listed
    // already (letter case aside), is refused with the message returned; otherwise it is
    // appended unchecked and the text returned is empty.
    QString addEntry(const QString& text, bool folder);
    bool hasCheckedEntry() const;
    void removeCheckedEntries();

    // Empties every text, the FTP panel's too; what is enabled stays.
    void clearTexts();

    bool operator==(const EditorState&) const = default;

    QString tipoCopia; // key of the selected copy type; empty when none is
    Kind kind = Kind::Directorio;
    bool manual = true;
    bool automatico = false;
    bool frameTodosEnabled = true; // FrmTodosLosDias
    bool frameDiasEnabled = true;  // frmDias
    bool todosLosDias = false;
    bool apagarSistema = false;
    bool mail = false;
    bool mailMensual = false;
    bool zipPassword = false;
    QList<SelectionEntry> entries;
    FtpFields ftp;
    bool ftpPanelOpen = false;
    QString caption; // the window title, which tells of the panel's connection
    // How many of its backups the definition keeps, as typed; empty keeps them all. Stored
    // beside the header, not in it.
    QString conservar;
    // "Verificar el contenido de la copia": runs compare the bytes of every copy. Stored
    // beside the header, not in it.
    bool verificarContenido = false;
    // Whether runs missed while the computer was off are made when it is on again. Stored
    // beside the header, not in it; on for a new definition.
    bool recuperar = true;

    static inline const QString kNombre = QStringLiteral("NOMBRE");
    static inline const QString kDestino = QStringLiteral("DIRECTORIO_DESTINO");
    static inline const QString kHoraDiario = QStringLiteral("HoraDiario");
    static inline const QString kServidorRed = QStringLiteral("RED_Servidor");
    static inline const QString kUsuarioRed = QStringLiteral("RED_Usuario");
    static inline const QString kPasswordRed = QStringLiteral("RED_Password");

private:
    struct Field {
        QString text;
        bool enabled = true;
        bool operator==(const Field&) const = default;
    };
    static QString keyOf(const QString& field) { return field.trimmed().toUpper(); }

    QMap<QString, Field> fields_;
    QMap<QString, bool> dias_;
};
