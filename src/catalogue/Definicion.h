#pragma once

#include <QString>
#include <QStringList>

// One backup definition: the 37 fields of its header file, all text, as stored. Flags hold
// "SI" / "NO" as written (compare them with isYes()); times are kept as typed.
//
// Nothing here is kept between operations: load() reads the file afresh, with the same rules
// as ObtieneDato (first line of a key wins, trimmed keys trimmed), so a loaded record holds
// what ObtieneDato would answer for each field.
struct Definicion {
    QString Nombre;
    QString TipoCopia;
    QString Destino;
    QString Drive;
    QString Dropbox;
    QString UsaFtp;
    QString UserRed;
    QString PassRed;
    QString ServerRed;
    QString ZipName;
    QString ZipPass;
    QString Manual;
    QString Auto;
    QString TodosDias;
    QString HsTodosDias;
    QString Lunes;
    QString HsLunes;
    QString Martes;
    QString HsMartes;
    QString Miercoles;
    QString HsMiercoles;
    QString Jueves;
    QString HsJueves;
    QString Viernes;
    QString HsViernes;
    QString Sabado;
    QString HsSabado;
    QString Domingo;
    QString HsDomingo;
    QString ApagarSistema;
    QString EjecutaAntes;
    QString EjecutaDespues;
    QString UsuarioLocal;
    QString PasswordLocal;
    QString CuentaEmail;
    QString MailInforme;
    QString InformeMensual;

    static constexpr int kFieldCount = 37;

    // Reads the header file of `nombre`. Throws CatalogueError when it cannot be opened.
    static Definicion load(const QString& nombre);

    // The field asked for by its logical name ("DESTINO", "ZIPPASS", "INFORMEMENSUAL"...),
    // without regard to case; nullptr for a name that is not a field.
    const QString* field(const QString& logical) const;
    QString* field(const QString& logical);

    // The 37 header lines in the editor's order and spelling ("Nombre:" ... "MAILMENSUAL:"),
    // each the key directly followed by its value.
    QStringList headerLines() const;

    // Empty when every value can be stored, else the message for the first that cannot: a
    // name unfit for a file name, a value the line file would damage, or a value holding a
    // key that would make its line read back as another field.
    QString problem() const;

    // Replaces the header file as a whole (quoted lines, Windows-1252, CR LF). Refuses a
    // record with a problem() and leaves the old file in place on any failure; the reason
    // goes to `error`.
    bool save(QString* error = nullptr) const;

    static bool isYes(const QString& flag);

    // Saved as manual ("MANUAL:" yes, "AUTO:" not yes): no task runs it, whatever its
    // schedule says. The flags are read with blanks around them dropped.
    bool isManualOnly() const;

    bool operator==(const Definicion&) const = default;
};
