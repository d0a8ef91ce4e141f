// What a run checks before it starts its script, and what it keeps of a good run.
#include "run/RunGuard.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/LastGoodRun.h"
#include "catalogue/ObtieneDato.h"
#include "cmd/ResultLine.h"
#include "run/DestinationCheck.h"

namespace RunGuard {

namespace {

bool isYes(const QString& value) {
    return value.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool writesCopies(const QString& tipo) {
    const QString code = tipo.trimmed().toUpper();
    return code.isEmpty() || code == QLatin1String("CR") || code == QLatin1String("CD") ||
           code == QLatin1String("RA") || code == QLatin1String("RN");
}

} // namespace

namespace {

// What kind of run the definition makes, and its selection when asked for.
Before kindOf(const DefinitionFiles& files, QList<SelectionList::Entry>* selection) {
    Before before;
    try {
        before.ftp = isYes(ObtieneDato(files.nombre(), QStringLiteral("USAFTP")));
        before.copies = writesCopies(ObtieneDato(files.nombre(), QStringLiteral("TIPOCOPIA")));
        if (selection)
            *selection = SelectionList::read(files.nombre());
    } catch (const CatalogueError&) {
        // Without its files the script has nothing to go by either; it fails on its own.
        before.copies = false;
    }
    return before;
}

QString destinationRefusal(const Before& before, const QString& destino, const LastGoodRun& last) {
    // A server's folder is not a folder of this machine.
    if (!before.copies || before.ftp)
        return {};
    return DestinationCheck::refusal(destino, last);
}

} // namespace

QString destinationRefusal(const DefinitionFiles& files, const QString& destino) {
    return destinationRefusal(kindOf(files, nullptr), destino, LastGoodRun::read(files.nombre()));
}

Before check(const DefinitionFiles& files, const QString& destino) {
    QList<SelectionList::Entry> selection;
    Before before = kindOf(files, &selection);
    if (!before.copies)
        return before;
    const LastGoodRun last = LastGoodRun::read(files.nombre());
    before.refusal = destinationRefusal(before, destino, last);
    if (before.refusal.isEmpty()) {
        before.sources = SourceCheck::check(selection, last);
        before.refusal = before.sources.refusal;
    }
    return before;
}

void recordGoodRun(const DefinitionFiles& files, const QString& destino, const Before& before,
                   const QStringList& skipped) {
    if (!before.copies)
        return;
    LastGoodRun run;
    run.destino = destino;
    if (!before.ftp) {
        const DestinationCheck::FileSystem fs = DestinationCheck::fileSystemOf(destino);
        run.mountPoint = fs.mountPoint;
        run.device = fs.device;
    }
    run.counted = true;
    run.files = before.sources.files;
    run.sources = before.sources.sources;
    run.skipped = skipped;
    run.write(files.nombre());
}

QStringList skippedIn(const QByteArray& transcript) {
    QStringList entries;
    for (const QString& line : QString::fromLocal8Bit(transcript).split(QLatin1Char('\n')))
        if (const std::optional<QString> entry = ResultLine::readSkippedEntry(line))
            entries << *entry;
    return entries;
}

} // namespace RunGuard
