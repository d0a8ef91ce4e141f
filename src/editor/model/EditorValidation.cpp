#include "editor/model/EditorValidation.h"

namespace {

struct FtpRule {
    const char* field;
    const char* first;
    const char* second;
};

const FtpRule kFtpRules[] = {
    {"RED_Servidor",
     "Ha seleccionado como destino un directorio FTP, pero sin embargo no ha informado el "
     "servidor.",
     "Informe el Servidor FTP para continuar."},
    {"RED_Usuario",
     "Ha seleccionado como destino un directorio FTP, pero sin embargo no ha informado el "
     "usuario para conectarse.",
     "Informe el Usuario FTP para continuar."},
    {"RED_Password",
     "Ha seleccionado como destino un directorio FTP, pero sin embargo no ha informado la "
     "contraseña del usuario.",
     "Informe la Contraseña FTP para continuar."},
};

} // namespace

EditorValidation::Problem EditorValidation::check(const EditorState& s) {
    if (s.kind == EditorState::Kind::Ftp) {
        // Only an empty text is missing here: a server of blanks passes.
        for (const FtpRule& rule : kFtpRules)
            if (s.text(QLatin1String(rule.field)).isEmpty())
                return {QString::fromUtf8(rule.first) + QStringLiteral("\r\n") +
                            QString::fromUtf8(rule.second),
                        Operator::Icon::Information};
    }
    if ((s.mail || s.mailMensual) && s.text(QStringLiteral("CUENTAEMAIL")).trimmed().isEmpty())
        return {QStringLiteral("Debe indicar la cuenta de email donde se enviaran los informes!!!"),
                Operator::Icon::Warning};
    return {};
}
