/*
 * Sends a definition's report in four steps that Report::run executes in order: load the account,
 * read the recipient, build the message, and hand it to SMTP. The fields account_, recipient_ and
 * message_ carry each step's data to the next. Each step runs inside runStep. A generic failure
 * reaches runStep as error text. The report's own failures (incomplete account, unreachable
 * server, refused login) are reported to runStep as success and are then shown in their own
 * message boxes.
 */
#include "report/EnviareMail.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/ObtieneDato.h"
#include "report/MailAccount.h"
#include "report/MailMessage.h"
#include "report/SmtpTransport.h"
#include "util/Clock.h"
#include "util/Operator.h"
#include "util/RetryStep.h"

namespace {

const QLatin1String kFromName("Brontel - BackUP");
const QString kSubject = QStringLiteral("Informe Automático BackUp");
const QLatin1String kBody("MENSAJE");

// How a step ended, in the terms of the report's failure handler.
enum class Failure { None, AccountIncomplete, ServerUnreachable, LoginRefused, Other };

// A step's outcome; the default value means the step succeeded.
struct StepResult {
    Failure failure = Failure::None;
    QString description; // for Other; for ServerUnreachable, which server and how
};

StepResult ok() {
    return {};
}

// Built afresh for each call, so nothing carries over between reports.
class Report {
public:
    explicit Report(const QString& cual) : cual_(cual) {}

    bool run() {
        constexpr int kSteps = 4;
        for (int step = 0; step < kSteps; ++step) {
            // The report's own failures get their own boxes; any other runs under the
            // Abort / Retry / Ignore box.
            Failure failure = Failure::None;
            QString detail;
            // Only an Other failure returns false, together with its text, so that runStep handles
            // it. Every other result returns true after recording its kind and detail in the
            // captured variables, which the switch below reads.
            const StepOutcome outcome = runStep([&](QString* error) {
                const StepResult result = perform(step);
                if (result.failure == Failure::Other) {
                    *error = result.description;
                    return false;
                }
                failure = result.failure;
                detail = result.description;
                return true;
            });
            // Only an abort ends the report here. Any other outcome moves on to the next step with
            // whatever the failed step left in the fields.
            if (outcome == StepOutcome::Aborted)
                return false;
            switch (failure) {
            case Failure::None:
            case Failure::Other:
                break;
            // The box is shown, but the report continues: the later steps still run with the
            // incomplete account.
            case Failure::AccountIncomplete:
                Operator::current().message(
                    QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique "
                                   "la configuración de su Cuenta"),
                    QStringLiteral("Aviso al Operador"), Operator::Icon::Critical,
                    Operator::Buttons::Ok);
                break;
            case Failure::ServerUnreachable:
                // The fixed message, then the server and port that did not answer.
                Operator::current().message(
                    QStringLiteral("Nombre del Servidor incorrecto o número de puerto "
                                   "incorrecto ( ERROR : %1)")
                            .arg(MailErrors::kServerUnreachable) +
                        (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail),
                    QString(), Operator::Icon::None, Operator::Buttons::Ok);
                // An unreachable server or a refused login ends the report at once with false.
                return false;
            case Failure::LoginRefused:
                Operator::current().message(
                    QStringLiteral("Error en el nombre de usuario o en el password ( ERROR : %1)")
                        .arg(MailErrors::kLoginRefused),
                    QString(), Operator::Icon::None, Operator::Buttons::Ok);
                return false;
            }
        }
        // True only when send() got Outcome::Sent. If the send step failed and the loop went on
        // anyway, the result is false.
        return sent_;
    }

private:
    // Step 3, and any higher number, sends.
    StepResult perform(int step) {
        switch (step) {
        case 0:
            return configure();
        case 1:
            return readRecipient();
        case 2:
            return compose();
        default:
            return send();
        }
    }

    // The account is read from the settings store on each run, so a changed setting is picked up
    // by the next report.
    StepResult configure() {
        account_ = MailAccount::load();
        return account_.complete() ? ok() : StepResult{Failure::AccountIncomplete, {}};
    }

    // A catalogue error becomes an Other failure that names the definition.
    StepResult readRecipient() {
        try {
            recipient_ = ObtieneDato(cual_, QStringLiteral("CuentaeMail"));
        } catch (const CatalogueError& e) {
            return {Failure::Other, QStringLiteral("No se puede leer la definición \"%1\": %2.")
                                        .arg(cual_, e.description())};
        }
        return ok();
    }

    // This step never fails; the date comes from the program's clock, not directly from the
    // system.
    StepResult compose() {
        MailMessage::Content content;
        content.fromName = kFromName;
        content.fromAddress = account_.fromAddress();
        content.to = recipient_;
        content.subject = kSubject;
        content.body = kBody;
        content.date = Clock::current().now();
        message_ = MailMessage::build(content);
        return ok();
    }

    StepResult send() {
        QStringList rejected;
        const QStringList addresses = MailMessage::recipientAddresses(recipient_, &rejected);
        if (!rejected.isEmpty())
            return {Failure::Other,
                    QStringLiteral("La cuenta de correo \"%1\" de la definición \"%2\" no es "
                                   "válida.")
                        .arg(rejected.join(QStringLiteral("; ")), cual_)};
        if (addresses.isEmpty())
            return {Failure::Other,
                    QStringLiteral("La definición \"%1\" no tiene una cuenta de correo para el "
                                   "informe.")
                        .arg(cual_)};
        // Outcome::Failed leaves the switch and becomes an Other failure carrying the transport's
        // detail.
        const SmtpTransport::Result result = SmtpTransport::send(account_, addresses, message_);
        switch (result.outcome) {
        case SmtpTransport::Outcome::Sent:
            sent_ = true;
            return ok();
        case SmtpTransport::Outcome::ServerUnreachable:
            return {Failure::ServerUnreachable, result.detail};
        case SmtpTransport::Outcome::LoginRefused:
            return {Failure::LoginRefused, {}};
        case SmtpTransport::Outcome::Failed:
            break;
        }
        return {Failure::Other, result.detail};
    }

    QString cual_;
    MailAccount account_;
    QString recipient_;
    QByteArray message_;
    bool sent_ = false;
};

} // namespace

// Mensaje is ignored; the report's body is fixed.
bool EnviareMail(const QString& Cual, const QString& /*Mensaje*/) {
    return Report(Cual).run();
}
