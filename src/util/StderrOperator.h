#pragma once

#include "util/Operator.h"

// The operator with no display (the report-only start from cron): messages go to standard
// error and every question is answered Abort, No or Cancel.
class StderrOperator : public Operator {
public:
    int message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    QString askText(const QString& prompt, const QString& title, const QString& initial) override;
    QString chooseFile(const FileRequest& request) override;
    QString chooseFolder(const QString& title) override;
};
