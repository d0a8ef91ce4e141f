#include "editor/model/EditorValidation.h"

#include "catalogue/TaskSchedule.h"
#include "editor/model/EditorRecord.h"
#include "platform/CronScheduler.h"
#include "script/ArchiveNameRule.h"

#include <QHash>
#include <QRegularExpression>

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

// The caption of a weekday's box, from the suffix of its task.
QString dayCaption(const QString& suffix) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("_LUNES"), QStringLiteral("Lunes")},
        {QStringLiteral("_MARTES"), QStringLiteral("Martes")},
        {QStringLiteral("_MIERCOLES"), QStringLiteral("Miercoles")},
        {QStringLiteral("_JUEVES"), QStringLiteral("Jueves")},
        {QStringLiteral("_VIERNES"), QStringLiteral("Viernes")},
        {QStringLiteral("_SABADO"), QStringLiteral("Sábado")},
        {QStringLiteral("_DOMINGO"), QStringLiteral("Domingo")}};
    return captions.value(suffix, suffix);
}

// A time the task scheduler cannot take would be saved and never run: the schedule is judged
// as the task script will be written, so a manual definition's times are left as they are.
QString timeProblem(const EditorState& s) {
    const TaskSchedule schedule = TaskSchedule::from(EditorRecord::toDefinicion(s));
    const auto refusal = [](const QString& time, const QString& caption) {
        return QStringLiteral("La hora \"%1\" de \"%2\" no es una hora válida. Escriba la hora "
                              "como HH:MM, por ejemplo 21:00.")
            .arg(time, caption);
    };
    int hour = 0;
    int minute = 0;
    if (schedule.daily && !CronScheduler::parseTime(schedule.dailyTime, &hour, &minute))
        return refusal(schedule.dailyTime, QStringLiteral("Todos los Dias a las "));
    for (const TaskSchedule::Day& day : schedule.days) {
        if (CronScheduler::parseTime(day.time, &hour, &minute))
            continue;
        return refusal(day.time, dayCaption(day.suffix));
    }
    return {};
}

// A folder destination is taken from the folder the script runs in, Datos, unless it is
// absolute: "-x" or "copias" would fill a folder inside the program's own data.
QString destinationProblem(const EditorState& s) {
    if (s.kind == EditorState::Kind::Ftp)
        return {};
    const QString destino = s.text(EditorState::kDestino).trimmed();
    static const QRegularExpression absolute(QStringLiteral(R"(^(/|~|\\\\|[A-Za-z]:[\\/]))"));
    if (destino.isEmpty() || absolute.match(destino).hasMatch())
        return {};
    return QStringLiteral("El destino \"%1\" no es una ruta completa. Escriba la carpeta desde la "
                          "raíz, por ejemplo /media/respaldo/copias/, o elíjala con el botón "
                          "\"...\".")
        .arg(destino);
}

} // namespace

EditorValidation::Problem EditorValidation::check(const EditorState& s) {
    if (s.kind == EditorState::Kind::Ftp) {
        // Only an empty text is missing here: a server of blanks passes. An SFTP server may
        // take the user's SSH key instead of a password.
        const bool sftp = s.text(QStringLiteral("RED_Servidor"))
                              .trimmed()
                              .startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive);
        for (const FtpRule& rule : kFtpRules)
            if (s.text(QLatin1String(rule.field)).isEmpty() &&
                !(sftp && qstrcmp(rule.field, "RED_Password") == 0))
                return {QString::fromUtf8(rule.first) + QStringLiteral("\r\n") +
                            QString::fromUtf8(rule.second),
                        Operator::Icon::Information};
    }
    if ((s.mail || s.mailMensual) && s.text(QStringLiteral("CUENTAEMAIL")).trimmed().isEmpty())
        return {QStringLiteral("Debe indicar la cuenta de email donde se enviaran los informes!!!"),
                Operator::Icon::Warning};
    if (const QString problem = timeProblem(s); !problem.isEmpty())
        return {problem, Operator::Icon::Warning};
    if (const QString problem = destinationProblem(s); !problem.isEmpty())
        return {problem, Operator::Icon::Warning};
    if (s.tipoCopia == QLatin1String("RN"))
        if (const QString problem = ArchiveNameRule::problem(s.text(QStringLiteral("ZIP_NOMBRE")));
            !problem.isEmpty())
            return {problem, Operator::Icon::Warning};
    return {};
}
