/*
 * Holds the installed operator, falling back to a standard-error one, and passes messages from
 * worker threads to the application's thread.
 */
#include "util/Operator.h"

#include "util/StderrOperator.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {
Operator* installed = nullptr;
}

Operator& Operator::current() {
    static StderrOperator fallback;
    return installed ? *installed : fallback;
}

void Operator::install(Operator* op) {
    installed = op;
}

int Operator::messageFromAnyThread(const QString& text, const QString& title, Icon icon,
                                   Buttons buttons) {
    QCoreApplication* app = QCoreApplication::instance();
    // With no application there is no event loop to post to, so the message is put on the caller's
    // own thread.
    if (!app || QThread::currentThread() == app->thread())
        return current().message(text, title, icon, buttons);
    int answer = Cancel;
    QMetaObject::invokeMethod(
        app, [&] { answer = current().message(text, title, icon, buttons); },
        Qt::BlockingQueuedConnection);
    return answer;
}
