#include "catalogue/Definicion.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueValue.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/ObtieneDato.h"
#include "util/LineFile.h"
#include "util/ProgramFolder.h"

namespace {

struct Field {
    const char* written; // key as the editor writes it
    const char* logical; // as ObtieneDato is asked for it
    QString Definicion::*member;
};

// The editor's line order.
const Field kFields[] = {
    {"Nombre:", "NOMBRE", &Definicion::Nombre},
    {"TipoCopia:", "TIPOCOPIA", &Definicion::TipoCopia},
    {"Destino:", "DESTINO", &Definicion::Destino},
    {"DRIVE:", "DRIVE", &Definicion::Drive},
    {"DROPBOX:", "DROPBOX", &Definicion::Dropbox},
    {"USAFTP:", "USAFTP", &Definicion::UsaFtp},
    {"USERRED:", "USERRED", &Definicion::UserRed},
    {"PASSRED:", "PASSRED", &Definicion::PassRed},
    {"SERVERRED:", "SERVERRED", &Definicion::ServerRed},
    {"ZIPNAME:", "ZIPNAME", &Definicion::ZipName},
    {"ZIPCONTRASENA:", "ZIPPASS", &Definicion::ZipPass},
    {"MANUAL:", "MANUAL", &Definicion::Manual},
    {"AUTO:", "AUTO", &Definicion::Auto},
    {"TODOSDIAS:", "TODOSDIAS", &Definicion::TodosDias},
    {"HSTODOSDIAS:", "HSTODOSDIAS", &Definicion::HsTodosDias},
    {"LUNES:", "LUNES", &Definicion::Lunes},
    {"HSLUNES:", "HSLUNES", &Definicion::HsLunes},
    {"MARTES:", "MARTES", &Definicion::Martes},
    {"HSMARTES:", "HSMARTES", &Definicion::HsMartes},
    {"MIERCOLES:", "MIERCOLES", &Definicion::Miercoles},
    {"HSMIERCOLES:", "HSMIERCOLES", &Definicion::HsMiercoles},
    {"JUEVES:", "JUEVES", &Definicion::Jueves},
    {"HSJUEVES:", "HSJUEVES", &Definicion::HsJueves},
    {"VIERNES:", "VIERNES", &Definicion::Viernes},
    {"HSVIERNES:", "HSVIERNES", &Definicion::HsViernes},
    {"SABADO:", "SABADO", &Definicion::Sabado},
    {"HSSABADO:", "HSSABADO", &Definicion::HsSabado},
    {"DOMINGO:", "DOMINGO", &Definicion::Domingo},
    {"HSDOMINGO:", "HSDOMINGO", &Definicion::HsDomingo},
    {"APAGARSISTEMA:", "APAGARSISTEMA", &Definicion::ApagarSistema},
    {"EJECUTAANTES:", "EJECUTAANTES", &Definicion::EjecutaAntes},
    {"EJECUTADESPUES:", "EJECUTADESPUES", &Definicion::EjecutaDespues},
    {"USUARIOLOCAL:", "USUARIOLOCAL", &Definicion::UsuarioLocal},
    {"PASSWORDLOCAL:", "PASSWORDLOCAL", &Definicion::PasswordLocal},
    {"CUENTAEMAIL:", "CUENTAEMAIL", &Definicion::CuentaEmail},
    {"MAILINFORME:", "MAILINFORME", &Definicion::MailInforme},
    {"MAILMENSUAL:", "INFORMEMENSUAL", &Definicion::InformeMensual},
};
static_assert(std::size(kFields) == Definicion::kFieldCount);

const Field* fieldByLogical(const QString& logical) {
    for (const Field& f : kFields)
        if (logical.compare(QLatin1String(f.logical), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// What the reader would make of the line: another key, or a value that loses part of itself,
// means the value cannot be stored under its key.
QString misreadProblem(const Field& f, const QString& value) {
    const QString line = QLatin1String(f.written) + value;
    const HeaderKey* key = classifyHeaderLine(line);
    const bool sameKey = key && qstrcmp(key->logical, f.logical) == 0;
    if (sameKey) {
        const QString expected = key->trimmed ? value.trimmed() : value;
        if (headerValue(line, *key) == expected)
            return {};
    }
    return QStringLiteral("El valor «%1» de %2 no se puede guardar: contiene el nombre de un "
                          "campo de la definición.")
        .arg(value, QLatin1String(f.written));
}

} // namespace

Definicion Definicion::load(const QString& nombre) {
    QStringList lines;
    QString error;
    if (!LineFile::readFields(DefinitionFiles(nombre).header(), &lines, &error))
        throw CatalogueError(error);
    Definicion d;
    bool seen[kFieldCount] = {};
    for (const QString& line : lines) {
        const HeaderKey* key = classifyHeaderLine(line);
        if (!key)
            continue;
        const Field* f = fieldByLogical(QLatin1String(key->logical));
        if (!f || seen[f - kFields])
            continue;
        seen[f - kFields] = true;
        d.*(f->member) = headerValue(line, *key);
    }
    return d;
}

const QString* Definicion::field(const QString& logical) const {
    const Field* f = fieldByLogical(logical);
    return f ? &(this->*(f->member)) : nullptr;
}

QString* Definicion::field(const QString& logical) {
    const Field* f = fieldByLogical(logical);
    return f ? &(this->*(f->member)) : nullptr;
}

QStringList Definicion::headerLines() const {
    QStringList lines;
    for (const Field& f : kFields)
        lines << QLatin1String(f.written) + this->*(f.member);
    return lines;
}

QString Definicion::problem() const {
    const QString name = CatalogueValue::nameProblem(Nombre);
    if (!name.isEmpty())
        return name;
    const QString archive = CatalogueValue::archiveNameProblem(ZipName);
    if (!archive.isEmpty())
        return archive;
    for (const Field& f : kFields) {
        const QString& value = this->*(f.member);
        QString p = CatalogueValue::problem(value);
        if (p.isEmpty())
            p = misreadProblem(f, value);
        if (!p.isEmpty())
            return p;
    }
    return {};
}

bool Definicion::save(QString* error) const {
    const QString p = problem();
    if (!p.isEmpty()) {
        if (error)
            *error = p;
        return false;
    }
    LineFile::Writer writer;
    for (const QString& line : headerLines())
        writer.quoted(line);
    ProgramFolder::ensureFolder(ProgramFolder::datos());
    return LineFile::saveWhole(DefinitionFiles(Nombre).header(), writer.bytes(), error);
}

bool Definicion::isYes(const QString& flag) {
    return flag.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool Definicion::isManualOnly() const {
    return isYes(Manual.trimmed()) && !isYes(Auto.trimmed());
}
