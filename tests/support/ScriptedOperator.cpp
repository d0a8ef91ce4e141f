/*
 * Implements Operator for tests by appending each call to a list and answering from queues.
 * Message answers come from one queue; askText, chooseFile and chooseFolder all take from a
 * second, shared text queue.
 */
#include "support/ScriptedOperator.h"

QList<ScriptedOperator::Call> ScriptedOperator::messages() const {
    QList<Call> out;
    for (const Call& c : calls_)
        if (c.kind == QLatin1String("message"))
            out << c;
    return out;
}

int ScriptedOperator::message(const QString& text, const QString& title, Icon icon,
                              Buttons buttons) {
    // Settled questions are checked first, in the order settle() added them. A match skips
    // onMessage, calls() and the answer queue.
    for (const auto& [start, answer] : standing_)
        if (text.startsWith(start)) {
            settled_.append({QStringLiteral("message"), text, title, icon, buttons, {}});
            return answer;
        }
    if (onMessage)
        onMessage();
    calls_.append({QStringLiteral("message"), text, title, icon, buttons, {}});
    if (!answers_.isEmpty())
        return answers_.dequeue();
    // With nothing queued, the answer follows the buttons: Ok for a lone Ok, Abort for
    // Abort/Retry/Ignore, No for every yes/no kind, and Cancel for the rest.
    switch (buttons) {
    case Buttons::Ok:
        return Ok;
    case Buttons::AbortRetryIgnore:
        return Abort;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
    case Buttons::YesNoCancel:
    case Buttons::YesNoCancelDefaultNo:
        return No;
    default:
        return Cancel;
    }
}

QString ScriptedOperator::askText(const QString& prompt, const QString& title, const QString&) {
    calls_.append({QStringLiteral("askText"), prompt, title, Icon::None, Buttons::OkCancel, {}});
    return texts_.isEmpty() ? QString() : texts_.dequeue();
}

QString ScriptedOperator::chooseFile(const FileRequest& request) {
    calls_.append({QStringLiteral("chooseFile"), request.initialPath, request.title, Icon::None,
                   Buttons::OkCancel, request});
    return texts_.isEmpty() ? QString() : texts_.dequeue();
}

QString ScriptedOperator::chooseFolder(const QString& title) {
    calls_.append(
        {QStringLiteral("chooseFolder"), QString(), title, Icon::None, Buttons::OkCancel, {}});
    return texts_.isEmpty() ? QString() : texts_.dequeue();
}
