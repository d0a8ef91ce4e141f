/*
 * Runs one report attempt and keeps its outcome on disk. recordAttempt wraps the attempt in a
 * RecordingOperator that forwards every operator call to the operator that was current and
 * remembers the text of the latest message shown. After the attempt it puts the previous operator
 * back and builds a Record from the clock's time, the definition's CuentaeMail recipient, the
 * result and a message. write then saves that record as the definition's report outcome file.
 */
#include "report/ReportOutcome.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/GeneralDate.h"
#include "catalogue/ObtieneDato.h"
#include "catalogue/ReportFile.h"
#include "util/Clock.h"
#include "util/LineFile.h"
#include "util/Operator.h"

namespace {

// Passes everything on to the operator that was current, keeping the last message shown.
class RecordingOperator : public Operator {
public:
    explicit RecordingOperator(Operator& next) : next_(next) {}

    // Only message() records. The other calls are forwarded untouched, so last_ ends up holding
    // the text of the most recent message, each one overwriting the one before.
    int message(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
        last_ = text;
        return next_.message(text, title, icon, buttons);
    }
    QString askText(const QString& prompt, const QString& title, const QString& initial) override {
        return next_.askText(prompt, title, initial);
    }
    QString chooseFile(const FileRequest& request) override { return next_.chooseFile(request); }
    QString chooseFolder(const QString& title) override { return next_.chooseFolder(title); }

    QString last() const { return last_; }

private:
    Operator& next_;
    QString last_;
};

// A definition whose field cannot be read gives an empty recipient instead of an exception, so the
// outcome is still recorded.
QString recipientOf(const QString& nombre) {
    try {
        return ObtieneDato(nombre, QStringLiteral("CuentaeMail"));
    } catch (const CatalogueError&) {
        return {};
    }
}

// One record line each: a line break in a message would start a line of its own.
QString oneLine(const QString& text) {
    // "\r\n" is replaced first so a CR LF pair becomes one space, not two: "a\r\nb" gives "a b".
    QString line = text;
    return line.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

bool ReportOutcome::recordAttempt(const QString& nombre, const std::function<bool()>& attempt) {
    Operator& previous = Operator::current();
    RecordingOperator recorder(previous);
    Operator::install(&recorder);
    const bool sent = attempt();
    // The previous operator is back before the record is written, so no later message goes through
    // the recorder.
    Operator::install(&previous);
    // With a blank name there is no definition to write beside, so only the result is returned.
    if (nombre.trimmed().isEmpty())
        return sent;

    Record record;
    record.when = Clock::current().now();
    record.recipient = recipientOf(nombre);
    record.sent = sent;
    // On success the message names the recipient. On failure it is the last message the attempt
    // showed, or a generic text when it showed none.
    record.message = sent ? QStringLiteral("Informe enviado a %1.").arg(record.recipient)
                     : recorder.last().isEmpty() ? QStringLiteral("No se pudo enviar el informe.")
                                                 : recorder.last();
    write(nombre, record);
    return sent;
}

bool ReportOutcome::write(const QString& nombre, const Record& record) {
    LineFile::Writer writer;
    using namespace ReportFile;
    writer.plain(kWhen + GeneralDate::format(record.when));
    writer.plain(kRecipient + oneLine(record.recipient));
    writer.plain(kResult + (record.sent ? kSent : kFailed));
    writer.plain(kMessage + oneLine(record.message));
    // saveWhole replaces the file, so only the latest attempt is kept. It holds four lines in a
    // fixed order: when, recipient, result and message.
    return LineFile::saveWhole(DefinitionFiles(nombre).reportOutcome(), writer.bytes());
}
