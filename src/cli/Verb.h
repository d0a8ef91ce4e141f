#pragma once

#include <QString>
#include <QStringList>

// One way of calling tarvex-cmd: what it is called with, what the help says of it, and the work
// it does. Every verb is declared in a file of its own beside its work and listed once in
// Verbs, so the help, the usage line and the dispatch all come from the same list.
struct Verb {
    // How the help shows the call after "tarvex-cmd ", e.g. "--copias NOMBRE". A line break
    // continues it on the next line.
    QString synopsis;
    // What the help says it does, in Spanish, broken into lines where the help breaks them.
    QString description;
    // How the one-line usage shows it; empty when the usage line leaves it out.
    QString usage;
    // Whether the arguments (without the program) are a call of this verb.
    bool (*accepts)(const QStringList& args) = nullptr;
    // Does the work; returns the exit status.
    int (*run)(const QStringList& args) = nullptr;

    // Whether the arguments are `option` followed by exactly `operands` more words.
    static bool isCall(const QStringList& args, QLatin1String option, qsizetype operands) {
        return args.size() == operands + 1 && args.first() == option;
    }
};
