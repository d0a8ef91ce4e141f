#pragma once

#include <QString>
#include <QStringView>

// The outcome of a definition's last e-mail report, kept beside its run log in its report
// outcome file (DefinitionFiles::reportOutcome): four plain lines, replaced as a whole on every
// attempt.
//   FECHA:DATE TIME
//   DESTINATARIO:the definition's report address
//   RESULTADO:Enviado | Error
//   MENSAJE:what the report said to the operator (Spanish), or that it was sent
namespace ReportFile {

inline constexpr QLatin1String kWhen("FECHA:");
inline constexpr QLatin1String kRecipient("DESTINATARIO:");
inline constexpr QLatin1String kResult("RESULTADO:");
inline constexpr QLatin1String kMessage("MENSAJE:");
inline constexpr QLatin1String kSent("Enviado");
inline constexpr QLatin1String kFailed("Error");

struct Outcome {
    bool failed = false;
    QString message;
};
// The result and message of the file's text. Its lines are read whole: a message may hold
// commas.
Outcome read(QStringView text);

} // namespace ReportFile
