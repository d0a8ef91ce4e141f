#pragma once

#include <QString>
#include <QStringList>

// Runs a program with no window and waits for it to end, checking once per second and letting
// window events run in between, with no time limit. Returns false, with the reason in
// `error`, when the program cannot be started; what it does after starting is not judged.
bool runAndWait(const QString& program, const QStringList& arguments,
                const QString& workingDirectory, QString* error);
