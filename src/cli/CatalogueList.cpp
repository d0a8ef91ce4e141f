// The catalogue on the command line.
#include "cli/CatalogueList.h"

#include "health/RegisteredTasks.h"
#include "util/Clock.h"

#include <QDir>
#include <QRegularExpression>

#include <cstdio>

namespace {

// A run of tabs and breaks becomes one space, so "a\tb\r\nc" gives "a b c". The line keeps exactly
// five tab-separated fields.
QString field(QString text) {
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]+"));
    return text.replace(breaks, QStringLiteral(" "));
}

} // namespace

QString CatalogueList::line(const DefinitionListing::Row& row, const RunAttention& attention) {
    return QStringList{field(row.storedName()), field(row.destino), field(row.ultimaEjecucion),
                       field(row.estado), field(attention.reasons.join(QStringLiteral("; ")))}
        .join(QLatin1Char('\t'));
}

int CatalogueList::run() {
    // A missing definitions folder is reported before anything is read, with the path in the
    // file-name encoding.
    if (!QDir(DefinitionListing::folder()).exists()) {
        std::fprintf(stderr, "tarvex-cmd: no existe la carpeta de definiciones %s\n",
                     QFile::encodeName(DefinitionListing::folder()).constData());
        return 1;
    }
    // The registered tasks are read once and shared by every row. The judge is fixed at one
    // instant, so all rows are judged at the same time.
    const RegisteredTasks tasks = RegisteredTasks::read();
    RunAttention::Judge judge(Clock::current().now(), QTimeZone::systemTimeZone());
    for (const DefinitionListing::Row& row : DefinitionListing::read()) {
        const RunAttention attention = judge.of(RunAttention::Facts::of(row, &tasks));
        std::fputs((line(row, attention) + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    }
    return 0;
}

Verb CatalogueList::verb() {
    return {QStringLiteral("--lista"),
            QStringLiteral("una línea por definición: nombre, destino, última ejecución,\n"
                           "estado y, si pide atención, el motivo (separados por tabuladores)"),
            QStringLiteral("--lista"),
            [](const QStringList& args) { return Verb::isCall(args, QLatin1String("--lista"), 0); },
            [](const QStringList&) { return run(); }};
}
