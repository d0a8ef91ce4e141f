/*
 * Takes from a report outcome text whether its result is the failure word, and its message. Other
 * keys are ignored, and the last matching line wins.
 */
#include "catalogue/ReportFile.h"

#include <QList>

ReportFile::Outcome ReportFile::read(QStringView text) {
    Outcome outcome;
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(kResult))
            outcome.failed = line.mid(kResult.size()).trimmed() == kFailed;
        else if (line.startsWith(kMessage))
            outcome.message = line.mid(kMessage.size()).trimmed().toString();
    }
    return outcome;
}
