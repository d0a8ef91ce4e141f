#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The report-only start runs detached from a script, where no one sees its messages: the
// outcome of its last attempt is kept beside the run log, in its report outcome file
// (ReportFile).
class ReportOutcome {
public:
    struct Record {
        QDateTime when;
        QString recipient;
        bool sent = false;
        QString message;
    };

    // Runs `attempt` (the report of `nombre`; true when sent) with every operator message
    // passed on to the current operator and remembered, then records the outcome. Returns
    // what `attempt` returned.
    static bool recordAttempt(const QString& nombre, const std::function<bool()>& attempt);

    static bool write(const QString& nombre, const Record& record);
};
