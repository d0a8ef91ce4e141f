/*
 * Implements the operator for runs with no display. Each message or prompt becomes one
 * standard-error line, and each question gets the answer that goes no further: Ok, Cancel, Abort
 * or No.
 */
#include "util/StderrOperator.h"

#include <cstdio>

namespace {
void writeLine(const QString& title, const QString& text) {
    QString line = title.isEmpty() ? text : title + QStringLiteral(": ") + text;
    // Newlines become spaces so that each message stays on one log line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

int StderrOperator::message(const QString& text, const QString& title, Icon, Buttons buttons) {
    writeLine(title, text);
    switch (buttons) {
    case Buttons::Ok:
        return Ok;
    case Buttons::OkCancel:
    case Buttons::RetryCancel:
        return Cancel;
    case Buttons::AbortRetryIgnore:
        return Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
    case Buttons::YesNoCancelDefaultNo:
        return No;
    }
    // Reached only for a value the switch does not list.
    return Cancel;
}

QString StderrOperator::askText(const QString& prompt, const QString& title, const QString&) {
    writeLine(title, prompt);
    // An empty text is also what the on-screen operator returns for a cancelled box.
    return {};
}

QString StderrOperator::chooseFile(const FileRequest&) {
    return {};
}

QString StderrOperator::chooseFolder(const QString&) {
    return {};
}
