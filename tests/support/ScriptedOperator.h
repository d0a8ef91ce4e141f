#pragma once

#include "util/Operator.h"

#include <QList>
#include <QQueue>

#include <functional>

// An operator for tests: records every call and returns queued answers. With no answer
// queued it answers as the no-display operator does (Abort, No, Cancel, empty text).
class ScriptedOperator : public Operator {
public:
    struct Call {
        QString kind; // "message", "askText", "chooseFile", "chooseFolder"
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        FileRequest file;
    };

    ScriptedOperator() { Operator::install(this); }
    ~ScriptedOperator() override { Operator::install(nullptr); }

    // Runs while a message box is up, before it is answered: a test changes the files there
    // as an operator fixing the cause before answering Retry would.
    std::function<void()> onMessage;

    void queueAnswer(int answer) { answers_.enqueue(answer); }
    // A question beginning with `textStart` gets `answer` every time, ahead of the queue, and is
    // kept in settled() instead of calls(): for tests about something else, where that
    // question comes along on every save.
    void settle(const QString& textStart, int answer) { standing_.append({textStart, answer}); }
    const QList<Call>& settled() const { return settled_; }
    void queueText(const QString& text) { texts_.enqueue(text); }

    const QList<Call>& calls() const { return calls_; }
    QList<Call> messages() const;
    void clear() {
        calls_.clear();
        settled_.clear();
    }

    int message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    QString askText(const QString& prompt, const QString& title, const QString& initial) override;
    QString chooseFile(const FileRequest& request) override;
    QString chooseFolder(const QString& title) override;

private:
    QList<Call> calls_;
    QList<std::pair<QString, int>> standing_;
    QList<Call> settled_;
    QQueue<int> answers_;
    QQueue<QString> texts_;
};
